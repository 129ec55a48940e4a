#pragma once

#include "OverlayPanel.h"

#include <QRect>
#include <QStringList>

namespace orbel::presentation {

class KeyCastModel;

// The key panel: a strip along the bottom of a screen holding the chip of the keys shown,
// centred, 70 points above the bottom edge. Only the chip is the window's shape; the chip fades
// in and out with the model's visibility, and the panel leaves the screen once the model has let
// its entries go.
// The chip never grows past the strip: the newest keys always show, and the oldest text gives
// way, cut at its start.
class KeyCastView : public OverlayPanel {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 220;
    static constexpr int kBottomGap = 70;

    explicit KeyCastView(KeyCastModel& model, QWidget* parent = nullptr);

    static constexpr int kSideMargin = 20;

    // Where the chip stands in the panel; empty while nothing is shown.
    QRect chipRect() const;
    // The texts the chip holds, oldest first, as drawn: the model's newest entries that fit.
    QStringList shownTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Part {
        QString text;
        int width = 0;
        bool newest = false;
    };
    std::vector<Part> parts() const;
    void modelChanged();
    void reshape();

    KeyCastModel& m_model;
    bool m_shown = false;
};

} // namespace orbel::presentation
