#pragma once

#include <QColor>

namespace orbel {

// The named system tints the product draws with.
enum class SystemColor {
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    gray
};

// The tint as the current appearance shows it.
QColor systemColor(SystemColor tint, bool dark);

} // namespace orbel
