#pragma once

#include "../Log.h"

#include <QStringList>

namespace orbel::platform::linuxbackend {

// Installs the real desktop services into platform::Services. Call once, after the
// QApplication exists. The log prints messages from `lowestLogged` up.
void installLinuxPlatform(LogLevel lowestLogged = LogLevel::debug);

// The level the program logs from: debug with `--verbose` among its arguments or with
// TAVRIN_ORBEL_VERBOSE set (and not "0"), else info.
LogLevel programLogLevel(const QStringList& arguments);

} // namespace orbel::platform::linuxbackend
