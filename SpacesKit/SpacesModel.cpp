/*
 * Loads the tool's settings once, stores each change and, while the tool runs, pushes the whole
 * set into the switcher. State of the switcher and the platform is copied into fields for the
 * views, and those copies are only as fresh as the last refreshState(); a switch by itself updates
 * just the counter. Setters and copies go through assign(), which emits changed, as does the
 * switch callback. The self-test makes one real switch, then polls the Space index from a timer
 * until it moves or time runs out.
 */
#include "SpacesModel.h"

#include "SpacesInfo.h"
#include "SpacesSystemState.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/OrbelToast.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Spaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbel::spaces {

namespace {

constexpr char kKeyboard[] = "keyboard";
constexpr char kTrackpad[] = "trackpad";
constexpr char kFollow[] = "follow";
constexpr char kInvertDirection[] = "invertDirection";
constexpr char kSwitchCount[] = "switchCount";
constexpr char kTestLogCategory[] = "Espaços (teste)";
constexpr double kTestTickSeconds = 0.005;
constexpr double kTestGiveUpSeconds = 1.0;
constexpr double kTestToastSeconds = 3.0;

const QString kUnreadable = QStringLiteral("Não deu para ler as áreas de trabalho desta tela.");

// A boolean stored as anything else counts as not stored.
bool loadBool(const platform::PreferenceSuite& suite, const QString& key) {
    // The fallback is true, matching the initial values of m_keyboard and m_follow. The touchpad
    // and direction settings are read without this helper, so they don't get that default.
    return suite.isBool(key) ? suite.boolValue(key) : true;
}

} // namespace

SpacesModel::SpacesModel(AppContext& context, QObject* parent)
    : QObject(parent), m_switcher(context.model<SpaceSwitcher>()), m_toast(context.toast()),
      m_defaults(context.defaults(kToolId)) {
    // Only part of the state is copied here. The position, the active taps, the refused shortcuts
    // and the stats keep their initial values until the first refreshState().
    m_accessibilityGranted = accessibilityTrusted();
    m_gesturesAvailable = platform::service<platform::Spaces>().gesturesAvailable();
    m_knowsOverview = platform::service<platform::Spaces>().knowsOverview();
    m_directionMatters = platform::service<platform::Spaces>().switchesByGesture();
    m_shortcuts = m_switcher.shortcuts;
    m_desktop = m_switcher.desktop;
    m_keyboard = loadBool(*m_defaults, kKeyboard);
    m_trackpad = m_defaults->boolValue(kTrackpad);
    m_follow = loadBool(*m_defaults, kFollow);
    m_invertDirection = m_defaults->boolValue(kInvertDirection);
    // A negative stored count starts again at 0.
    m_switchCount = std::max<qint64>(0, m_defaults->integer(kSwitchCount));
    // The switcher holds a single callback, so this assignment replaces an earlier one. The
    // switcher can outlive the model, hence the weak pointer: once m_alive is gone the callback
    // returns before it touches this.
    m_switcher.onSwitch = [alive = std::weak_ptr<bool>(m_alive), this] {
        if (alive.expired())
            return;
        // Counted even when the total is at its maximum, so the next health check still writes the
        // value.
        ++m_unsavedCount;
        // A counter read from the settings file may stand at the very top already.
        if (m_switchCount < std::numeric_limits<qint64>::max())
            ++m_switchCount;
        emit changed();
    };
}

SpacesModel::~SpacesModel() {
    *m_alive = false;
}

