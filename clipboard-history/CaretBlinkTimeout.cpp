/*
 * Watches one line edit and sets the application's caret flash time to zero after a quiet spell.
 * Keys, clicks, focus and text changes lead to restart, which resumes blinking and schedules stop;
 * losing focus or hiding only resumes it. The period taken away is kept in m_heldFlashTime until
 * resume puts it back.
 */
#include "CaretBlinkTimeout.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

#include <chrono>

namespace orbel::ambrix {

namespace {
using namespace std::chrono_literals;

// As long as GTK lets a caret blink after the last key.
constexpr std::chrono::seconds kBlinkFor = 10s;
} // namespace

CaretBlinkTimeout::CaretBlinkTimeout(QLineEdit& field) : QObject(&field) {
    field.installEventFilter(this);
    // Covers text set by the program, which sends no key event.
    connect(&field, &QLineEdit::textChanged, this, [this, &field] {
        if (field.hasFocus())
            restart();
    });
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    resume();
}

bool CaretBlinkTimeout::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        restart();
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        m_stop.release();
        resume();
        break;
    default:
        break;
    }
    // The field must still receive the event, so it is never filtered out.
    return false;
}

void CaretBlinkTimeout::restart() {
    resume();
    m_stop = platform::service<platform::Scheduler>().after(kBlinkFor, [this] { stop(); });
}

void CaretBlinkTimeout::resume() {
    if (m_heldFlashTime > 0)
        QGuiApplication::styleHints()->setCursorFlashTime(std::exchange(m_heldFlashTime, 0));
}

void CaretBlinkTimeout::stop() {
    QStyleHints* hints = QGuiApplication::styleHints();
    // Reading the period again while it is held would replace, say, 1000 with 0 and lose it.
    if (m_heldFlashTime > 0 || hints->cursorFlashTime() <= 0)
        return;
    m_heldFlashTime = hints->cursorFlashTime();
    // With no period the field keeps its caret drawn and sets no timer.
    hints->setCursorFlashTime(0);
}

} // namespace orbel::ambrix
