#pragma once

#include "Handle.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace orbel::platform {

// One element of another application's user interface, as its accessibility tree describes it.
// Every read asks the application again and may come back empty when it does not answer.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;

    // The element's role in the toolkit's own words ("push button"); empty when unknown.
    virtual QString role() const = 0;
    // The role in the user's language; empty when the application gives none.
    virtual QString roleDescription() const = 0;
    // Whether the element is one of its application's top-level windows.
    virtual bool isWindow() const = 0;
    // Screen space; nullopt when the element reports no position or size.
    virtual std::optional<QRectF> frame() const = 0;
    // The enclosing element; null at the top of the application's tree.
    virtual std::unique_ptr<AccessibleElement> parent() const = 0;
};

// What has the keyboard focus in an application, as far as hiding typed text goes. A terminal
// tells nothing of a prompt in it that hides what is typed.
enum class FocusedElementKind { ordinary, password, terminal, unknown };

// The accessibility trees of other applications, for pointing at their controls.
class AccessibilityTree {
public:
    virtual ~AccessibilityTree() = default;

    // The innermost element of that application at the point (screen space); null when it has
    // none there, has no tree, or does not answer. Each request to the application waits at
    // most `timeout`.
    virtual std::unique_ptr<AccessibleElement> elementAt(qint64 pid, const QPointF& point,
                                                         std::chrono::milliseconds timeout) = 0;

    // Whether the element with the keyboard focus in that application is a password field or a
    // terminal; a terminal also when the application has no tree but runs a terminal of its own;
    // otherwise unknown when it has no tree, does not answer or shows no focused element.
    virtual FocusedElementKind focusedElementKind(qint64 pid) = 0;

    // Keeps the desktop's accessibility on while the handle lives, as a screen reader does, so
    // that programs which build their tree only then (Qt's, also those already running) tell
    // where their password fields are. When the last handle goes it is switched back off, if it
    // was off before the first.
    virtual Handle keepTreesExposed() = 0;
};

} // namespace orbel::platform
