#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel {

// The panel header's round icon button: the symbol turns primary and a faint circle appears
// while the pointer is over it.
class HeaderButton : public PlainButton {
    Q_OBJECT
public:
    HeaderButton(const QString& symbol, const QString& help, std::function<void()> action,
                 QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

} // namespace orbel
