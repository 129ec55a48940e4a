/*
 * Reads displays, screens and windows from the platform services and applies small rules to what
 * came back. The display under the pointer is chosen first, its current Space is turned into a
 * position, and summary joins the two. For an application, its windows are sorted into two
 * classes, and each class can ask to stay, to follow or to leave the choice open. The overloads
 * that take their data as arguments hold the rules; the others gather the data for them.
 */
#include "SpaceLayout.h"

#include "Platform/Screens.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::spaces::spacelayout {

namespace {

platform::Spaces& spacesService() {
    return platform::service<platform::Spaces>();
}

// An empty UUID counts as no screen at all, so that displayUnder gives no answer among several
// displays instead of comparing with an empty text.
std::optional<QString> cursorDisplayUUID() {
    const auto screen = platform::service<platform::Screens>().screenUnderPointer();
    if (!screen || screen->uuid.isEmpty())
        return std::nullopt;
    return screen->uuid;
}

std::optional<QString> mainDisplayUUID() {
    const auto screens = platform::service<platform::Screens>().screens();
    if (screens.empty() || screens.front().uuid.isEmpty())
        return std::nullopt;
    return screens.front().uuid;
}

// An entry under the main display's fixed identifier carries no UUID of its own, so it is compared
// through the main screen's; when that is unknown, the entry matches nothing.
bool matches(const Display& display, const QString& cursorUUID, const std::optional<QString>& mainUUID) {
    if (display.identifier == platform::kMainDisplayIdentifier)
        return mainUUID && *mainUUID == cursorUUID;
    return display.identifier == cursorUUID;
}

// What one class of windows tells: reachable once a window is on screen or lies on several Spaces,
// and otherwise the single Spaces of its hidden windows, in listing order.
struct WindowClass {
    bool reachable = false;
    std::vector<std::uint64_t> candidates;
};

// stay ends the search without a switch, while none means that this class had nothing to say and
// the next one may decide.
enum class Verdict { stay, none, follow };
struct Decision {
    Verdict verdict = Verdict::none;
    std::uint64_t space = 0;
};

// With 3 and 7 showing, candidates 5 and 7 give stay, because 7 is already in view; candidates 5
// and 9 give follow with 5, the first listed.
Decision decide(const WindowClass& windows, const std::vector<std::uint64_t>& currentSpaces) {
    if (windows.reachable)
        return {Verdict::stay};
    if (windows.candidates.empty())
        return {Verdict::none};
    for (std::uint64_t candidate : windows.candidates) {
        if (std::ranges::find(currentSpaces, candidate) != currentSpaces.end())
            return {Verdict::stay};
    }
    return {Verdict::follow, windows.candidates.front()};
}

// Flips the vertical axis to compare the pointer with window bounds: on a first screen 900 high, a
// pointer at y 200 becomes 700. Without screens the height counts as 0.
QPointF pointerInTopLeftSpace() {
    auto& screens = platform::service<platform::Screens>();
    const QPointF pointer = screens.pointerLocation();
    const auto all = screens.screens();
    const double primaryHeight = all.empty() ? 0.0 : all.front().frame.height();
    return {pointer.x(), primaryHeight - pointer.y()};
}

// QRectF::contains also accepts the right and bottom edges; here a point on the border between two
// adjoining windows belongs to just one of them.
bool containsExcludingFarEdges(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top() &&
           point.y() < rect.top() + rect.height();
}

} // namespace

std::vector<Display> displays() {
    return spacesService().displays();
}

std::optional<int> currentIndex(const Display& display) {
    const auto it = std::ranges::find(display.spaces, display.current);
    if (it == display.spaces.end())
        return std::nullopt;
    return int(it - display.spaces.begin());
}

