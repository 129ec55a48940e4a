/*
 * Works out which keys move one desktop to the left or right from the settings text of openbox,
 * Xfce or KDE, handed in by the caller. Each format has its own parser that splits a key's text
 * into modifier bits and a key name; the name then goes through withKey and macKeyCode to one
 * shared table, and addUnique gathers the results. identify tells which desktop is running, and
 * runningManager, the one function here that talks to the X server, supplies the window manager's
 * name and openbox's configuration path.
 */
#include "DesktopSwitchKeys.h"

#include "../KeyCodes.h"
#include "../ModifierFlags.h"
#include "X11Connection.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace orbel::platform::linuxbackend::desktopkeys {

namespace {

// Built on the first call and shared from then on. Names are stored in lower case, so a lookup
// must lower its name first. Several spellings may share a code: "page_up", "pgup" and "prior" are
// all 116. A key left out of the table cannot be reported by any parser here.
const std::map<QString, qint64>& keyCodes() {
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
            {"return", 36},
            {"tab", 48},
            {"space", 49},
            {"escape", 53},
            {"home", 115},
            {"page_up", 116},
            {"pgup", 116},
            {"end", 119},
            {"page_down", 121},
            {"pgdown", 121},
            {"next", 121},
            {"prior", 116},
            {"left", 123},
            {"right", 124},
            {"down", 125},
            {"up", 126},
            {"print", KeyCode::printScreen},
        };
        // Ordered by key number, since the codes follow no sequence: the first, 122, is f1 and the
        // last, 90, is f20. The loop's count must match the length of this list.
        const qint64 functionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                       103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
        for (int i = 0; i < 20; ++i)
            table[QString("f%1").arg(i + 1)] = functionKeys[i];
        return table;
    }();
    return codes;
}

std::optional<Key> withKey(const QString& name, qint64 modifiers) {
    const auto code = macKeyCode(name);
    if (!code)
        return std::nullopt;
    return Key{*code, modifiers};
}

// Takes the optional as the parsers return it, so a key that could not be read is dropped without
// a check at each call. Two keys are the same only if code and modifiers both match.
void addUnique(std::vector<Key>& keys, const std::optional<Key>& key) {
    if (key && std::find(keys.begin(), keys.end(), *key) == keys.end())
        keys.push_back(*key);
}

// The direction of an openbox action, or nothing for an action that does not move one desktop.
QString openboxDirection(QXmlStreamReader& xml) {
    // Read before moving on, as the attributes belong to the start tag the reader stands on. Every
    // way out leaves the reader at the end of this action, which the caller's loop needs to find
    // the next one.
    const QString name = xml.attributes().value("name").toString().toLower();
    if (name == "desktopleft" || name == "desktopright") {
        xml.skipCurrentElement();
        // "desktop" has seven letters, so "desktopleft" leaves "left".
        return name.mid(7);
    }
    QString to;
    // The children are consumed whatever the action is. If several name a target, the last one
    // counts.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("to"))
            to = xml.readElementText().trimmed().toLower();
        else
            xml.skipCurrentElement();
    }
    if (name != "gotodesktop" && name != "desktop")
        return {};
    // Other targets, such as a desktop's number, give an empty text, and the key then counts as
    // one that does not switch.
    return to == "left" || to == "right" ? to : QString();
}

} // namespace

Desktop identify(const QString& currentDesktop, const QString& windowManager) {
    // The first part that is known decides, and unknown parts are passed over. The window
    // manager's name is asked only when no part is known.
    for (const QString& part : currentDesktop.toLower().split(':', Qt::SkipEmptyParts)) {
        if (part == "gnome" || part == "unity" || part == "ubuntu" || part == "gnome-classic")
            return Desktop::gnome;
        if (part == "kde")
            return Desktop::kde;
        if (part == "xfce")
            return Desktop::xfce;
        if (part == "lxde" || part == "lxqt" || part == "openbox")
            return Desktop::openbox;
    }
    const QString manager = windowManager.toLower();
    if (manager == "openbox")
        return Desktop::openbox;
    if (manager == "xfwm4")
        return Desktop::xfce;
    if (manager == "kwin")
        return Desktop::kde;
    if (manager == "gnome shell" || manager.startsWith("mutter"))
        return Desktop::gnome;
    return Desktop::unknown;
}

