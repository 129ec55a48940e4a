/*
 * Lets a selection be annotated in place, over the frozen display. open() cuts the selected pixels
 * into a capture item and model, and the constructor lays a canvas and toolbar over the host. An
 * application-wide event filter then sends keys and right clicks to handleEditingKey() or the
 * cancel action. Finishing and cancelling only call the caller's actions; close() is what takes
 * the editor down.
 */
#include "InlineEditing.h"

#include "FrozenDisplay.h"
#include "OverlayGeometry.h"

#include "Platform/KeyCodes.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/ModifierFlags.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/InlineToolbar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace orbel::vistrel {

namespace {
// Thinner selections are not worth editing.
constexpr double kMinimumEditedSide = 2;

// What Command does with a letter while a text annotation is being typed.
bool commandInText(QPlainTextEdit& text, const QString& letter, bool shift) {
    // Returning true consumes the key even if the command changed nothing; other letters go on to
    // the focused widget.
    if (letter == "c")
        text.copy();
    else if (letter == "v")
        text.paste();
    else if (letter == "x")
        text.cut();
    else if (letter == "a")
        text.selectAll();
    else if (letter == "z")
        shift ? text.redo() : text.undo();
    else
        return false;
    return true;
}
} // namespace

QPointer<InlineEditing> InlineEditing::open(QWidget& host, const FrozenDisplay& display, const QRectF& rect,
                                            const std::optional<QString>& sourceName, AppSettings& settings,
                                            Actions actions) {
    const auto pixels = overlaygeometry::pixelRect(rect, display.pixelScale, display.image.size());
    if (!pixels)
        return nullptr;
    const double scale = display.pixelScale;
    // Back from whole pixels to points, so that the canvas lies over exactly the pixels it was cut
    // from. At scale 2, pixels starting at 21 and 40 wide become 10.5 and 20 points.
    const QRectF aligned(pixels->x() / scale, pixels->y() / scale, pixels->width() / scale,
                         pixels->height() / scale);
    if (aligned.width() < kMinimumEditedSide || aligned.height() < kMinimumEditedSide)
        return nullptr;
    QImage image = display.image.copy(*pixels).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    // The item's scale is at least 1, while the rectangle above keeps the display's real scale.
    auto item = std::make_shared<CaptureItem>(std::move(image), std::max(scale, 1.0), sourceName);
    auto model = std::make_shared<EditorModel>(std::move(item), settings);
    // The host owns the editor as its QObject parent; the returned pointer turns null once either
    // close() or the host has deleted it.
    return new InlineEditing(host, aligned, std::move(model), std::move(actions));
}

InlineEditing::InlineEditing(QWidget& host, const QRectF& rect, std::shared_ptr<EditorModel> model,
                             Actions actions)
    : QObject(&host), m_host(&host), m_rect(rect), m_model(std::move(model)), m_actions(std::move(actions)) {
    m_canvas = new EditorCanvas(m_model, &host);
    // The selection already fixed the picture's bounds.
    m_canvas->setAllowsCrop(false);
    m_canvas->move(m_rect.topLeft().toPoint());
    // The canvas follows every change of the document, tool and selection in size itself.
    m_canvas->resizeToContent();
    m_canvas->show();

    // The toolbar is a child of the host, not of this object, so its callbacks check that the
    // editor still exists.
    QPointer<InlineEditing> self(this);
    const auto finishing = [self](InlineAction action) {
        return [self, action] {
            if (self)
                self->finish(action);
        };
    };
    InlineToolbar::Actions toolbarActions{
        .onUndo =
            [self] {
                if (self && self->m_canvas)
                    self->m_canvas->undo();
            },
        .onCopy = finishing(InlineAction::copy),
        .onSave = finishing(InlineAction::save),
        .onEditor = finishing(InlineAction::editor),
        .onCancel =
            [self] {
                if (self)
                    self->m_actions.cancel();
            },
    };
    const auto& palette = RGBA::palette();
    m_toolbar = new InlineToolbar(*m_model, std::move(toolbarActions), InlineToolbar::inPlaceTools(),
                                  std::vector<RGBA>(palette.begin(), palette.end()), &host);
    // The toolbar refers to the model; it lives as long as the toolbar does.
    connect(m_toolbar, &QObject::destroyed, [keep = m_model] {});
    m_toolbar->show();
    m_toolbar->adjustSize();
    // Needs the size settled by adjustSize(); eventFilter() repeats it whenever the toolbar is
    // resized.
    placeToolbar();

    m_canvas->setFocus(Qt::OtherFocusReason);
    // Installed last, so the filter only sees events once canvas and toolbar are in place.
    QCoreApplication::instance()->installEventFilter(this);
}

