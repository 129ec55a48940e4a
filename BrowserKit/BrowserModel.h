#pragma once

#include "BrowserState.h"
#include "OrbelCore/URLRouting.h"
#include "RoutingDecision.h"

#include <QObject>
#include <QSet>

#include <memory>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::browser {

// The link router's settings and recent links, kept as one JSON document under "state" in the
// tool's suite. Operations and the three settings write the document at once; signals fire only
// when a value changes. "always" always names an existing target: choosing it without one names
// the first usable target, and losing its target turns the behaviour to askAll, which routes as
// the missing target did. Main thread only.
class BrowserModel : public QObject {
    Q_OBJECT
public:
    using Decision = RoutingDecision;

    // Where a document that could not be read is kept, so that nothing in it is lost.
    static constexpr char kUnreadableStateKey[] = "unreadableState";
    static constexpr std::size_t kRecentLimit = 8;
    // The other link router: its application identity and its settings' domain.
    static constexpr char kChoosyIdentity[] = "com.choosyosx.Choosy";

    // Loads the stored state. The program's one instance is context.model<BrowserModel>().
    explicit BrowserModel(AppContext& context, QObject* parent = nullptr);

    const std::vector<BrowserTarget>& targets() const { return m_state.targets; }
    const std::vector<LinkRule>& rules() const { return m_state.rules; }
    const std::vector<RoutedLink>& recent() const { return m_state.recent; }

    NoRuleBehavior behavior() const { return m_state.behavior; }
    // Choosing `always` with no existing always-target names the first usable one; with none
    // usable the behaviour stays as it was.
    void setBehavior(NoRuleBehavior behavior);
    const std::optional<QUuid>& alwaysTargetID() const { return m_state.alwaysTargetID; }
    void setAlwaysTargetID(const std::optional<QUuid>& id);
    bool optionAlwaysAsks() const { return m_state.optionAlwaysAsks; }
    void setOptionAlwaysAsks(bool asks);

    // Whether this application is the desktop's default browser; asked at creation, assigned
    // anew by whoever shows it. Never stored. Until the first answer arrives it is not known,
    // and reads false.
    bool isDefault() const { return m_isDefault.value_or(false); }
    bool isDefaultKnown() const { return m_isDefault.has_value(); }
    void setIsDefault(bool isDefault);

    std::optional<BrowserTarget> target(const std::optional<QUuid>& id) const;
    // Adds a target unless one with the same application and profile exists. The profile is
    // trimmed of spaces and tabs; an empty one means the browser itself, and one that is not a
    // single folder name is refused.
    void addTarget(const QString& appPath, const std::optional<QString>& profile = std::nullopt,
                   const std::optional<QString>& label = std::nullopt);
    void updateTarget(const BrowserTarget& target);
    // Ids are taken by value: callers pass ids read from the very lists these operations change.
    // Removes the target and the rules that send links to it.
    void removeTarget(QUuid id);
    // Swaps the target with the one `offset` places away, within the list's ends.
    void moveTarget(QUuid id, int offset);
    void addRule(const LinkRule& rule);
    void updateRule(const LinkRule& rule);
    void removeRule(QUuid id);
    void moveRule(QUuid id, int offset);

    // The targets whose application is on disk, in list order.
    std::vector<BrowserTarget> visibleTargets() const;
    // Where the link goes: Option (when it is set to ask), the first matching rule, then the
    // no-rule behaviour.
    Decision decide(const QUrl& link, const URLRouting::Sender& sender, bool optionHeld) const;
    // Puts the link at the front of the recent links, keeping the newest kRecentLimit; gives the
    // entry's id.
    QUuid noteRouted(const QUrl& link, const std::optional<BrowserTarget>& target,
                     const std::optional<QString>& source);
    // The entry's link did not open in its target after all (it went to the fallback browser).
    void noteNotOpened(const QUuid& entry);

    // Writes the document (not while loading).
    void save();

    // Adds a target for each browser installed for every user that has none yet, then saves.
    void addInstalledBrowsers();
    // Applications that answer for web links but are no browsers: link routers and terminals.
    static const QSet<QString>& notBrowsers();

    // What the import from the other router did: rules added, and behaviours left out because
    // they are not a plain "URL CONTAINS" test (or are malformed).
    struct ImportReport {
        int added = 0;
        int skipped = 0;
    };
    // Takes over the other router's browsers and its plain "URL CONTAINS" rules, then saves.
    ImportReport importFromChoosy();
    // Whether the other router is installed or its settings are at hand.
    static bool choosyInstalled();

signals:
    void targetsChanged();
    void rulesChanged();
    void behaviorChanged();
    void alwaysTargetIDChanged();
    void optionAlwaysAsksChanged();
    void recentChanged();
    void isDefaultChanged();

private:
    void load();
    void apply(BrowserState state);
    void assignBehavior(NoRuleBehavior behavior);
    void assignAlwaysTargetID(const std::optional<QUuid>& id);
    // Turns `always` without an existing always-target into askAll.
    void dropAlwaysWithoutTarget();
    bool isUsable(const BrowserTarget& target) const;
    bool isRunning(const BrowserTarget& target) const;
    const LinkRule* matchingRule(const QUrl& link, const URLRouting::Sender& sender) const;

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    BrowserState m_state;
    std::optional<bool> m_isDefault;
    bool m_loading = false;
};

} // namespace orbel::browser
