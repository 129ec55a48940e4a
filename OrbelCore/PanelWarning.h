#pragma once

#include <QString>

class QWidget;

namespace orbel {

// The content of a panel row that asks the user to set something right: an orange warning
// triangle and the text in orange, 12 points.
QWidget* makePanelWarning(const QString& text);

} // namespace orbel
