/*
 * Runs two independent keep-awake states, each with its own power assertion slot and failure code.
 * The hand state goes through activate(), tick() and deactivate(), and its end is noticed only by
 * the periodic tick. The automatic state is worked out afresh in evaluateAutomation(), which
 * observers, a poll timer and setting changes all call. Both obtain their assertion through
 * hold(), and a refusal empties the state that asked for it. Changes reach the views through
 * changed(), and report() also calls onChange.
 */
#include "AwakeModel.h"

#include "AwakeInfo.h"
#include "AwakeTexts.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "Platform/Log.h"
#include "Platform/PowerAssertions.h"
#include "Platform/PowerSource.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QLocale>

#include <algorithm>

namespace orbel::awake {

namespace {

constexpr char kLogCategory[] = "Acordado";
constexpr char kKeepDisplayOn[] = "keepDisplayOn";
constexpr char kShowsMenuBarIcon[] = "showsMenuBarIcon";
constexpr char kShowsRemainingTime[] = "showsRemainingTime";
constexpr char kActivateOnLaunch[] = "activateOnLaunch";
constexpr char kAutoApps[] = "autoApps";
constexpr char kAutoOnPower[] = "autoOnPower";
constexpr char kAutoWithExternalDisplay[] = "autoWithExternalDisplay";

// The tick refreshes the remaining time and is also what ends a period, so one can run past its
// end by up to about a tick.
constexpr platform::Duration kTick{15};
constexpr platform::Duration kTickTolerance{2};
constexpr platform::Duration kPoll{15};
constexpr platform::Duration kPollTolerance{3};

platform::Scheduler& scheduler() {
    return platform::service<platform::Scheduler>();
}

QString manualName() {
    return Orbel::name + " · " + Orbel::localized("Awake", "Acordado");
}

QString automaticName() {
    return Orbel::name + " · " + Orbel::localized("Awake (automatic)", "Acordado (automático)");
}

// An absent list and one that cannot be decoded both read as empty.
std::vector<AutoApp> readAutoApps(const platform::PreferenceSuite& defaults) {
    const auto stored = defaults.data(kAutoApps);
    if (!stored)
        return {};
    return decodeAutoApps(*stored).value_or(std::vector<AutoApp>{});
}

} // namespace

const std::vector<int>& AwakeModel::durations() {
    static const std::vector<int> minutes{5, 15, 30, 60, 120, 240, 480};
    return minutes;
}

// m_defaults has to stay the first data member: members are initialized in declaration order, and
// the settings after it are read through it.
AwakeModel::AwakeModel(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)), m_keepDisplayOn(readFlag(kKeepDisplayOn, true)),
      m_showsMenuBarIcon(readFlag(kShowsMenuBarIcon, true)),
      m_showsRemainingTime(readFlag(kShowsRemainingTime, true)),
      m_activateOnLaunch(m_defaults->boolValue(kActivateOnLaunch)), m_autoApps(readAutoApps(*m_defaults)),
      m_autoOnPower(m_defaults->boolValue(kAutoOnPower)),
      m_autoWithExternalDisplay(m_defaults->boolValue(kAutoWithExternalDisplay)), m_now(scheduler().now()) {}

// The ids are plain integers that free nothing on their own, so both assertions are given back
// here.
AwakeModel::~AwakeModel() {
    m_automationObservers.clear();
    release(m_assertionID);
    release(m_autoAssertionID);
}

bool AwakeModel::readFlag(const QString& key, bool whenAbsent) const {
    // The three display settings read as on unless a boolean says otherwise.
    return m_defaults->isBool(key) ? m_defaults->boolValue(key) : whenAbsent;
}

void AwakeModel::writeFlag(const QString& key, bool value) {
    m_defaults->set(key, value);
}

// A refusal in the hand state takes precedence when both states have one.
std::optional<int> AwakeModel::assertionFailure() const {
    return m_manualFailure ? m_manualFailure : m_autoFailure;
}

// --- assertions ---

