#pragma once

#include "WindowLayout.h"

#include <QColor>
#include <QWidget>

namespace orbel::windows {

// A small drawing of a layout: the screen's outline with the layout's place filled in the tint,
// or the symbol of going back or to another display. Keeps the ratio 1.6 inside its rectangle.
class LayoutGlyph : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRatio = 1.6;

    LayoutGlyph(WindowLayout layout, const QColor& tint, QWidget* parent = nullptr);

    WindowLayout layout() const { return m_layout; }
    const QColor& tint() const { return m_tint; }
    void setTint(const QColor& tint);
    // The symbol drawn for a layout without a place; none for the others.
    static std::optional<QString> symbol(WindowLayout layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowLayout m_layout;
    QColor m_tint;
};

} // namespace orbel::windows
