#pragma once

#include "OrbelCore/PlainButton.h"
#include "VistrelKit/Editor/DocumentEnums.h"

namespace orbel::vistrel {

// "Fino", "Médio", "Grosso".
QString strokeSizeName(StrokeSize size);
// Small to medium to large and round again.
StrokeSize nextStrokeSize(StrokeSize size);

// A dot as thick as the stroke size, on a faint accent square while chosen.
class SizeButton : public PlainButton {
    Q_OBJECT
public:
    SizeButton(StrokeSize size, std::function<void()> action, QWidget* parent = nullptr);

    StrokeSize size() const { return m_size; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(26, 26); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StrokeSize m_size;
    bool m_selected = false;
};

} // namespace orbel::vistrel
