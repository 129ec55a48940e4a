#pragma once

#include "../Preferences.h"

#include <set>

namespace orbel::platform::sim {

// Domains kept in memory. Tests can preload any value (even ones of the wrong kind),
// refuse to open a suite and count writes.
class SimPreferences : public Preferences {
public:
    explicit SimPreferences(QString standardSuiteName);

    std::optional<QVariantMap> readForeignDomain(const QString& name) override;
    std::optional<QByteArray> readForeignFile(const QString& domain, const QString& fileName) override;

    void preload(const QString& domain, const QVariantMap& values) { m_domains[domain] = values; }
    void refuseSuite(const QString& name) { m_refused.insert(name); }
    // The domain's file is unreadable: it opens empty, its copy kept at `keptAt`.
    void damage(const QString& domain, const QString& keptAt) {
        m_domains.erase(domain);
        m_damaged[domain] = keptAt;
    }
    void setForeignDomain(const QString& name, const QVariantMap& values) { m_foreign[name] = values; }
    void setForeignFile(const QString& domain, const QString& fileName, const QByteArray& contents) {
        m_foreignFiles[{domain, fileName}] = contents;
    }
    int writeCount(const QString& domain) const;
    // What a restart would read back.
    QVariantMap storedDomain(const QString& domain) const;

protected:
    std::unique_ptr<PreferenceStore> openStore(const QString& name) override;

private:
    struct Store;

    std::map<QString, QVariantMap> m_domains;
    std::map<QString, QVariantMap> m_foreign;
    std::map<std::pair<QString, QString>, QByteArray> m_foreignFiles;
    std::map<QString, int> m_writes;
    std::set<QString> m_refused;
    std::map<QString, QString> m_damaged;
};

} // namespace orbel::platform::sim
