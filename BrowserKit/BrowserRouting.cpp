/*
 * Decides where a link goes and keeps the record of where it went. decide() changes nothing and
 * asks the platform services anew on each call, so an application installed, removed or started
 * since the last link counts at once. The recording methods change the recent list, emit, then
 * save; the id from noteRouted() is what noteNotOpened() later needs.
 */
#include "BrowserModel.h"

#include "Platform/FileSystem.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <algorithm>

namespace orbel::browser {

bool BrowserModel::isUsable(const BrowserTarget& target) const {
    return platform::service<platform::FileSystem>().exists(target.appPath);
}

// Every target of a browser, profiles included, runs as soon as the browser does.
bool BrowserModel::isRunning(const BrowserTarget& target) const {
    // A target whose application has no identity counts as not running.
    const auto identity = target.bundleID();
    return identity && !platform::service<platform::Workspace>().runningApplications(*identity).empty();
}

std::vector<BrowserTarget> BrowserModel::visibleTargets() const {
    std::vector<BrowserTarget> usable;
    std::ranges::copy_if(m_state.targets, std::back_inserter(usable),
                         [this](const BrowserTarget& target) { return isUsable(target); });
    return usable;
}

const LinkRule* BrowserModel::matchingRule(const QUrl& link, const URLRouting::Sender& sender) const {
    // Escapes stay as they are in the link's text.
    const QString text = QString::fromUtf8(link.toEncoded());
    for (const LinkRule& rule : m_state.rules) {
        // Every text contains the empty string, so a rule with no value yet would catch every
        // link.
        if (!rule.enabled || rule.value.isEmpty())
            continue;
        switch (rule.kind) {
        case LinkRule::Kind::urlContains:
            if (text.contains(rule.value, Qt::CaseInsensitive))
                return &rule;
            break;
        case LinkRule::Kind::sourceApp:
            if (sender && !sender->identity.isEmpty() && sender->identity == rule.value)
                return &rule;
            break;
        }
    }
    return nullptr;
}

BrowserModel::Decision BrowserModel::decide(const QUrl& link, const URLRouting::Sender& sender,
                                            bool optionHeld) const {
    const std::vector<BrowserTarget> usable = visibleTargets();
    if (optionHeld && m_state.optionAlwaysAsks)
        return Decision::ask(usable);

    // A rule whose target is gone leaves the link to the behaviour; later rules are not tried.
    if (const LinkRule* rule = matchingRule(link, sender)) {
        if (const auto chosen = target(rule->targetID); chosen && isUsable(*chosen))
            return Decision::open(*chosen);
    }

    switch (m_state.behavior) {
    case NoRuleBehavior::askAll:
        break;
    case NoRuleBehavior::askRunning: {
        std::vector<BrowserTarget> running;
        std::ranges::copy_if(usable, std::back_inserter(running),
                             [this](const BrowserTarget& target) { return isRunning(target); });
        // Targets are counted, not browsers: two profiles of one running browser make two, so the
        // user is asked. With none running, all usable targets are offered.
        if (running.size() == 1)
            return Decision::open(running.front());
        if (!running.empty())
            return Decision::ask(running);
        break;
    }
    case NoRuleBehavior::always:
        if (const auto always = target(m_state.alwaysTargetID); always && isUsable(*always))
            return Decision::open(*always);
        break;
    }
    // The list may be empty here, while BrowserPrompt::show() needs at least one target.
    return Decision::ask(usable);
}

QUuid BrowserModel::noteRouted(const QUrl& link, const std::optional<BrowserTarget>& target,
                               const std::optional<QString>& source) {
    const std::optional<QUuid> targetID = target ? std::optional(target->id) : std::nullopt;
    const QDateTime now = platform::service<platform::Scheduler>().now();
    const QUuid id = QUuid::createUuid();
    m_state.recent.insert(m_state.recent.begin(), RoutedLink{id, link, targetID, now, source});
    // A ninth entry drops the last one, which is the oldest.
    if (m_state.recent.size() > kRecentLimit)
        m_state.recent.resize(kRecentLimit);
    emit recentChanged();
    save();
    return id;
}

void BrowserModel::noteNotOpened(const QUuid& entry) {
    const auto it = std::ranges::find(m_state.recent, entry, &RoutedLink::id);
    // The entry may have been pushed out by newer links, or have lost its target already; neither
    // is worth a signal or a write.
    if (it == m_state.recent.end() || !it->targetID)
        return;
    it->targetID.reset();
    emit recentChanged();
    save();
}

} // namespace orbel::browser
