#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace orbel::vistrel {

// A titled slider over a range of points, with the value in whole points beside the title.
// A drag reports `began`, every new whole-point value through `changed`, then `ended`, so its
// owner can make the whole drag one undo step; a move by keyboard or wheel is a step of its own.
class LabeledSlider : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> began;
        std::function<void(double)> changed;
        std::function<void()> ended;
    };

    LabeledSlider(const QString& title, double minimum, double maximum, Actions actions,
                  QWidget* parent = nullptr);

    // Shows a value the owner stored; the handle stays under the pointer during a drag.
    void setValue(double value);
    double value() const { return m_value; }
    QSlider* slider() const { return m_slider; }
    QString valueText() const;

private:
    double positionValue(int position) const;
    void moved(int position);

    double m_minimum;
    double m_maximum;
    double m_value;
    Actions m_actions;
    QLabel* m_valueLabel;
    QSlider* m_slider;
};

} // namespace orbel::vistrel
