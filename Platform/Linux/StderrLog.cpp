/*
 * Drops messages below the lowest level and writes each other one as a single UTF-8 line, flushed
 * at once.
 */
#include "StderrLog.h"

namespace orbel::platform::linuxbackend {

void StderrLog::write(LogLevel level, const QString& category, const QString& message) {
    if (level < m_lowest)
        return;
    QString text = line(category, message);
    // The pair goes first, so that "\r\n" becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\n', ' ').replace('\r', ' ');
    const QByteArray bytes = (text + '\n').toUtf8();
    m_out.write(bytes.constData(), bytes.size());
    m_out.flush();
}

} // namespace orbel::platform::linuxbackend
