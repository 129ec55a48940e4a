#pragma once

#include "PlainButton.h"
#include "Theme.h"

#include <optional>

namespace orbel {

// A small capsule-shaped on/off chip with an optional symbol before its title.
class PanelChip : public PlainButton {
    Q_OBJECT
public:
    PanelChip(const QString& title, const std::optional<QString>& symbol, bool isOn, const Tint& tint,
              std::function<void()> action, QWidget* parent = nullptr);

    bool isOn() const { return m_isOn; }
    void setOn(bool isOn);
    const QString& title() const { return m_title; }
    // The title as drawn at the chip's width: cut with an ellipsis when it does not fit.
    QString shownTitle() const;

    QBrush background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasSymbol() const { return m_symbol.has_value() && !m_symbol->isEmpty(); }

    QString m_title;
    std::optional<QString> m_symbol;
    bool m_isOn;
    Tint m_tint;
};

} // namespace orbel
