/*
 * Runs one editor window from creation to close. Menu actions reach EditorWindow and the view's
 * buttons reach the EditorCommands, and both end in the controller's methods, which pass the
 * capture to the owner's callbacks or adjust the canvas zoom. Typing is ended before copying,
 * saving or closing and when the window loses the keyboard. On close the current document is
 * compared with the one taken at the start, and the owner hears whether they differ.
 */
#include "EditorWindowController.h"

#include "AnnotationTextView.h"
#include "ColorPanelBridge.h"
#include "EditorCanvas.h"
#include "EditorView.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/MainMenu.h"
#include "OrbelCore/ScreenUnderMouse.h"
#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>

namespace orbel::vistrel {

namespace {

constexpr double kScreenShare = 0.85;
constexpr double kMinimumWindowWidth = 900;
constexpr double kMinimumWindowHeight = 560;
// Room around the capture for the toolbar, the bottom bar and a margin.
constexpr double kChromeWidth = 80;
constexpr double kChromeHeight = 170;
// The two factors cancel out, 1.25 × 0.8 = 1, so a step in and a step out undo each other.
constexpr double kZoomInFactor = 1.25;
constexpr double kZoomOutFactor = 0.8;
const QString kEditorTitle = QStringLiteral("Editar captura");

} // namespace

EditorWindow::EditorWindow(EditorWindowController& controller)
    : QWidget(nullptr, Qt::Window), m_controller(controller) {}

// Must list the same actions as perform(): one accepted here but not handled there would do
// nothing.
bool EditorWindow::canPerform(MenuAction action) const {
    switch (action) {
    case MenuAction::copy:
    case MenuAction::saveToFolder:
    case MenuAction::saveAs:
    case MenuAction::zoomIn:
    case MenuAction::zoomOut:
    case MenuAction::zoomToFit:
        return true;
    default:
        return false;
    }
}

void EditorWindow::perform(MenuAction action) {
    switch (action) {
    case MenuAction::copy:
        m_controller.copy();
        break;
    case MenuAction::saveToFolder:
        m_controller.saveToFolder();
        break;
    case MenuAction::saveAs:
        m_controller.saveAs();
        break;
    case MenuAction::zoomIn:
        m_controller.zoomIn();
        break;
    case MenuAction::zoomOut:
        m_controller.zoomOut();
        break;
    case MenuAction::zoomToFit:
        m_controller.zoomToFit();
        break;
    default:
        break;
    }
}

// The base class runs first, since it settles whether the event is accepted. A refused close
// leaves the window open, so the controller isn't told.
void EditorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        m_controller.windowWillClose();
}

// Qt sends ActivationChange both on gaining and on losing activation; the second test keeps the
// losses.
void EditorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_controller.windowDidResignKey();
}

// Members are initialised in the order of their declaration, not of this list. The document must
// be read before the item is moved into the model, because the pointer is empty after that, and
// subtitle() needs the model in place before the body runs.
EditorWindowController::EditorWindowController(AppContext& context, std::shared_ptr<CaptureItem> item,
                                               AppSettings& settings, QObject* parent)
    : QObject(parent), m_context(context), m_initialDocument(item->document()),
      m_model(std::make_shared<EditorModel>(std::move(item), settings)),
      m_window(std::make_unique<EditorWindow>(*this)) {
    m_window->setWindowTitle(subtitle().isEmpty() ? kEditorTitle
                                                  : kEditorTitle + QStringLiteral(" — ") + subtitle());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The application's menus, where this desktop shows them: in the window.
    if (const MainMenu& menu = context.mainMenu(); !menu.menus().isEmpty())
        layout->setMenuBar(menu.createMenuBar(m_window.get()));

    // Each command holds the controller weakly: a view outliving it does nothing.
    QPointer<EditorWindowController> weak(this);
    // Turns a controller method into a handler that checks the weak pointer on every call.
    auto command = [weak](void (EditorWindowController::*action)()) {
        return [weak, action] {
            if (weak)
                (weak->*action)();
        };
    };
    EditorCommands commands{
        .copy = command(&EditorWindowController::copy),
        .saveToFolder = command(&EditorWindowController::saveToFolder),
        .saveAs = command(&EditorWindowController::saveAs),
        .copyText =
            [weak] {
                // The callback is looked up at the click, because the owner assigns it after this
                // constructor has returned.
                if (weak && weak->onCopyText)
                    weak->onCopyText(weak->m_model->item());
            },
    };
    m_view = new EditorView(m_model, context.model<ColorPanelBridge>(), std::move(commands), m_window.get());
    layout->addWidget(m_view);
    // The canvas takes the keys, and with them the editing actions of the main menu.
    if (EditorCanvas* canvas = m_model->canvas())
        canvas->setFocus();

    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::window;
    traits.titled = true;
    traits.level = platform::WindowLevel::normal;
    traits.fullScreenAuxiliary = true;
    traits.moveToActiveDesktop = true;
    platform::service<platform::OwnWindows>().configure(m_window.get(), traits);
    placeWindow();
}