QString displayName(Desktop desktop) {
    switch (desktop) {
    case Desktop::gnome:
        return "GNOME";
    case Desktop::kde:
        return "KDE";
    case Desktop::xfce:
        return "Xfce";
    case Desktop::openbox:
        return "Openbox";
    case Desktop::unknown:
        break;
    }
    return {};
}

std::optional<qint64> macKeyCode(const QString& name) {
    const auto it = keyCodes().find(name.toLower());
    if (it == keyCodes().end())
        return std::nullopt;
    return it->second;
}

std::optional<Key> parseOpenboxKey(const QString& key) {
    const QStringList parts = key.trimmed().split('-');
    // An empty text or one ending in "-" has no key name after the last separator.
    if (parts.isEmpty() || parts.last().isEmpty())
        return std::nullopt;
    qint64 modifiers = 0;
    // Everything before the last part is a modifier: "C-A-Left" gives control and option with key
    // 123. An unknown modifier rejects the whole key, because without it the result would be a
    // different key.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString modifier = parts[i].toLower();
        if (modifier == "s")
            modifiers |= ModifierFlag::shift;
        else if (modifier == "c")
            modifiers |= ModifierFlag::control;
        else if (modifier == "a" || modifier == "mod1")
            modifiers |= ModifierFlag::option;
        else if (modifier == "w" || modifier == "mod4")
            modifiers |= ModifierFlag::command;
        else
            return std::nullopt;
    }
    return withKey(parts.last(), modifiers);
}

std::optional<Keys> openboxKeys(const QByteArray& rcXml) {
    QXmlStreamReader xml(rcXml);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("openbox_config"))
        return std::nullopt;
    Keys keys;
    // readNextStartElement returns false at the end of the element it is in, so each nested loop
    // covers one level. An unwanted child must be skipped whole, or the loop would descend into
    // it.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("keyboard")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("keybind")) {
                xml.skipCurrentElement();
                continue;
            }
            // May be nullopt for a key without a code. The actions are still read, to keep the
            // reader in step.
            const auto key = parseOpenboxKey(xml.attributes().value("key").toString());
            // One keybind may hold several actions; a single one that goes left or right keeps its
            // key out of `others`.
            bool switches = false;
            while (xml.readNextStartElement()) {
                // A chain (a keybind inside a keybind) is not one key: its inner binds are skipped.
                if (xml.name() != QLatin1String("action")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString direction = openboxDirection(xml);
                if (direction == "left")
                    addUnique(keys.left, key);
                else if (direction == "right")
                    addUnique(keys.right, key);
                switches = switches || !direction.isEmpty();
            }
            // The first key of a chain lands here too, unless its keybind also has a switching
            // action of its own.
            if (!switches)
                addUnique(keys.others, key);
        }
    }
    // The loops also end on malformed text, so this check keeps half-read keys from passing as the
    // full set.
    if (xml.hasError())
        return std::nullopt;
    return keys;
}

std::pair<QString, qint64> splitGtkAccelerator(const QString& accelerator) {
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
    // The name keeps its case and is not looked up here, so it may be empty or have no key code.
    return {QString(accelerator).remove(modifier), modifiers};
}

std::optional<Key> parseGtkAccelerator(const QString& accelerator) {
    const auto [key, modifiers] = splitGtkAccelerator(accelerator);
    return withKey(key, modifiers);
}

std::optional<Keys> xfceKeys(const QByteArray& text) {
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("channel"))
        return std::nullopt;
    // channel › property xfwm4 › property custom › property "<accelerator>" value="<action>".
    QStringList path;
    // Tells a custom set that binds neither action, which gives empty lists, from a file without
    // such a set, which gives nullopt.
    bool sawCustom = false;
    Keys keys;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
            const QString name = xml.attributes().value("name").toString();
            // The channel element was consumed above, so the path holds properties only, and a
            // shortcut sits at depth three.
            path.push_back(name);
            if (path.size() == 2 && path[0] == "xfwm4" && path[1] == "custom")
                sawCustom = true;
            // The accelerator is the property's name and the action its value, so several
            // properties may add keys for the same action.
            if (path.size() == 3 && path[0] == "xfwm4" && path[1] == "custom") {
                const QString action = xml.attributes().value("value").toString();
                if (action == "left_workspace_key")
                    addUnique(keys.left, parseGtkAccelerator(name));
                else if (action == "right_workspace_key")
                    addUnique(keys.right, parseGtkAccelerator(name));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("property") && !path.isEmpty()) {
            // A property closed in its own tag reports an end as well, so each name pushed is
            // popped once.
            path.pop_back();
        }
    }
    if (xml.hasError() || !sawCustom)
        return std::nullopt;
    return keys;
}