bool AwakeModel::hold(std::uint32_t& id, std::optional<int>& failure, const QString& name) {
    // Releasing first keeps at most one assertion per slot, and leaves the id at 0 if the new
    // request is refused.
    release(id);
    // The kind is fixed when the assertion is created, which is why setKeepDisplayOn() has to hold
    // again.
    const auto kind = m_keepDisplayOn ? platform::PowerAssertionKind::displayAndSystem
                                      : platform::PowerAssertionKind::systemOnly;
    const platform::PowerAssertionResult made =
        platform::service<platform::PowerAssertions>().create(kind, name);
    if (made.id == 0) {
        // One line per refusal streak: the poll retries every 15 seconds.
        if (failure != made.error)
            platform::service<platform::Log>().error(
                kLogCategory, QString("não foi possível criar a asserção de energia (%1)").arg(made.error));
        // Remembering the code keeps an identical refusal out of the log next time; a different
        // code is logged again.
        failure = made.error;
        return false;
    }
    id = made.id;
    failure.reset();
    return true;
}

// An id of 0 means nothing is held, so a repeated call on the same slot does nothing.
void AwakeModel::release(std::uint32_t& id) {
    if (id != 0)
        platform::service<platform::PowerAssertions>().release(id);
    id = 0;
}

// A refusal clears the whole hand state, tick timer included, even if a period was running.
// Reporting is left to the caller.
bool AwakeModel::holdManual() {
    if (hold(m_assertionID, m_manualFailure, manualName()))
        return true;
    m_timer.release();
    m_isActive = false;
    m_endsAt.reset();
    return false;
}

bool AwakeModel::holdAutomatic() {
    if (hold(m_autoAssertionID, m_autoFailure, automaticName()))
        return true;
    // With the reasons empty, the next evaluation sees them appear anew and asks for the assertion
    // again.
    m_autoReasons.clear();
    return false;
}

void AwakeModel::report() {
    emit changed();
    if (onChange)
        onChange();
}

// --- the hand state ---

void AwakeModel::activate(std::optional<int> minutes) {
    // The clock is read before the end is derived from it, so the full period shows at once:
    // activate(30) at 14:00:00 ends at 14:30:00 with 1800 seconds remaining.
    m_now = scheduler().now();
    if (!holdManual()) {
        report();
        return;
    }
    m_endsAt = minutes ? std::optional(m_now.addSecs(qint64(*minutes) * 60)) : std::nullopt;
    m_isActive = true;
    m_timer = scheduler().every(
        kTick, [this] { tick(); }, kTickTolerance);
    report();
}

void AwakeModel::tick() {
    m_now = scheduler().now();
    if (m_endsAt && *m_endsAt <= m_now) {
        deactivate();
        return;
    }
    report();
}

void AwakeModel::deactivate() {
    release(m_assertionID);
    m_timer.release();
    m_isActive = false;
    m_endsAt.reset();
    // Switching off also forgets a refusal, so the status line stops telling of it.
    m_manualFailure.reset();
    report();
}

void AwakeModel::extend(int minutes) {
    if (!m_isActive) {
        activate(minutes);
        return;
    }
    if (m_endsAt) {
        const QDateTime current = scheduler().now();
        // Counts from the later of the end and the present. With an end at 14:30, 15 more minutes
        // asked for at 14:10 give 14:45; asked for at 14:31, before a tick has ended the period,
        // they give 14:46.
        const QDateTime base = current >= *m_endsAt ? current : *m_endsAt;
        m_endsAt = base.addSecs(qint64(minutes) * 60);
    }
    report();
}

std::optional<double> AwakeModel::remaining() const {
    if (!m_endsAt)
        return std::nullopt;
    // Milliseconds keep the fraction, so 90500 ms give 90.5 seconds. An end before m_now gives 0,
    // not a negative time.
    return std::max(0.0, m_now.msecsTo(*m_endsAt) / 1000.0);
}

std::optional<QString> AwakeModel::remainingShort() const {
    const auto left = remaining();
    if (!left)
        return std::nullopt;
    return remainingShortText(*left);
}

