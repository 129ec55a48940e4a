#pragma once

#include "PlainButton.h"

#include <optional>

namespace orbel {

// A small capsule text link, for example a section's accessory.
class PanelLinkButton : public PlainButton {
    Q_OBJECT
public:
    PanelLinkButton(const QString& title, const std::optional<QString>& symbol, std::function<void()> action,
                    QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // The title as drawn at the button's width: cut with an ellipsis when it does not fit.
    QString shownTitle() const;
    QBrush background() const;
    QColor foreground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasSymbol() const { return m_symbol.has_value() && !m_symbol->isEmpty(); }

    QString m_title;
    std::optional<QString> m_symbol;
};

} // namespace orbel
