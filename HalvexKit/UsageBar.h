#pragma once

#include <QColor>
#include <QWidget>

namespace orbel::halvex {

// A thin capsule bar: a faint track and a filled share of it, never narrower than a 2 pt dot.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 6;
    static constexpr qreal kMinimumFill = 2;

    UsageBar(double fraction, const QColor& color, QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }
    const QColor& color() const { return m_color; }
    void set(double fraction, const QColor& color);

    QSize sizeHint() const override { return {60, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    QColor m_color;
};

} // namespace orbel::halvex