// The hand state is described first, then the automatic reasons, and a refusal only when neither
// holds. An automatic refusal therefore stays out of sight while the hand state is on.
QString AwakeModel::statusLine() const {
    const QString base =
        m_keepDisplayOn ? "Computador e tela acordados" : "Computador acordado (a tela pode apagar)";
    if (m_isActive && !m_endsAt)
        return base + " até você desligar";
    if (m_isActive) {
        const QString time = QLocale().toString(m_endsAt->toLocalTime().time(), QLocale::ShortFormat);
        return base + " até " + time + " (faltam " + remainingShort().value_or(QString()) + ")";
    }
    if (!m_autoReasons.isEmpty())
        return base + ": " + m_autoReasons.join(", ");
    if (const auto failure = assertionFailure())
        return QString("Não foi possível manter o computador acordado (erro %1)").arg(*failure);
    return "O computador dorme normalmente";
}

// --- settings ---

void AwakeModel::setKeepDisplayOn(bool on) {
    const bool differs = on != m_keepDisplayOn;
    m_keepDisplayOn = on;
    writeFlag(kKeepDisplayOn, on);
    // The assertion type follows the setting at once.
    bool refused = false;
    if (m_isActive)
        refused = !holdManual();
    // holdAutomatic() stands left of the || so that it runs even when the hand assertion was
    // already refused; the other way round it would be skipped.
    if (!m_autoReasons.isEmpty())
        refused = !holdAutomatic() || refused;
    // A refusal alters the awake state itself, so it goes through report() and reaches onChange
    // too.
    if (refused)
        report();
    else if (differs)
        emit changed();
}

void AwakeModel::setShowsMenuBarIcon(bool shows) {
    m_showsMenuBarIcon = shows;
    writeFlag(kShowsMenuBarIcon, shows);
    report();
}

void AwakeModel::setShowsRemainingTime(bool shows) {
    m_showsRemainingTime = shows;
    writeFlag(kShowsRemainingTime, shows);
    report();
}

void AwakeModel::setActivateOnLaunch(bool on) {
    const bool differs = on != m_activateOnLaunch;
    m_activateOnLaunch = on;
    writeFlag(kActivateOnLaunch, on);
    if (differs)
        emit changed();
}

void AwakeModel::setAutoApps(std::vector<AutoApp> apps) {
    const bool differs = apps != m_autoApps;
    m_autoApps = std::move(apps);
    m_defaults->set(kAutoApps, encodeAutoApps(m_autoApps));
    if (differs)
        emit changed();
    // Both calls are needed when the last trigger goes: armPoll() stops the timer, and the
    // evaluation then finds no reason and releases the assertion.
    armPoll();
    evaluateAutomation();
}

// `trigger` refers to the member itself, so the old value must be compared before it is
// overwritten.
void AwakeModel::setTrigger(bool& trigger, const QString& key, bool on) {
    const bool differs = on != trigger;
    trigger = on;
    writeFlag(key, on);
    if (differs)
        emit changed();
    armPoll();
    evaluateAutomation();
}

void AwakeModel::setAutoOnPower(bool on) {
    setTrigger(m_autoOnPower, kAutoOnPower, on);
}

void AwakeModel::setAutoWithExternalDisplay(bool on) {
    setTrigger(m_autoWithExternalDisplay, kAutoWithExternalDisplay, on);
}

void AwakeModel::addAutoApp(const QString& appPath) {
    auto& workspace = platform::service<platform::Workspace>();
    const auto identity = workspace.applicationIdentity(appPath);
    if (!identity || identity->isEmpty())
        return;
    if (std::any_of(m_autoApps.begin(), m_autoApps.end(),
                    [&](const AutoApp& app) { return app.bundleID == *identity; }))
        return;
    QString name = workspace.displayName(appPath).value_or(*identity);
    name.remove(".app");
    // The change is made on a copy, because setAutoApps() compares the new list with m_autoApps to
    // decide whether to emit changed().
    std::vector<AutoApp> apps = m_autoApps;
    apps.push_back({*identity, name});
    setAutoApps(std::move(apps));
}

