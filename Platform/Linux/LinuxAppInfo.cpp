#include "LinuxAppInfo.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <algorithm>

#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {
// There is no macOS version here; the product's texts follow the newest one.
constexpr int kOsMajorVersion = 26;
} // namespace

LinuxAppInfo::LinuxAppInfo()
    : m_preferredLanguages(preferredLanguagesFrom(QLocale::system().uiLanguages())) {}

QStringList LinuxAppInfo::preferredLanguagesFrom(const QStringList& systemLanguages) {
    const bool declaresOne =
        std::any_of(systemLanguages.begin(), systemLanguages.end(), [](const QString& language) {
            return !language.isEmpty() && language != "C" && language != "POSIX";
        });
    // A C or POSIX locale chooses no language: the program shows its own, in which all its texts
    // and Qt's are written, rather than mixing in the few it has in English.
    return declaresOne ? systemLanguages : QStringList{"pt-BR"};
}

QString LinuxAppInfo::bundleIdentifier() const {
    return QStringLiteral(ORBEL_BUNDLE_ID);
}

std::optional<QString> LinuxAppInfo::shortVersion() const {
    return QStringLiteral(ORBEL_VERSION);
}

qint64 LinuxAppInfo::processId() const {
    return static_cast<qint64>(::getpid());
}

QStringList LinuxAppInfo::preferredLanguages() const {
    return m_preferredLanguages;
}

int LinuxAppInfo::osMajorVersion() const {
    return kOsMajorVersion;
}

std::optional<QString> LinuxAppInfo::environment(const QString& name) const {
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

bool LinuxAppInfo::isDarkAppearance() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

} // namespace orbel::platform::linuxbackend
