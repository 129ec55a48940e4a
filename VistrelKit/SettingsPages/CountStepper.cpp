#include "CountStepper.h"

#include <QLineEdit>

namespace orbel::vistrel {

CountStepper::CountStepper(QWidget* parent) : QSpinBox(parent) {
    // The count is changed with the arrows only; typing into the title makes no sense.
    lineEdit()->setReadOnly(true);
    QFont digits = font();
    digits.setFamily(QStringLiteral("DejaVu Sans Mono"));
    setFont(digits);
}

QString CountStepper::title(int count) {
    return count == 1 ? QStringLiteral("1 captura") : QString::number(count) + QStringLiteral(" capturas");
}

QString CountStepper::textFromValue(int value) const {
    return title(value);
}

int CountStepper::valueFromText(const QString& text) const {
    return text.section(QLatin1Char(' '), 0, 0).toInt();
}

QValidator::State CountStepper::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

} // namespace orbel::vistrel
