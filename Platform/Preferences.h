#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orbel::platform {

// Where a suite's values live between runs. The store is handed the whole domain at each change.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual QVariantMap load() = 0;
    virtual bool save(const QVariantMap& values) = 0;
    // After a load that found the domain unreadable and started it empty: where the damaged
    // copy was kept (empty when it could not be moved and is left where it was); else nullopt.
    virtual std::optional<QString> setAside() const { return std::nullopt; }
};

// One preferences domain of typed property-list values: bool, integer (qint64), real (double),
// string, data (QByteArray), date (QDateTime), array (QVariantList) and dictionary (QVariantMap).
// Reads follow the platform's customary conversions: numbers and numeric strings read as bool,
// integer and real; data never reads as a string.
class PreferenceSuite {
public:
    PreferenceSuite(QString name, std::unique_ptr<PreferenceStore> store);

    const QString& name() const { return m_name; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString& key) const;
    // Only what is stored, ignoring registered defaults.
    QVariant storedObject(const QString& key) const;
    bool hasStoredValue(const QString& key) const;

    bool boolValue(const QString& key) const;
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    // Whether the value (stored or default) is a boolean, not a number that reads as one.
    bool isBool(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void registerDefaults(const QVariantMap& defaults);

    // Every stored value (registered defaults excluded).
    QVariantMap dictionaryRepresentation() const { return m_values; }
    // Replaces the whole domain at once (used by imports).
    void replaceAll(const QVariantMap& values);
    // Whether the stored domain was unreadable when opened, and where it was kept (see the store).
    std::optional<QString> setAside() const { return m_store ? m_store->setAside() : std::nullopt; }

    // Brings a value into the suite's canonical kinds (all integers as qint64, UTC dates...);
    // an unsupported kind yields an invalid QVariant.
    static QVariant normalized(const QVariant& value);

private:
    void persist();

    QString m_name;
    std::unique_ptr<PreferenceStore> m_store;
    QVariantMap m_values;
    QVariantMap m_defaults;
};

// The registry of suites: the standard suite and named ones, opened once and shared.
class Preferences {
public:
    explicit Preferences(QString standardSuiteName);
    virtual ~Preferences() = default;

    const QString& standardSuiteName() const { return m_standardName; }
    std::shared_ptr<PreferenceSuite> standard();
    // Nullptr when the platform refuses to open the suite.
    std::shared_ptr<PreferenceSuite> suite(const QString& name);
    // A domain owned by another program, read as it stands; nullopt when absent or unreadable.
    virtual std::optional<QVariantMap> readForeignDomain(const QString& name) = 0;
    // A file that program keeps beside its domain ("behaviours.plist"); nullopt when absent.
    virtual std::optional<QByteArray> readForeignFile(const QString& domain, const QString& fileName) = 0;

    // A suite found unreadable when opened, which started empty: its name and where the damaged
    // copy was kept (empty when it stays where it was).
    struct SetAsideSuite {
        QString name;
        QString keptAt;
    };
    // Tells the one observer of every suite set aside so far, then of each one as it is opened.
    void observeSetAside(std::function<void(const SetAsideSuite&)> observer);

protected:
    // Nullptr when the suite cannot be opened.
    virtual std::unique_ptr<PreferenceStore> openStore(const QString& name) = 0;

private:
    QString m_standardName;
    std::map<QString, std::shared_ptr<PreferenceSuite>> m_suites;
    std::vector<SetAsideSuite> m_setAside;
    std::function<void(const SetAsideSuite&)> m_setAsideObserver;
};

} // namespace orbel::platform