Keys xfceDefaults() {
    const qint64 controlAlt = ModifierFlag::control | ModifierFlag::option;
    // 123 and 124 are the codes of "left" and "right" in the table above.
    return {{{123, controlAlt}}, {{124, controlAlt}}, {}};
}

std::optional<Key> parseQtKey(const QString& key) {
    const QStringList parts = key.trimmed().split('+');
    // Splitting at "+" means the plus key itself cannot be read: "Ctrl++" ends in an empty part
    // and gives nullopt.
    if (parts.isEmpty() || parts.last().isEmpty())
        return std::nullopt;
    qint64 modifiers = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString modifier = parts[i].toLower();
        if (modifier == "shift")
            modifiers |= ModifierFlag::shift;
        else if (modifier == "ctrl")
            modifiers |= ModifierFlag::control;
        else if (modifier == "alt")
            modifiers |= ModifierFlag::option;
        else if (modifier == "meta")
            modifiers |= ModifierFlag::command;
        else
            return std::nullopt;
    }
    return withKey(parts.last(), modifiers);
}

namespace {

// The [group] entries of an INI text, unparsed: KDE's values hold commas and tabs that
// QSettings would split.
std::map<QString, QString> iniGroup(const QString& text, const QString& group) {
    std::map<QString, QString> entries;
    bool inside = false;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            // The whole header must match, so a nested group such as "[kwin][x]" closes the group
            // "kwin" instead of continuing it.
            inside = line == "[" + group + "]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line without a key before the equals sign is ignored. If a key comes twice, the later
        // value wins.
        if (inside && equals > 0)
            entries[line.left(equals).trimmed()] = line.mid(equals + 1);
    }
    return entries;
}

// The fallback stands in only for a missing entry. An entry that says "none", or whose keys cannot
// be read, gives an empty list, so a shortcut the user removed does not come back as the default.
std::vector<Key> kdeEntry(const std::map<QString, QString>& group, const QString& name, const Key& fallback) {
    const auto it = group.find(name);
    if (it == group.end())
        return {fallback};
    // "active keys,default keys,description"; several keys in a field are tab-separated.
    const QString active = it->second.section(',', 0, 0);
    if (active == "none")
        return {};
    std::vector<Key> keys;
    for (const QString& each : active.split('\t', Qt::SkipEmptyParts))
        addUnique(keys, parseQtKey(each));
    return keys;
}

} // namespace

Keys kdeKeys(const QString& text) {
    const auto group = iniGroup(text, "kwin");
    const qint64 metaControl = ModifierFlag::command | ModifierFlag::control;
    return {kdeEntry(group, "Switch One Desktop to the Left", {123, metaControl}),
            kdeEntry(group, "Switch One Desktop to the Right", {124, metaControl}),
            {}};
}

bool kdeSlides(const QString& kwinrc) {
    const auto group = iniGroup(kwinrc, "Plugins");
    const auto it = group.find("slideEnabled");
    // Only the word "false", in any case, turns the effect off; a missing entry or another value
    // leaves it on.
    return it == group.end() || it->second.trimmed().toLower() != "false";
}

RunningManager runningManager() {
    RunningManager running;
    X11Connection* x11 = X11Connection::get();
    // Without an X connection both fields stay empty.
    if (!x11)
        return running;
    running.name = x11->windowManagerName();
    xcb_connection_t* connection = x11->connection();
    const char atomName[] = "_OB_CONFIG_FILE";
    // The 1 asks for the atom only if it already exists, so looking does not create it; the answer
    // is XCB_ATOM_NONE when no client has used the name. The length leaves out the terminating
    // zero.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof atomName - 1, atomName), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        // The length is counted in units of four bytes, so at most 4096 bytes are read. The 0
        // after the connection leaves the property in place.
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, x11->root(), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        if (property) {
            // The value has no terminating zero, so its length is passed along. It lies inside the
            // reply and must be copied before the reply is freed.
            running.openboxConfig =
                QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(property)),
                                  xcb_get_property_value_length(property));
            free(property);
        }
    }
    // The caller owns xcb replies. This stands outside the condition because a reply may exist
    // without a usable atom, and free accepts null.
    free(atom);
    return running;
}

} // namespace orbel::platform::linuxbackend::desktopkeys