// Members are destroyed after this body, so the window and its toolbar still exist while the
// bridge is told to forget them.
EditorWindowController::~EditorWindowController() {
    // The colour panel's picks stop reaching this editor.
    m_context.model<ColorPanelBridge>().forget(m_view ? m_view->toolbar() : nullptr);
}

QString EditorWindowController::subtitle() const {
    return m_model->item().sourceName().value_or(QString());
}

// The larger of the minimum and the capture plus chrome, capped at 85% of the screen area. A 1000
// by 600 capture on 1920 by 1080 gives min(1632, 1080) by min(918, 770), so 1080 by 770. The cap
// beats the minimum: on an area 1000 wide the window gets at most 850, not 900.
QSizeF EditorWindowController::windowSize(QSizeF content, QSizeF visible) {
    return QSizeF(std::min(kScreenShare * visible.width(),
                           std::max(kMinimumWindowWidth, content.width() + kChromeWidth)),
                  std::min(kScreenShare * visible.height(),
                           std::max(kMinimumWindowHeight, content.height() + kChromeHeight)));
}

void EditorWindowController::placeWindow() {
    const QSizeF content = m_model->item().contentRect().size();
    const std::optional<platform::Screen> screen = screenUnderMouse();
    if (!screen) {
        // With no screen to measure, the huge area puts the cap at 850000, so in practice the
        // capture and the minimum decide. The position is left alone.
        m_window->resize(windowSize(content, QSizeF(1e6, 1e6)).toSize());
        return;
    }
    const QRectF area = screen->visibleFrame;
    const QSizeF size = windowSize(content, area.size());
    // Centred on the screen's usable area: a 1080 wide window on an area from 0 to 1920 starts at
    // 960 - 540 = 420.
    platform::service<platform::OwnWindows>().setFrame(
        m_window.get(), QRectF(platform::midX(area) - size.width() / 2,
                               platform::midY(area) - size.height() / 2, size.width(), size.height()));
}

void EditorWindowController::endTextEditing() {
    if (EditorCanvas* canvas = m_model->canvas())
        canvas->endTextEditing();
}

// Typing ends before the callback runs, so the owner gets the capture as it stands afterwards. The
// two save methods keep the same order.
void EditorWindowController::copy() {
    endTextEditing();
    if (onCopy)
        onCopy(m_model->item());
}

void EditorWindowController::saveToFolder() {
    endTextEditing();
    if (onSave)
        onSave(m_model->item());
}

void EditorWindowController::saveAs() {
    endTextEditing();
    if (onSaveAs)
        onSaveAs(m_model->item());
}

void EditorWindowController::zoomIn() {
    // Zoom multiplies the current magnification, so steps are proportional; without a canvas
    // nothing happens.
    if (EditorCanvas* canvas = m_model->canvas())
        canvas->setMagnification(canvas->magnification() * kZoomInFactor);
}

void EditorWindowController::zoomOut() {
    if (EditorCanvas* canvas = m_model->canvas())
        canvas->setMagnification(canvas->magnification() * kZoomOutFactor);
}

void EditorWindowController::zoomToFit() {
    if (EditorCanvas* canvas = m_model->canvas())
        canvas->zoomToFit();
}

void EditorWindowController::windowDidResignKey() {
    endTextEditing();
}

// The order matters. Typing ends first, so whatever that does to the document is included in the
// comparison below. Typing and the colour panel are dealt with even on a silent close, which skips
// just the report and the activation.
void EditorWindowController::windowWillClose() {
    endTextEditing();
    m_context.model<ColorPanelBridge>().forget(m_view->toolbar());
    if (closingSilently)
        return;
    // Compares the documents themselves rather than counting edits, so changes that were undone
    // back to an equal document count as none.
    const bool changed = !(m_model->item().document() == m_initialDocument);
    // Taken first: the owner may let go of this controller when it hears of the close.
    const std::optional<platform::RunningApplication> previous = returnTo;
    if (onClose)
        onClose(m_model->item(), changed);
    // From here on use locals, not members, for the reason given above.
    if (previous)
        platform::service<platform::Workspace>().activate(*previous);
}

} // namespace orbel::vistrel
