#pragma once

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>

namespace orbel::test {

// Where the handle of `slider` is drawn, in its own coordinates.
inline QRect sliderHandle(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Drags the handle with the mouse, pixel by pixel, to the position nearest `target` (in slider
// units) and releases it there; answers the value reached.
inline int dragSlider(QSlider* slider, int target) {
    const QPoint grab = sliderHandle(slider).center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    const int direction = slider->value() < target ? 1 : -1;
    QPoint best = grab;
    int bestDistance = std::abs(slider->value() - target);
    for (int dx = 1; dx < slider->width(); ++dx) {
        const QPoint next = grab + QPoint(direction * dx, 0);
        QTest::mouseMove(slider, next);
        const int distance = std::abs(slider->value() - target);
        if (distance < bestDistance) {
            best = next;
            bestDistance = distance;
        }
        if ((slider->value() - target) * direction >= 0)
            break;
    }
    QTest::mouseMove(slider, best);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, best);
    return slider->value();
}

} // namespace orbel::test
