#pragma once

#include "OrbelCore/PlainButton.h"
#include "VistrelKit/Editor/FrameBackground.h"

namespace orbel::vistrel {

// One share-frame background to choose: its fill on a rounded square (a checkerboard symbol for
// the transparent one), bordered in the accent colour while it is the frame's background.
class BackgroundSwatch : public PlainButton {
    Q_OBJECT
public:
    BackgroundSwatch(const FrameBackground& background, std::function<void()> action,
                     QWidget* parent = nullptr);

    const FrameBackground& background() const { return m_background; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(34, 34); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameBackground m_background;
    bool m_selected = false;
};

} // namespace orbel::vistrel