void InlineEditing::placeToolbar() {
    const QPointF origin =
        overlaygeometry::toolbarOrigin(QSizeF(m_toolbar->size()), m_rect, QSizeF(m_host->size()));
    m_toolbar->move(origin.toPoint());
}

EditorCanvas* InlineEditing::canvas() const {
    return m_canvas;
}

InlineToolbar* InlineEditing::toolbar() const {
    return m_toolbar;
}

bool InlineEditing::hasAnnotations() const {
    return !m_model->item().document().annotations.isEmpty();
}

void InlineEditing::finish(InlineAction action) {
    // Typing ends before the action runs, so that the caller does not receive a capture with a
    // text still being edited.
    if (m_canvas)
        m_canvas->endTextEditing();
    m_actions.finish(action);
}

// Returns true when the key is used up. Command shortcuts are tried first, then an open text field
// takes the remaining keys, and only without one do Return and Escape act on the whole selection.
bool InlineEditing::handleEditingKey(const QKeyEvent& event) {
    const auto& layout = platform::service<platform::KeyboardLayout>();
    const auto key = layout.keyEvent(event);
    if (!key || !m_canvas)
        return false;
    // A focused plain text editor in this window means that a text annotation is being typed.
    auto* text = qobject_cast<QPlainTextEdit*>(m_canvas->window()->focusWidget());
    const auto modifiers = platform::inAppModifiers(key->modifiers);
    const bool command = modifiers & platform::ModifierFlag::command;
    const bool shift = modifiers & platform::ModifierFlag::shift;
    if (command) {
        // The layout's character for the key comes first, the event's own text second. Lower case
        // lets Shift+Command+Z match "z" and redo.
        const QString letter = layout.character(key->keyCode).value_or(key->characters).toLower();
        // While typing, Command+C copies text instead of finishing the capture, and Command+S or
        // Command+E is left to the text field.
        if (text)
            return commandInText(*text, letter, shift);
        if (letter == "z")
            shift ? m_canvas->redo() : m_canvas->undo();
        else if (letter == "c")
            finish(InlineAction::copy);
        else if (letter == "s")
            finish(InlineAction::save);
        else if (letter == "e")
            finish(InlineAction::editor);
        else
            return false;
        return true;
    }
    // Return and Escape belong to the text field here; handling them would finish or cancel the
    // selection in the middle of typing.
    if (text)
        return false;
    switch (key->keyCode) {
    case platform::KeyCode::returnKey:
    case platform::KeyCode::keypadEnter:
        finish(InlineAction::copy);
        return true;
    case platform::KeyCode::escape:
        m_actions.cancel();
        return true;
    default:
        return false;
    }
}

bool InlineEditing::belongsToHost(QObject* object) const {
    // The application filter sees events for every object, so the widget check must precede the
    // cast. Comparing windows also accepts the host's siblings and children.
    return object->isWidgetType() && m_host && static_cast<QWidget*>(object)->window() == m_host->window();
}

// Every key and right click in the overlay window comes here first, whichever of its widgets has
// the focus or is under the pointer.
bool InlineEditing::eventFilter(QObject* watched, QEvent* event) {
    // Its buttons settle their size once polished on the screen; the toolbar keeps its place.
    if (event->type() == QEvent::Resize && watched == m_toolbar)
        placeToolbar();
    if (event->type() == QEvent::KeyPress && belongsToHost(watched))
        return handleEditingKey(static_cast<QKeyEvent&>(*event));
    if (event->type() == QEvent::MouseButtonPress && belongsToHost(watched) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // A right click cancels even over the canvas or toolbar, and is consumed so that neither
        // reacts to it.
        m_actions.cancel();
        return true;
    }
    return false;
}

void InlineEditing::close(bool endTyping) {
    // Removed at once, because deleteLater() keeps this object alive until the event loop runs and
    // keys would still reach it.
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_canvas) {
        // Without endTyping, the canvas is discarded with no call to end the text being typed.
        if (endTyping)
            m_canvas->endTextEditing();
        m_canvas->hide();
        // Closing may come from one of the editor's own buttons or keys.
        m_canvas->deleteLater();
    }
    if (m_toolbar) {
        // Hidden now, so that it leaves the screen before its deferred deletion; destroying it
        // also releases the model reference held by its destroyed connection.
        m_toolbar->hide();
        m_toolbar->deleteLater();
    }
    // Deferred because the call may come from this object's own eventFilter() or finish(), which
    // must still return.
    deleteLater();
}

} // namespace orbel::vistrel
