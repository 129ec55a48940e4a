/*
 * Loads the tool's settings from a preference suite into member fields and writes every setter's
 * value back, apart from the registered flag, which stays in memory. The constructor registers
 * defaults first and then reads the stored values once; later getters answer from the fields.
 * Setters of stored fields go through assign, which updates the field, stores the value and then
 * emits changed, so a listener that calls a getter already sees the new value. The panel's corner
 * has no field: it goes straight to and from the suite, without a signal.
 */
#include "AppSettings.h"

#include "AmbrixInfo.h"
#include "HistoryLimit.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"
#include "Platform/TextBounds.h"

#include <QJsonDocument>

namespace orbel::ambrix {

namespace {

// The setters pass these same names as literals to assign, which uses them both as the storage key
// and as the argument of changed. A name altered in only one of the two places would be written
// under one key and read under another.
const QString kHotKey = QStringLiteral("hotKey");
const QString kMaxItems = QStringLiteral("maxItems");
const QString kAutoPaste = QStringLiteral("autoPaste");
const QString kIgnoreConcealed = QStringLiteral("ignoreConcealed");
const QString kIgnoredBundleIDs = QStringLiteral("ignoredBundleIDs");
const QString kPanelPosition = QStringLiteral("panelPosition");
const QString kIsPaused = QStringLiteral("isPaused");
const QString kHasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");
const QString kLastPanelTopLeft = QStringLiteral("lastPanelTopLeft");

// Gives the default combo when nothing is stored, when the bytes are not a JSON object, or when
// KeyCombo::fromJson returns nothing. Malformed JSON parses to a null document, for which isObject
// is false.
KeyCombo readHotKey(const platform::PreferenceSuite& suite) {
    const auto data = suite.data(kHotKey);
    if (!data)
        return AppSettings::kDefaultHotKey;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    const auto combo = document.isObject() ? KeyCombo::fromJson(document.object()) : std::nullopt;
    return combo.value_or(AppSettings::kDefaultHotKey);
}

// One element that is not a string discards the whole stored list, while a string over the bound
// is only left out: "bitwarden" followed by the number 5 gives the defaults. A stored empty list
// stays empty, so removing every application lasts.
QStringList readIgnored(const platform::PreferenceSuite& suite) {
    const QVariant stored = suite.object(kIgnoredBundleIDs);
    if (stored.typeId() != QMetaType::QVariantList)
        return AppSettings::defaultIgnoredBundleIDs();
    QStringList ids;
    for (const QVariant& value : stored.toList()) {
        if (value.typeId() != QMetaType::QString)
            return AppSettings::defaultIgnoredBundleIDs();
        // No application id is that long; it would only reach the settings page's layout.
        if (platform::fitsBound(value.toString()))
            ids << value.toString();
    }
    return ids;
}

// Needed because readIgnored accepts only a QVariantList; a variant holding a QStringList would be
// answered with the defaults.
QVariantList toVariants(const QStringList& strings) {
    QVariantList list;
    for (const QString& string : strings)
        list << string;
    return list;
}

} // namespace

const std::map<QString, QString>& AppSettings::knownAppNames() {
    // The keys are the ids of defaultIgnoredBundleIDs, so an id added there needs its name here.
    static const std::map<QString, QString> names{
        {"org.keepassxc.KeePassXC", "KeePassXC"},
        {"bitwarden", "Bitwarden"},
        {"1password", "1Password"},
        {"org.gnome.seahorse.Application", "Senhas e chaves"},
        {"org.kde.kwalletmanager5", "KWallet"},
    };
    return names;
}

const QStringList& AppSettings::defaultIgnoredBundleIDs() {
    // The password managers of Linux desktops, each by the identity of the desktop entry its
    // package installs.
    static const QStringList ids{
        "org.keepassxc.KeePassXC", "bitwarden", "1password", "org.gnome.seahorse.Application",
        "org.kde.kwalletmanager5",
    };
    return ids;
}

AppSettings::AppSettings(AppContext& context) : AppSettings(context.defaults(kToolId)) {}

// The suite must not be null, as it is used at once. The hot key has no registered default because
// readHotKey supplies its own.
AppSettings::AppSettings(std::shared_ptr<platform::PreferenceSuite> suite) : m_suite(std::move(suite)) {
    m_suite->registerDefaults({
        {kMaxItems, qint64(kDefaultHistoryLimit)},
        {kAutoPaste, true},
        {kIgnoreConcealed, true},
        {kIgnoredBundleIDs, toVariants(defaultIgnoredBundleIDs())},
        {kPanelPosition, rawValue(PanelPosition::caret)},
    });
    m_hotKey = readHotKey(*m_suite);
    // A limit that is not a number would read as 0 and empty the history down to one entry.
    m_maxItems = historyLimit(m_suite->object(kMaxItems));
    m_autoPaste = m_suite->boolValue(kAutoPaste);
    m_ignoreConcealed = m_suite->boolValue(kIgnoreConcealed);
    m_ignoredBundleIDs = readIgnored(*m_suite);
    // A stored string that enumFromRaw does not turn into a position ends as caret, the same as
    // the registered default.
    m_panelPosition = enumFromRaw<PanelPosition>(m_suite->string(kPanelPosition).value_or(QString()))
                          .value_or(PanelPosition::caret);
    m_isPaused = m_suite->boolValue(kIsPaused);
    m_hasCompletedOnboarding = m_suite->boolValue(kHasCompletedOnboarding);
}

// The comparison comes first because the old value is gone after the assignment. Going from 50 to
// 50 still writes to the suite but emits nothing; going from 50 to 80 does both.
template <typename T>
void AppSettings::assign(T& field, const T& value, const char* key, const QVariant& stored) {
    const bool changedValue = !(field == value);
    field = value;
    m_suite->set(QString::fromLatin1(key), stored);
    if (changedValue)
        emit changed(QString::fromLatin1(key));
}

std::optional<QPointF> AppSettings::lastPanelTopLeft() const {
    const QVariant stored = m_suite->object(kLastPanelTopLeft);
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList pair = stored.toList();
    const auto isNumber = [](const QVariant& value) {
        // Integer types count too, so a corner stored as 120 and 48.5 is read whichever numeric
        // type each half comes back as.
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
               value.typeId() == QMetaType::Int;
    };
    if (pair.size() != 2 || !isNumber(pair[0]) || !isNumber(pair[1]))
        return std::nullopt;
    return QPointF(pair[0].toDouble(), pair[1].toDouble());
}

// Stored as compact JSON bytes, the form readHotKey parses. The callback runs last, after the
// field, the suite and the signal.
void AppSettings::setHotKey(const KeyCombo& combo) {
    assign(m_hotKey, combo, "hotKey", QJsonDocument(combo.toJson()).toJson(QJsonDocument::Compact));
    if (onHotKeyChange)
        onHotKeyChange();
}

void AppSettings::setHotKeyRegistered(bool registered) {
    // std::exchange returns the old flag, so the signal is sent only when the flag flips.
    if (std::exchange(m_hotKeyRegistered, registered) != registered)
        emit changed("hotKeyRegistered");
}

void AppSettings::setMaxItems(int maxItems) {
    assign(m_maxItems, maxItems, "maxItems", qint64(maxItems));
    if (onMaxItemsChange)
        onMaxItemsChange();
}

void AppSettings::setAutoPaste(bool on) {
    assign(m_autoPaste, on, "autoPaste", on);
}

void AppSettings::setIgnoreConcealed(bool on) {
    assign(m_ignoreConcealed, on, "ignoreConcealed", on);
}

void AppSettings::setIgnoredBundleIDs(const QStringList& ids) {
    assign(m_ignoredBundleIDs, ids, "ignoredBundleIDs", toVariants(ids));
}

void AppSettings::setPanelPosition(PanelPosition position) {
    assign(m_panelPosition, position, "panelPosition", rawValue(position));
}

void AppSettings::setPaused(bool paused) {
    assign(m_isPaused, paused, "isPaused", paused);
}

void AppSettings::setHasCompletedOnboarding(bool completed) {
    assign(m_hasCompletedOnboarding, completed, "hasCompletedOnboarding", completed);
}

// The order x, then y is what lastPanelTopLeft expects.
void AppSettings::setLastPanelTopLeft(const QPointF& topLeft) {
    m_suite->set(kLastPanelTopLeft, QVariantList{topLeft.x(), topLeft.y()});
}

} // namespace orbel::ambrix
