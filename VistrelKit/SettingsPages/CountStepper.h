#pragma once

#include <QSpinBox>

namespace orbel::vistrel {

// A stepper titled with a count of captures: "1 captura", "8 capturas".
class CountStepper : public QSpinBox {
    Q_OBJECT
public:
    explicit CountStepper(QWidget* parent = nullptr);

    static QString title(int count);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
};

} // namespace orbel::vistrel
