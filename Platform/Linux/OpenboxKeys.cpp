/*
 * Lists what an openbox rc.xml binds to Print, and finds that file. openboxPrintBindings reads the
 * XML as a stream and keeps the keybinds now open in `chain`, with their readable keys joined in
 * `keys`. A start tag pushes a keybind, a command inside an Execute action goes to the innermost
 * one, and the end tag reports it if its key is Print, then pops it. `chain` and `keys` must grow
 * and shrink together.
 */
#include "OpenboxKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

namespace orbel::platform::linuxbackend {

namespace {

// "S-A-Print" as "Alt+Shift+Print": the modifiers in the order every combination of ours reads.
QString readableKeys(const QString& openbox) {
    static const std::pair<QChar, QString> order[] = {
        {u'W', QStringLiteral("Super")}, {u'C', QStringLiteral("Ctrl")},  {u'A', QStringLiteral("Alt")},
        {u'M', QStringLiteral("Meta")},  {u'H', QStringLiteral("Hyper")}, {u'S', QStringLiteral("Shift")},
    };
    QStringList parts = openbox.split(u'-');
    // Splitting an empty key still gives one empty part, so there is a last part to take.
    const QString key = parts.takeLast();
    QStringList readable;
    // Walks the fixed order, not the parts: "S-A-Print" meets A before S. A repeated modifier is
    // written once and an unknown one is dropped.
    for (const auto& [letter, name] : order) {
        if (parts.contains(QString(letter), Qt::CaseInsensitive))
            readable << name;
    }
    readable << key;
    return readable.join(u'+');
}

// openbox's own chains are two or three keys long and a key ("W-C-A-S-XF86MonBrightnessDown")
// is short: deeper keybinds and longer keys are left out, so every binding read out is short and
// a crafted file cannot make them grow faster than the file.
constexpr std::size_t kMaxChainLength = 16;
constexpr qsizetype kMaxKeyLength = 64;

bool isPrint(const QString& openbox) {
    return openbox.section(u'-', -1).compare(QLatin1String("Print"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::vector<SystemShortcuts::Desktop::Binding> openboxPrintBindings(const QByteArray& rcXml) {
    struct Open {
        QString key;
        // Where this key starts in `keys`, the chain's keys as users read them.
        qsizetype keysStart = 0;
        QString command;
        bool hasCommand = false;
    };
    std::vector<SystemShortcuts::Desktop::Binding> bindings;
    std::vector<Open> chain;
    QString keys;
    int executeDepth = 0; // inside an Execute action
    QXmlStreamReader xml(rcXml);
    // Malformed XML ends the loop, and the bindings closed before that point are still returned.
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("keybind")) {
                const QString key = xml.attributes().value(QLatin1String("key")).toString().trimmed();
                if (chain.size() == kMaxChainLength || key.size() > kMaxKeyLength) {
                    // Also consumes the end tag, so the branch for ends never pops a keybind that
                    // was not pushed.
                    xml.skipCurrentElement();
                    continue;
                }
                // The length is taken before the space is added. For Print inside "Ctrl+x" it is
                // 6: `keys` grows to "Ctrl+x Print", and cutting it back to 6 removes the space as
                // well.
                chain.push_back({key, keys.size(), {}, false});
                if (!keys.isEmpty())
                    keys += u' ';
                keys += readableKeys(key);
            } else if (name == QLatin1String("action")) {
                // Inside an Execute action, nested actions of other names count too; otherwise
                // their end tags would bring the depth to 0 too early.
                if (executeDepth > 0 || xml.attributes()
                                                .value(QLatin1String("name"))
                                                .compare(QLatin1String("Execute"), Qt::CaseInsensitive) == 0)
                    ++executeDepth;
            } else if (executeDepth > 0 && !chain.empty() && !chain.back().hasCommand &&
                       (name == QLatin1String("command") || name == QLatin1String("execute"))) {
                // Reads past the command's own end tag and folds line breaks and runs of spaces
                // into single spaces.
                chain.back().command = xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
                // A flag of its own, since a first command that is empty still keeps later ones
                // out.
                chain.back().hasCommand = true;
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("action") && executeDepth > 0) {
                --executeDepth;
            } else if (name == QLatin1String("keybind") && !chain.empty()) {
                const Open& done = chain.back();
                // Only the innermost key decides: "Ctrl+x Print" is reported, a chain that starts
                // with Print and ends on another key is not. `keys` must be copied before it is
                // cut back, and `done` is no longer valid after the pop.
                if (isPrint(done.key))
                    bindings.push_back({keys, done.command});
                keys.truncate(done.keysStart);
                chain.pop_back();
            }
        }
    }
    return bindings;
}

QString openboxConfigFile() {
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Set but empty counts as unset, here and for XDG_CONFIG_DIRS below.
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.config");
    QStringList folders{home};
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                               : dirs.split(u':', Qt::SkipEmptyParts));
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/openbox/rc.xml");
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

} // namespace orbel::platform::linuxbackend
