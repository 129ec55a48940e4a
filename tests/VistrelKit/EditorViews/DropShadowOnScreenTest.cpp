#include "VistrelKit/Editor/DropShadow.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace orbel::vistrel {
namespace {

// A black square with a red shadow 10 pixels below and right of it.
class ShadowedSquare : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const DropShadow shadow{QPointF(10, 10), 0, QColor(255, 0, 0), QRectF()};
        shadow.draw(painter, QRectF(20, 20, 40, 40),
                    [](QPainter& p) { p.fillRect(QRectF(20, 20, 40, 40), Qt::black); });
    }
};

// The canvas paints into its window's backing store, away from the window's corner: the shadow
// must fall beside its shape there as in a file.
TEST(DropShadowOnScreenTest, AWidgetInsideAWindowCastsTheShadowBesideItsShape) {
    QWidget window;
    window.resize(300, 300);
    window.setStyleSheet("background: white;");
    auto* square = new ShadowedSquare;
    square->setParent(&window);
    square->setGeometry(100, 120, 120, 120);
    window.show();
    const QImage shot = window.grab().toImage();
    const QPointF widgetOrigin(100, 120);
    auto at = [&](QPointF p) { return shot.pixelColor((widgetOrigin + p).toPoint()); };

    EXPECT_EQ(at({40, 40}), QColor(Qt::black));
    // Below and right of the square, inside the shadow.
    EXPECT_EQ(at({65, 65}), QColor(255, 0, 0));
    // Where the shadow would land with the widget's offset counted twice.
    EXPECT_NE(shot.pixelColor(QPoint(100 + 100 + 65, 120 + 120 + 50)), QColor(255, 0, 0));
}

} // namespace
} // namespace orbel::vistrel
