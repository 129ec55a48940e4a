#pragma once

#include "Theme.h"

#include <QWidget>

namespace orbel {

// A rounded square in the tint's gradient with a white symbol: the icon of tools and features
// everywhere. Every measure scales with the side length.
class ToolBadge : public QWidget {
    Q_OBJECT
public:
    ToolBadge(const QString& symbol, const Tint& tint, qreal size, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setTint(const Tint& tint);
    const QString& symbol() const { return m_symbol; }
    Tint tint() const { return m_tint; }
    qreal badgeSize() const { return m_size; }
    qreal symbolSize() const { return symbolSize(m_size); }
    qreal cornerRadius() const { return cornerRadius(m_size); }

    static qreal symbolSize(qreal size) { return 0.5 * size; }
    static qreal cornerRadius(qreal size) { return 0.24 * size; }
    // Draws a badge into `rect` (a square) for views that paint their own content.
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const Tint& tint);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Tint m_tint;
    qreal m_size;
};

} // namespace orbel
