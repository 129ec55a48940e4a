#include "LinuxSystemShortcuts.h"

#include "../KeyCodes.h"
#include "../ModifierFlags.h"
#include "../Scheduler.h"
#include "OpenboxKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace orbel::platform::linuxbackend {

namespace {

constexpr char kDomainKey[] = "AppleSymbolicHotKeys";
// The desktop's own accelerators of a key the user set; absent while the key has its default.
constexpr char kAcceleratorsKey[] = "accelerators";
constexpr qint64 kNoKey = 65535;
// The screenshot hot keys the product asks about.
constexpr int kScreenshotHotKeys[] = {28, 29, 30, 31, 181, 182, 184};

// The character macOS writes first among a hot key's parameters.
qint64 factoryCharacter(int hotKey) {
    switch (hotKey) {
    case 28:
        return 51;
    case 30:
        return 52;
    default:
        return 53;
    }
}

const std::map<QString, qint64>& macKeyCodes() {
    static const std::map<QString, qint64> codes = [] {
        std::map<QString, qint64> table{
            {"a", 0},
            {"s", 1},
            {"d", 2},
            {"f", 3},
            {"h", 4},
            {"g", 5},
            {"z", 6},
            {"x", 7},
            {"c", 8},
            {"v", 9},
            {"b", 11},
            {"q", 12},
            {"w", 13},
            {"e", 14},
            {"r", 15},
            {"y", 16},
            {"t", 17},
            {"1", 18},
            {"2", 19},
            {"3", 20},
            {"4", 21},
            {"6", 22},
            {"5", 23},
            {"9", 25},
            {"7", 26},
            {"8", 28},
            {"0", 29},
            {"o", 31},
            {"u", 32},
            {"i", 34},
            {"p", 35},
            {"l", 37},
            {"j", 38},
            {"k", 40},
            {"n", 45},
            {"m", 46},
            {"print", KeyCode::printScreen},
        };
        const qint64 functionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                       103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
        for (int i = 0; i < 20; ++i)
            table[QString("f%1").arg(i + 1)] = functionKeys[i];
        return table;
    }();
    return codes;
}

bool isEnabled(const QVariantMap& entry) {
    // These hot keys are on when nothing says otherwise.
    const QVariant enabled = entry.value("enabled");
    return !enabled.isValid() || enabled.toBool();
}

} // namespace

LinuxSystemShortcuts::LinuxSystemShortcuts(QString file, std::shared_ptr<Log> log,
                                           std::optional<GnomeScreenshotKeys::Options> gnome, Desktop desktop)
    : m_file(std::move(file),
             [log](const QString& line) {
                 if (log)
                     log->error(kProductCategory, line);
             }),
      m_gnome(gnome ? GnomeScreenshotKeys::open(*gnome) : nullptr), m_desktop(std::move(desktop)) {}

LinuxSystemShortcuts::~LinuxSystemShortcuts() = default;

std::pair<qint64, qint64> LinuxSystemShortcuts::parseAccelerator(const QString& accelerator) {
    static const QRegularExpression modifier("<([^>]+)>");
    qint64 modifiers = 0;
    auto matches = modifier.globalMatch(accelerator);
    while (matches.hasNext()) {
        const QString name = matches.next().captured(1).toLower();
        if (name == "shift")
            modifiers |= ModifierFlag::shift;
        else if (name == "control" || name == "ctrl" || name == "primary")
            modifiers |= ModifierFlag::control;
        else if (name == "alt" || name == "mod1")
            modifiers |= ModifierFlag::option;
        else if (name == "super" || name == "mod4")
            modifiers |= ModifierFlag::command;
    }
    const QString key = QString(accelerator).remove(modifier).toLower();
    const auto it = macKeyCodes().find(key);
    return {it == macKeyCodes().end() ? kNoKey : it->second, modifiers};
}

