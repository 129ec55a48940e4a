#include "NewFileSettings.h"

#include "NewFileInfo.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"

#include <algorithm>
#include <limits>

namespace orbel::newfile {

namespace {

constexpr char kHotKeyKey[] = "hotKey";
constexpr char kRenameKey[] = "renameAfterCreate";
constexpr char kOpenKey[] = "openAfterCreate";
constexpr char kUseCountsKey[] = "useCounts";
constexpr char kUnreadableHotKeyKey[] = "unreadableHotKey";
constexpr qint64 kMaxUseCount = std::numeric_limits<qint64>::max();
// The N key.
constexpr std::uint16_t kKeyN = 45;

// Only a dictionary of whole numbers is a record of counts; anything else starts them afresh.
std::map<QString, qint64> readUseCounts(const platform::PreferenceSuite& suite) {
    const auto stored = suite.dictionary(kUseCountsKey);
    if (!stored)
        return {};
    std::map<QString, qint64> counts;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (it->typeId() != QMetaType::LongLong)
            return {};
        // A count below zero was never written by us; it counts as unused.
        counts[it.key()] = std::max<qint64>(it->toLongLong(), 0);
    }
    return counts;
}

} // namespace

const KeyCombo NewFileSettings::kDefaultHotKey{kKeyN, platform::ModifierFlag::control |
                                                          platform::ModifierFlag::option};

NewFileSettings::NewFileSettings(AppContext& context) : m_defaults(context.defaults(kToolId)) {
    m_hotKey = KeyCombo::load(*m_defaults, kHotKeyKey, kDefaultHotKey);
    const QVariant storedHotKey = m_defaults->object(kHotKeyKey);
    if (!m_hotKey && storedHotKey.isValid() && storedHotKey != QVariant(QString("none"))) {
        // Kept aside and never overwritten here, as other damaged settings are; the tool runs
        // without a shortcut and the settings page says why.
        m_hotKeySetAside = true;
        m_defaults->set(kUnreadableHotKeyKey, storedHotKey);
        platform::service<platform::Log>().error(
            "Novo Arquivo",
            QString("atalho ilegível guardado em \"%1\"; fica sem atalho").arg(kUnreadableHotKeyKey));
    }
    m_renameAfterCreate = m_defaults->isBool(kRenameKey) ? m_defaults->boolValue(kRenameKey) : true;
    m_openAfterCreate = m_defaults->isBool(kOpenKey) && m_defaults->boolValue(kOpenKey);
    m_useCounts = readUseCounts(*m_defaults);
}

void NewFileSettings::setHotKey(const std::optional<KeyCombo>& combo) {
    KeyCombo::save(combo, *m_defaults, kHotKeyKey);
    // A shortcut chosen now replaces the one set aside, which the settings page stops naming.
    const bool differs = combo != m_hotKey || m_hotKeySetAside;
    m_hotKeySetAside = false;
    m_hotKey = combo;
    if (onHotKeyChange)
        onHotKeyChange();
    if (differs)
        emit changed(kHotKeyKey);
}

void NewFileSettings::setHotKeyFailed(bool failed) {
    if (failed == m_hotKeyFailed)
        return;
    m_hotKeyFailed = failed;
    emit changed("hotKeyFailed");
}

void NewFileSettings::storeBool(const QString& key, bool& field, bool value) {
    m_defaults->set(key, value);
    if (field == value)
        return;
    field = value;
    emit changed(key);
}

void NewFileSettings::setRenameAfterCreate(bool on) {
    storeBool(kRenameKey, m_renameAfterCreate, on);
}

void NewFileSettings::setOpenAfterCreate(bool on) {
    storeBool(kOpenKey, m_openAfterCreate, on);
}

qint64 NewFileSettings::useCount(const QString& fileName) const {
    const auto it = m_useCounts.find(fileName);
    return it == m_useCounts.end() ? 0 : it->second;
}

void NewFileSettings::noteUsed(const QString& fileName) {
    // Saturates: a count at the top stays there rather than wrap below zero.
    qint64& count = m_useCounts[fileName];
    if (count < kMaxUseCount)
        ++count;
    QVariantMap stored;
    for (const auto& [name, count] : m_useCounts)
        stored.insert(name, count);
    m_defaults->set(kUseCountsKey, stored);
    emit changed(kUseCountsKey);
}

} // namespace orbel::newfile