std::optional<Display> displayUnder(const std::vector<Display>& all, const std::optional<QString>& cursorUUID,
                                    const std::optional<QString>& mainUUID) {
    if (all.empty())
        return std::nullopt;
    if (all.size() == 1)
        return all.front();
    if (!cursorUUID)
        return std::nullopt;
    for (const Display& display : all) {
        if (matches(display, *cursorUUID, mainUUID))
            return display;
    }
    return std::nullopt;
}

std::optional<Display> displayUnderCursor() {
    const std::vector<Display> all = displays();
    // With one display or none the pointer cannot change the answer, so the screens are not asked.
    if (all.size() <= 1)
        return displayUnder(all, std::nullopt, std::nullopt);
    return displayUnder(all, cursorDisplayUUID(), mainDisplayUUID());
}

bool isUnderCursor(const Display& display) {
    if (displays().size() == 1)
        return true;
    const auto cursor = cursorDisplayUUID();
    return cursor && matches(display, *cursor, mainDisplayUUID());
}

std::optional<Position> summary() {
    const auto display = displayUnderCursor();
    if (!display)
        return std::nullopt;
    const auto index = currentIndex(*display);
    if (!index)
        return std::nullopt;
    return Position{*index + 1, int(display->spaces.size())};
}

std::optional<std::uint64_t> spaceToFollow(
    qint64 pid, const std::vector<platform::SpaceWindow>& windows,
    const std::vector<std::uint64_t>& currentSpaces,
    const std::function<std::optional<std::vector<std::uint64_t>>(platform::WindowId)>& spacesOfWindow) {
    WindowClass normal;
    WindowClass other;
    for (const platform::SpaceWindow& window : windows) {
        if (window.pid != pid)
            continue;
        // A window without a layer counts as layer 0. The other layers are consulted just when the
        // layer 0 windows yield none.
        WindowClass& windowClass = window.layer.value_or(0) == 0 ? normal : other;
        if (window.onScreen) {
            windowClass.reachable = true;
            continue;
        }
        const auto spaces = spacesOfWindow(window.number);
        if (!spaces)
            continue;
        // A window on two or more Spaces counts as reachable without asking which of them is
        // current; an empty list or a Space of 0 adds nothing.
        if (spaces->size() >= 2)
            windowClass.reachable = true;
        else if (spaces->size() == 1 && spaces->front() != 0)
            windowClass.candidates.push_back(spaces->front());
    }
    const Decision forNormal = decide(normal, currentSpaces);
    if (forNormal.verdict == Verdict::follow)
        return forNormal.space;
    if (forNormal.verdict == Verdict::stay)
        return std::nullopt;
    const Decision forOther = decide(other, currentSpaces);
    if (forOther.verdict == Verdict::follow)
        return forOther.space;
    return std::nullopt;
}

std::optional<std::uint64_t> spaceToFollow(qint64 pid) {
    auto& spaces = spacesService();
    const auto windows = spaces.windows(false);
    if (!windows)
        return std::nullopt;
    // The current Space of every display counts, so a window showing on a second display is not
    // followed.
    std::vector<std::uint64_t> currentSpaces;
    for (const Display& display : displays())
        currentSpaces.push_back(display.current);
    return spaceToFollow(pid, *windows, currentSpaces,
                         [&spaces](platform::WindowId window) { return spaces.spacesOfWindow(window); });
}

bool overviewIsOpen() {
    return spacesService().overviewIsOpen();
}

bool pointerInsideOnscreenWindow(qint64 pid) {
    const auto windows = spacesService().windows(true);
    if (!windows)
        return false;
    const QPointF pointer = pointerInTopLeftSpace();
    for (const platform::SpaceWindow& window : *windows) {
        if (window.pid != pid)
            continue;
        // A window with an unknown alpha still counts, but one with unknown bounds cannot contain
        // the pointer.
        if (window.alpha && *window.alpha <= 0)
            continue;
        if (window.bounds && containsExcludingFarEdges(*window.bounds, pointer))
            return true;
    }
    return false;
}

} // namespace orbel::spaces::spacelayout
