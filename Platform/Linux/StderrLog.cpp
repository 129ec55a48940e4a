#include "StderrLog.h"

#include <cstdio>

namespace orbel::platform::linuxbackend {

void StderrLog::log(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

} // namespace orbel::platform::linuxbackend
