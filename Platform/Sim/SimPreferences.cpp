/*
 * Backs each preference suite with an entry in maps kept by SimPreferences. A store holds only its
 * name and a reference to that owner, so a reopened suite reads what an earlier store saved, and
 * no store may outlive the owner.
 */
#include "SimPreferences.h"

namespace orbel::platform::sim {

struct SimPreferences::Store : PreferenceStore {
    SimPreferences& owner;
    QString name;

    Store(SimPreferences& owner, QString name) : owner(owner), name(std::move(name)) {}
    // The lookup adds an empty domain when there is none, so a new suite opens without values.
    QVariantMap load() override { return owner.m_domains[name]; }
    std::optional<QString> setAside() const override {
        const auto damaged = owner.m_damaged.find(name);
        return damaged == owner.m_damaged.end() ? std::nullopt : std::optional(damaged->second);
    }
    bool save(const QVariantMap& values) override {
        owner.m_domains[name] = values;
        // Counts saves, not changes: saving equal values twice gives 2, while preload() adds
        // nothing.
        ++owner.m_writes[name];
        return true;
    }
};

SimPreferences::SimPreferences(QString standardSuiteName) : Preferences(std::move(standardSuiteName)) {}

std::unique_ptr<PreferenceStore> SimPreferences::openStore(const QString& name) {
    // Checked only on opening, so stores already handed out keep working.
    if (m_refused.contains(name))
        return nullptr;
    return std::make_unique<Store>(*this, name);
}

std::optional<QVariantMap> SimPreferences::readForeignDomain(const QString& name) {
    auto it = m_foreign.find(name);
    if (it == m_foreign.end())
        return std::nullopt;
    return it->second;
}

std::optional<QByteArray> SimPreferences::readForeignFile(const QString& domain, const QString& fileName) {
    auto it = m_foreignFiles.find({domain, fileName});
    if (it == m_foreignFiles.end())
        return std::nullopt;
    return it->second;
}

int SimPreferences::writeCount(const QString& domain) const {
    auto it = m_writes.find(domain);
    return it == m_writes.end() ? 0 : it->second;
}

QVariantMap SimPreferences::storedDomain(const QString& domain) const {
    auto it = m_domains.find(domain);
    return it == m_domains.end() ? QVariantMap() : it->second;
}

} // namespace orbel::platform::sim
