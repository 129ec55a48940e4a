/*
 * Holds the router's targets, rules and the choice for links without a rule, and stores them
 * together as one preferences value. Construction reads that value or, when nothing usable is
 * there, builds the state from the import and the installed browsers. Later edits change the
 * state, emit a signal if something differs, then save it whole. The behaviour "always" must name
 * an existing target; dropAlwaysWithoutTarget restores that rule after loading, removing a target
 * or changing the chosen one.
 */
#include "BrowserModel.h"

#include "BrowserInfo.h"
#include "ChromiumProfiles.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"

#include <QPointer>

#include <algorithm>

namespace orbel::browser {

namespace {

constexpr char kStateKey[] = "state";
constexpr char kLogCategory[] = "Navegador";

// Tells the callers three cases apart: an unknown id is ignored, an equal item is saved without a
// signal, and a changed one does both.
enum class Replacement { missing, same, changed };

template <typename T> Replacement replaceById(std::vector<T>& items, const T& item) {
    const auto it = std::ranges::find(items, item.id, &T::id);
    if (it == items.end())
        return Replacement::missing;
    if (*it == item)
        return Replacement::same;
    *it = item;
    return Replacement::changed;
}

// Swaps the element with the one `offset` places away, the destination held within the list.
template <typename T> bool swapById(std::vector<T>& items, const QUuid& id, int offset) {
    const auto it = std::ranges::find(items, id, &T::id);
    if (it == items.end())
        return false;
    const auto index = static_cast<long>(it - items.begin());
    // In a list of three, moving index 2 by 1 stays at 2 and reports no change, while moving it by
    // -5 lands on 0. The two elements trade places; those between them do not shift.
    const long destination = std::clamp(index + offset, 0L, static_cast<long>(items.size()) - 1);
    if (destination == index)
        return false;
    std::swap(items[static_cast<std::size_t>(index)], items[static_cast<std::size_t>(destination)]);
    return true;
}

} // namespace

BrowserModel::BrowserModel(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)) {
    load();
    // The answer comes through a callback that may run after the model is gone, hence the guarded
    // pointer.
    URLRouting::isOrbelDefault([self = QPointer(this)](bool isDefault) {
        if (self)
            self->setIsDefault(isDefault);
    });
}

void BrowserModel::load() {
    // Holds back every save until the state is complete, so a half-built one is never written over
    // the stored value.
    m_loading = true;
    const QVariant stored = m_defaults->storedObject(kStateKey);
    if (stored.isValid()) {
        const bool isData = stored.typeId() == QMetaType::QByteArray;
        // A value that is not a byte array is not parsed. It counts as an incomplete, empty state,
        // so it is set aside and the first-run path follows.
        StateReading reading = isData ? readState(stored.toByteArray()) : StateReading{BrowserState(), false};
        if (!reading.complete) {
            // Kept aside and never overwritten here: what did not read may still be recovered by hand.
            m_defaults->set(kUnreadableStateKey, stored);
            platform::service<platform::Log>().error(
                kLogCategory,
                QStringLiteral("estado ilegível guardado em \"%1\"; recuperado o que foi possível")
                    .arg(QLatin1String(kUnreadableStateKey)));
        }
        // A document of which nothing read is no state at all: the router starts as on a first run.
        if (reading.complete || reading.state != BrowserState()) {
            apply(std::move(reading.state));
            // The stored targets may lack the one "always" names. The correction stays in memory
            // and is written with the next save.
            dropAlwaysWithoutTarget();
            m_loading = false;
            return;
        }
    }
    // First run: what the other router knew, then the browsers installed here.
    if (choosyInstalled())
        importFromChoosy();
    addInstalledBrowsers();
    m_loading = false;
    // Writes the first-run state once. The saves inside the import and the scan returned early, so
    // the flag has to be cleared before this call.
    save();
}

// Emits no signals, since load runs inside the constructor, before a receiver can be connected.
void BrowserModel::apply(BrowserState state) {
    m_state.targets = std::move(state.targets);
    m_state.rules = std::move(state.rules);
    m_state.behavior = state.behavior;
    m_state.alwaysTargetID = state.alwaysTargetID;
    m_state.optionAlwaysAsks = state.optionAlwaysAsks;
    m_state.recent = std::move(state.recent);
}

void BrowserModel::save() {
    if (m_loading)
        return;
    m_defaults->set(kStateKey, m_state.encoded());
}

// Like assignAlwaysTargetID, signals a real change but does not save, so a caller can combine
// several changes and save once.
void BrowserModel::assignBehavior(NoRuleBehavior behavior) {
    if (m_state.behavior == behavior)
        return;
    m_state.behavior = behavior;
    emit behaviorChanged();
}

void BrowserModel::assignAlwaysTargetID(const std::optional<QUuid>& id) {
    if (m_state.alwaysTargetID == id)
        return;
    m_state.alwaysTargetID = id;
    emit alwaysTargetIDChanged();
}

// Falls back to asking when the chosen target is unset or no longer in the list.
void BrowserModel::dropAlwaysWithoutTarget() {
    if (m_state.behavior == NoRuleBehavior::always && !target(m_state.alwaysTargetID))
        assignBehavior(NoRuleBehavior::askAll);
}