bool LinuxSystemShortcuts::isGnome(const QString& currentDesktop) {
    return currentDesktop.split(u':', Qt::SkipEmptyParts)
        .contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

void LinuxSystemShortcuts::describeDesktop(std::function<void(SystemShortcuts::Desktop)> done) {
    if (m_gnome) {
        done({true, QStringLiteral("GNOME"), {}, {}});
        return;
    }
    const QString windowManager = m_desktop.windowManager ? m_desktop.windowManager() : QString();
    if (windowManager.compare(QLatin1String("Openbox"), Qt::CaseInsensitive) != 0) {
        done({false, windowManager, {}, {}});
        return;
    }
    auto described = std::make_shared<SystemShortcuts::Desktop>();
    auto read = [described, file = m_desktop.openboxConfig] {
        described->hasHotKeys = false;
        described->name = QStringLiteral("openbox");
        described->file = file.isEmpty() ? openboxConfigFile() : file;
        QFile rc(described->file);
        // Far larger than any real rc.xml: a bigger file is not read whole.
        constexpr qint64 kMaxConfigSize = 4 << 20;
        if (QFileInfo(rc).isFile() && rc.size() <= kMaxConfigSize && rc.open(QIODevice::ReadOnly))
            described->bindings = openboxPrintBindings(rc.readAll());
    };
    auto answer = [described, done = std::move(done)] { done(*described); };
    if (m_desktop.scheduler)
        m_desktop.scheduler->background(std::move(read), std::move(answer));
    else {
        read();
        answer();
    }
}

QVariantMap LinuxSystemShortcuts::desktopEntry(int hotKey, const char* name) const {
    const QStringList accelerators = m_gnome->accelerators(name);
    const auto [keyCode, modifiers] =
        parseAccelerator(accelerators.isEmpty() ? QString() : accelerators.first());
    QVariantMap entry{
        {"enabled", !accelerators.isEmpty()},
        {"value", QVariantMap{{"parameters", QVariantList{factoryCharacter(hotKey), keyCode, modifiers}},
                              {"type", "standard"}}},
    };
    if (!m_gnome->isDefault(name))
        entry.insert(kAcceleratorsKey, accelerators);
    return entry;
}

void LinuxSystemShortcuts::writeDesktopEntry(const char* name, const QVariant& value) {
    const QVariantMap entry = value.toMap();
    if (!value.isValid())
        m_gnome->reset(name);
    else if (!isEnabled(entry))
        m_gnome->set(name, {});
    else if (const QStringList own = entry.value(kAcceleratorsKey).toStringList(); !own.isEmpty())
        m_gnome->set(name, own);
    else
        m_gnome->reset(name);
}

QVariantMap LinuxSystemShortcuts::read() {
    QVariantMap hotKeys = m_file.load().value(kDomainKey).toMap();
    if (m_gnome) {
        for (const auto& key : GnomeScreenshotKeys::kKeys)
            hotKeys.insert(QString::number(key.hotKey), desktopEntry(key.hotKey, key.name));
    }
    // A missing hot key would read as on at its factory keys; here the desktop has no such key.
    for (const int hotKey : kScreenshotHotKeys) {
        const QString id = QString::number(hotKey);
        if (!hotKeys.contains(id))
            hotKeys.insert(
                id, QVariantMap{{"enabled", false},
                                {"value", QVariantMap{{"parameters", QVariantList{factoryCharacter(hotKey),
                                                                                  kNoKey, qint64(0)}},
                                                      {"type", "standard"}}}});
    }
    return hotKeys;
}

void LinuxSystemShortcuts::write(const QVariantMap& hotKeys) {
    QVariantMap rest = hotKeys;
    if (m_gnome) {
        for (const auto& key : GnomeScreenshotKeys::kKeys)
            writeDesktopEntry(key.name, rest.take(QString::number(key.hotKey)));
        m_gnome->sync();
    }
    QVariantMap domain = m_file.load();
    domain.insert(kDomainKey, rest);
    QDir().mkpath(QFileInfo(m_file.path()).absolutePath());
    m_file.save(domain);
}

} // namespace orbel::platform::linuxbackend
