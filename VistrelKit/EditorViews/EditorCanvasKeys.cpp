// The canvas's keys: tool letters and colour digits, then delete, escape, return and the arrows,
// by the key's macOS code as the platform's keyboard layout gives it.
#include "EditorCanvas.h"

#include "AnnotationTextView.h"

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"

#include "Platform/KeyCodes.h"
#include "Platform/KeyEvent.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/ModifierFlags.h"
#include "Platform/Services.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace orbel::vistrel {
namespace {

constexpr double kNudge = 1;
constexpr double kShiftNudge = 10;

} // namespace

void EditorCanvas::keyPressEvent(QKeyEvent* event) {
    if (m_editingID && m_textView) {
        // While a text is typed no key is a canvas command: one that reached the canvas (the
        // field had lost the keyboard) is handed to the field, one the field left alone goes on.
        if (m_forwardingKey)
            return QWidget::keyPressEvent(event);
        m_forwardingKey = true;
        m_textView->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_textView, event);
        m_forwardingKey = false;
        event->accept();
        return;
    }
    const auto key = platform::service<platform::KeyboardLayout>().keyEvent(*event);
    if (!key || !handleKey(*key))
        return QWidget::keyPressEvent(event);
    event->accept();
    update();
}

bool EditorCanvas::handleKey(const platform::KeyEvent& key) {
    using namespace platform;
    constexpr ModifierFlags commandKeys =
        ModifierFlag::control | ModifierFlag::option | ModifierFlag::command;
    if ((key.modifiers & commandKeys) == 0) {
        // What the key types without modifiers, so Shift does not turn "1" into "!".
        const QString typed =
            service<KeyboardLayout>().character(key.keyCode).value_or(key.characters).toLower();
        if (!typed.isEmpty()) {
            const QChar first = typed.front();
            if (const auto tool = toolForKey(first); tool && (*tool != EditorTool::crop || m_allowsCrop)) {
                m_model->setTool(*tool);
                return true;
            }
            const int digit = first.digitValue();
            if (digit >= 1 && digit <= static_cast<int>(RGBA::palette().size())) {
                m_model->setColor(RGBA::palette()[digit - 1]);
                return true;
            }
        }
    }
    const double step = (key.modifiers & ModifierFlag::shift) ? kShiftNudge : kNudge;
    switch (key.keyCode) {
    case KeyCode::deleteBackward:
    case KeyCode::deleteForward:
        m_model->deleteSelected();
        return true;
    case KeyCode::escape:
        if (m_model->pendingCrop())
            m_model->setPendingCrop(std::nullopt);
        else if (m_model->tool() == EditorTool::crop)
            m_model->setTool(EditorTool::arrow);
        else
            m_model->select(std::nullopt);
        return true;
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
        if (m_model->tool() == EditorTool::crop) {
            m_model->applyCrop();
            m_model->setTool(EditorTool::arrow);
        }
        return true;
    case KeyCode::leftArrow:
        nudge(-step, 0);
        return true;
    case KeyCode::rightArrow:
        nudge(step, 0);
        return true;
    case KeyCode::downArrow:
        nudge(0, step);
        return true;
    case KeyCode::upArrow:
        nudge(0, -step);
        return true;
    default:
        return false;
    }
}

// One undo step per press; the crop never moves by key.
void EditorCanvas::nudge(double dx, double dy) {
    const auto& id = m_model->selectedID();
    if (!id)
        return;
    const QPointF d(dx, dy);
    m_model->perform([&](EditDocument& document) {
        for (Annotation& a : document.annotations) {
            if (a.id == *id) {
                a.start += d;
                a.end += d;
                return;
            }
        }
    });
}

} // namespace orbel::vistrel