// Emits once per field that differs. A refreshState() can therefore emit up to twelve times, and a
// listener called midway sees some fields new and others still old.
template <typename T> void SpacesModel::assign(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

// Listeners of changed run inside assign(), before the value is written to the suite and before
// the switcher has it. The write happens even for an equal value, and while the tool isn't running
// it is all that happens beyond the field itself.
void SpacesModel::storeSetting(bool& field, bool value, const char* key) {
    assign(field, value);
    m_defaults->set(key, value);
    if (m_running)
        applyToSwitcher();
}

void SpacesModel::setKeyboard(bool on) {
    storeSetting(m_keyboard, on, kKeyboard);
}

void SpacesModel::setTrackpad(bool on) {
    storeSetting(m_trackpad, on, kTrackpad);
}

void SpacesModel::setFollow(bool on) {
    storeSetting(m_follow, on, kFollow);
}

void SpacesModel::setInvertDirection(bool on) {
    storeSetting(m_invertDirection, on, kInvertDirection);
}

void SpacesModel::applyToSwitcher() {
    // The desktop's keys are read first so that sync() decides on current ones: whether the
    // desktop slides determines whether its keys are left to it.
    m_switcher.readSystemShortcuts();
    m_switcher.keyboardEnabled = m_keyboard;
    m_switcher.sync();
    m_switcher.trackpadEnabled = m_trackpad;
    m_switcher.sync();
    m_switcher.followEnabled = m_follow;
    m_switcher.syncFollow();
    // No sync() follows, as this flag alters how a gesture is encoded and not which taps should
    // exist.
    m_switcher.invertDirection = m_invertDirection;
    refreshState();
}

// Copies what the switcher last found without asking it to look again; callers that need fresh
// shortcuts call readSystemShortcuts() beforehand.
void SpacesModel::refreshState() {
    assign(m_accessibilityGranted, accessibilityTrusted());
    assign(m_shortcuts, m_switcher.shortcuts);
    assign(m_desktop, m_switcher.desktop);
    assign(m_keyboardActive, m_switcher.hasKeyTap());
    assign(m_trackpadActive, m_switcher.hasGestureTap());
    assign(m_gesturesAvailable, platform::service<platform::Spaces>().gesturesAvailable());
    assign(m_knowsOverview, platform::service<platform::Spaces>().knowsOverview());
    assign(m_directionMatters, platform::service<platform::Spaces>().switchesByGesture());
    assign(m_refusedShortcuts, m_switcher.refusedShortcuts());
    assign(m_tapTimeouts, m_switcher.tapTimeouts());
    assign(m_stats, m_switcher.stats());
    assign(m_position, spacelayout::summary());
}

void SpacesModel::healthCheck() {
    m_switcher.readSystemShortcuts();
    m_switcher.revive();
    refreshState();
    // Switches are saved in batches here, not one by one, so those made since the last save exist
    // only in memory until this or saveSwitchCount() runs.
    if (m_unsavedCount >= 1)
        saveSwitchCount();
}

void SpacesModel::saveSwitchCount() {
    m_defaults->set(kSwitchCount, qint64(m_switchCount));
    m_unsavedCount = 0;
}

void SpacesModel::test(bool right) {
    // Ends a measurement still under way, so that its ticks can't report on the switch about to be
    // made.
    m_testTimer = {};
    // The starting index must be read before the switch, since the ticks detect arrival by
    // comparing with it.
    const auto display = spacelayout::displayUnderCursor();
    const auto start = display ? spacelayout::currentIndex(*display) : std::nullopt;
    if (!start) {
        // T is deduced from both arguments of assign(), so the text has to be wrapped as an
        // optional first.
        assign(m_testResult, std::optional<QString>(kUnreadable));
        return;
    }
    switch (m_switcher.switchSpace(right)) {
    case SpaceSwitcher::Outcome::edge:
        assign(m_testResult, std::optional<QString>(QString("Já está na %1 área de trabalho: teste para o outro lado.")
                                                        .arg(right ? "última" : "primeira")));
        return;
    case SpaceSwitcher::Outcome::unknownLayout:
        assign(m_testResult, std::optional<QString>(kUnreadable));
        return;
    case SpaceSwitcher::Outcome::switched:
        break;
    }
    auto& scheduler = platform::service<platform::Scheduler>();
    const double startTime = scheduler.uptime();
    assign(m_testResult, std::optional<QString>("Medindo…"));
    // Indexes are 0-based: from 1, a step right expects 2 and a step left expects 0. The edge
    // outcome has already returned, so the target exists.
    const int expected = right ? *start + 1 : *start - 1;
    m_testTimer =
        scheduler.every(platform::Duration(kTestTickSeconds),
                        [alive = std::weak_ptr<bool>(m_alive), this, start = *start, expected, startTime] {
                            if (!alive.expired())
                                testTick(start, expected, startTime);
                        });
}

void SpacesModel::testTick(int start, int expected, double startTime) {
    const double elapsed = platform::service<platform::Scheduler>().uptime() - startTime;
    const auto display = spacelayout::displayUnderCursor();
    const auto reached = display ? spacelayout::currentIndex(*display) : std::nullopt;
    // Arrival is checked before the time limit, so a change first seen by a late tick still
    // counts. An unreadable layout isn't a failure here; polling goes on until the limit.
    if (reached && *reached != start) {
        finishTest(
            testMessage(start, expected, *reached, static_cast<long long>(std::trunc(elapsed * 1000))));
        return;
    }
    if (elapsed > kTestGiveUpSeconds)
        finishTest("A área de trabalho não mudou em 1 s: o gerenciador de janelas recusou a troca.");
}

// Adds 1 to each index for display. Start 1, expected 2 and reached 2 after 40 ms gives "2 → 3 em
// 40 ms"; reached 0 instead names Space 1 in place of 3 and suggests inverting the direction.
QString SpacesModel::testMessage(int start, int expected, int reached, long long milliseconds) {
    if (reached != expected)
        return QString(
                   "Foi para a área de trabalho %1 em vez da %2: sentido trocado. Ligue \"Inverter o sentido\" abaixo.")
            .arg(reached + 1)
            .arg(expected + 1);
    QString message = QString("Área de trabalho %1 → %2 em %3 ms").arg(start + 1).arg(expected + 1).arg(milliseconds);
    // The milliseconds arrive truncated and the comparison is strict, so 150.9 ms counts as 150
    // and isn't called slow, while 151 is.
    if (milliseconds > kSlowMilliseconds)
        message += " (devagar: parece ter animado)";
    return message;
}

void SpacesModel::finishTest(const QString& message) {
    // Dropping the handle stops the repeating timer, so a test reports once.
    m_testTimer = {};
    assign(m_testResult, std::optional<QString>(message));
    platform::service<platform::Log>().info(kTestLogCategory, m_testResult.value_or(QString()));
    // The settings window stayed on the Space the test left; the toast shows on every one.
    m_toast.show(message, "stopwatch", std::nullopt, kTestToastSeconds);
    // Brings the position and stats up to date with the switch just measured.
    refreshState();
}

} // namespace orbel::spaces