void AwakeModel::removeAutoApp(const QString& bundleID) {
    std::vector<AutoApp> apps = m_autoApps;
    std::erase_if(apps, [&](const AutoApp& app) { return app.bundleID == bundleID; });
    setAutoApps(std::move(apps));
}

// --- automation ---

bool AwakeModel::onACPower() {
    return platform::service<platform::PowerSource>().current() == platform::PowerSourceKind::mains;
}

bool AwakeModel::hasExternalDisplay() {
    const auto screens = platform::service<platform::Screens>().screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const platform::Screen& screen) { return !screen.builtIn; });
}

bool AwakeModel::hasTriggers() const {
    return !m_autoApps.empty() || m_autoOnPower || m_autoWithExternalDisplay;
}

void AwakeModel::armPoll() {
    if (!m_automationRunning || !hasTriggers()) {
        m_automationTimer.release();
        return;
    }
    // A timer already running is left alone, so changing a setting does not restart its interval.
    if (!m_automationTimer.isActive())
        m_automationTimer = scheduler().every(
            kPoll, [this] { evaluateAutomation(); }, kPollTolerance);
}

void AwakeModel::startAutomation() {
    // Dropping the earlier handles first keeps a second call from piling up observers.
    m_automationObservers.clear();
    m_automationTimer.release();
    // Set before the two calls below, since armPoll() and evaluateAutomation() both do nothing
    // useful while it is false.
    m_automationRunning = true;
    auto evaluate = [this] { evaluateAutomation(); };
    m_automationObservers.push_back(
        platform::service<platform::Workspace>().observeLaunchesAndQuits(evaluate));
    m_automationObservers.push_back(platform::service<platform::Screens>().observeChanges(evaluate));
    m_automationObservers.push_back(platform::service<platform::PowerSource>().observeChanges(evaluate));
    armPoll();
    evaluateAutomation();
}

void AwakeModel::stopAutomation() {
    m_automationObservers.clear();
    m_automationRunning = false;
    m_automationTimer.release();
    release(m_autoAssertionID);
    // Read before the reset, so that a stop which only clears a refusal is still reported.
    const bool hadFailure = m_autoFailure.has_value();
    m_autoFailure.reset();
    if (!m_autoReasons.isEmpty() || hadFailure) {
        m_autoReasons.clear();
        report();
    }
}

void AwakeModel::evaluateAutomation() {
    if (!isAutomationRunning())
        return;
    // Reasons are gathered in a fixed order, applications as listed, then power, then display, so
    // an unchanged situation gives an equal list.
    QStringList reasons;
    for (const AutoApp& app : m_autoApps) {
        if (runsHere(app.bundleID))
            reasons << app.name + " aberto";
    }
    if (m_autoOnPower && onACPower())
        reasons << "na tomada";
    if (m_autoWithExternalDisplay && hasExternalDisplay())
        reasons << "com tela externa";

    if (reasons == m_autoReasons) {
        // A refusal is forgotten once no reason needs an assertion any more.
        if (reasons.isEmpty() && m_autoFailure) {
            m_autoFailure.reset();
            report();
        }
        return;
    }
    // An assertion is requested only on the step from no reason to some. Going from "na tomada" to
    // "na tomada" plus "com tela externa" keeps the one held and just reports the new text.
    const bool wasEmpty = m_autoReasons.isEmpty();
    m_autoReasons = reasons;
    if (reasons.isEmpty()) {
        release(m_autoAssertionID);
        m_autoFailure.reset();
    } else if (wasEmpty) {
        // Saved because hold() overwrites the code; comparing the two tells a repeated refusal
        // from a new one.
        const std::optional<int> failedBefore = m_autoFailure;
        if (!holdAutomatic() && failedBefore == m_autoFailure)
            return; // refused again, as at the last check: nothing to show anew
    }
    report();
}

} // namespace orbel::awake