void BrowserModel::setBehavior(NoRuleBehavior behavior) {
    // Choosing "always" without a valid target takes the first visible one. Its id is assigned
    // before the behaviour, so whoever receives behaviorChanged already finds a target to go with
    // it.
    if (behavior == NoRuleBehavior::always && !target(m_state.alwaysTargetID)) {
        const auto usable = visibleTargets();
        if (usable.empty()) {
            // Nothing to name: a control showing the choice reads the unchanged value again.
            emit behaviorChanged();
            return;
        }
        assignAlwaysTargetID(usable.front().id);
    }
    assignBehavior(behavior);
    save();
}

// Clearing the id, or giving one that is not listed, while the behaviour is "always" also switches
// the behaviour to asking.
void BrowserModel::setAlwaysTargetID(const std::optional<QUuid>& id) {
    assignAlwaysTargetID(id);
    dropAlwaysWithoutTarget();
    save();
}

void BrowserModel::setOptionAlwaysAsks(bool asks) {
    if (m_state.optionAlwaysAsks != asks) {
        m_state.optionAlwaysAsks = asks;
        emit optionAlwaysAsksChanged();
    }
    save();
}

// This flag is not part of the saved state, so a change is signalled but not stored.
void BrowserModel::setIsDefault(bool isDefault) {
    if (m_isDefault == isDefault)
        return;
    m_isDefault = isDefault;
    emit isDefaultChanged();
}

// Returns a copy, which stays valid when the list changes afterwards.
std::optional<BrowserTarget> BrowserModel::target(const std::optional<QUuid>& id) const {
    if (!id)
        return std::nullopt;
    const auto it = std::ranges::find(m_state.targets, *id, &BrowserTarget::id);
    if (it == m_state.targets.end())
        return std::nullopt;
    return *it;
}

void BrowserModel::addTarget(const QString& appPath, const std::optional<QString>& profile,
                             const std::optional<QString>& label) {
    const std::optional<QString> trimmed = BrowserTarget::storedProfile(profile);
    // The profile names a folder of the browser's own: "../x" would reach outside it.
    if (trimmed && !ChromiumProfiles::isSingleComponent(*trimmed)) {
        platform::service<platform::Log>().error(
            kLogCategory, QStringLiteral("perfil recusado, não é o nome de uma pasta: \"%1\"").arg(*trimmed));
        return;
    }
    // Path and profile together identify a target, so one browser can be listed once per profile
    // and once without any.
    const bool known = std::ranges::any_of(m_state.targets, [&](const BrowserTarget& target) {
        return target.appPath == appPath && target.profile == trimmed;
    });
    if (known)
        return;
    // A given label is used as it is. Otherwise a short name "Chromium" with the profile "Work"
    // becomes "Chromium · Work".
    QString name = label.value_or(BrowserTarget::shortName(appPath));
    if (!label && trimmed)
        name += QStringLiteral(" · ") + *trimmed;
    m_state.targets.push_back({QUuid::createUuid(), appPath, trimmed, name});
    emit targetsChanged();
    save();
}

void BrowserModel::updateTarget(const BrowserTarget& target) {
    const Replacement replacement = replaceById(m_state.targets, target);
    if (replacement == Replacement::missing)
        return;
    if (replacement == Replacement::changed)
        emit targetsChanged();
    save();
}

// Also removes the rules that point at the target and clears it as the "always" choice. The id is
// taken by value, so it may come from the very element being erased. The target must be gone
// before dropAlwaysWithoutTarget looks for it.
void BrowserModel::removeTarget(QUuid id) {
    if (std::erase_if(m_state.targets, [&](const BrowserTarget& t) { return t.id == id; }) > 0)
        emit targetsChanged();
    if (std::erase_if(m_state.rules, [&](const LinkRule& rule) { return rule.targetID == id; }) > 0)
        emit rulesChanged();
    if (m_state.alwaysTargetID == id)
        assignAlwaysTargetID(std::nullopt);
    dropAlwaysWithoutTarget();
    save();
}

// A move past either end is held at the end; when nothing moves there is neither signal nor save.
void BrowserModel::moveTarget(QUuid id, int offset) {
    if (!swapById(m_state.targets, id, offset))
        return;
    emit targetsChanged();
    save();
}

// Appends at the end. The caller provides the id by which updateRule, removeRule and moveRule find
// the rule later.
void BrowserModel::addRule(const LinkRule& rule) {
    m_state.rules.push_back(rule);
    emit rulesChanged();
    save();
}

// Replaces the whole rule with the same id and keeps its position; an unknown id is ignored, not
// added.
void BrowserModel::updateRule(const LinkRule& rule) {
    const Replacement replacement = replaceById(m_state.rules, rule);
    if (replacement == Replacement::missing)
        return;
    if (replacement == Replacement::changed)
        emit rulesChanged();
    save();
}

void BrowserModel::removeRule(QUuid id) {
    if (std::erase_if(m_state.rules, [&](const LinkRule& rule) { return rule.id == id; }) > 0)
        emit rulesChanged();
    save();
}

void BrowserModel::moveRule(QUuid id, int offset) {
    if (!swapById(m_state.rules, id, offset))
        return;
    emit rulesChanged();
    save();
}

} // namespace orbel::browser
