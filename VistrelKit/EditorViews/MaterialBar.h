#pragma once

#include <QWidget>

#include <optional>

namespace orbel::vistrel {

// A bar on the translucent material the editor floats over the canvas: the crop bar, the
// banner and the inline toolbar, each a rounded shape with a soft shadow.
class MaterialBar : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal cornerRadius = 10;
        // Dark whatever the appearance (the inline toolbar).
        bool dark = false;
        // A hairline of white at this opacity inside the shape.
        std::optional<qreal> borderOpacity;
        bool shadow = true;
    };

    explicit MaterialBar(const Look& look, QWidget* parent = nullptr);

    bool isDark() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

// A thin upright line between groups of a bar.
class BarSeparator : public QWidget {
    Q_OBJECT
public:
    BarSeparator(qreal height, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_height;
    QColor m_color;
};

} // namespace orbel::vistrel
