#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace orbel {
class KitLabel;
}

namespace orbel::halvex {

class Preferences;

// The warning threshold with a label and buttons that move it by 5 within 5…50.
class ThresholdStepper : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStep = 5;
    using LabelText = std::function<QString(double threshold)>;

    ThresholdStepper(Preferences& prefs, LabelText labelText, const QFont& font, QWidget* parent = nullptr);

    KitLabel* label() const { return m_label; }
    QToolButton* down() const { return m_down; }
    QToolButton* up() const { return m_up; }

private:
    void step(double delta);
    void refresh();

    Preferences& m_prefs;
    LabelText m_labelText;
    KitLabel* m_label;
    QToolButton* m_down;
    QToolButton* m_up;
};

// The threshold as a whole number, truncated: "20% livre".
QString thresholdText(double threshold);

} // namespace orbel::halvex
