#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel::vistrel {

// A rainbow circle with a plus: opens the colour panel for a colour outside the palette.
class OtherColorButton : public PlainButton {
    Q_OBJECT
public:
    explicit OtherColorButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(22, 22); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orbel::vistrel
