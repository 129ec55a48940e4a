/*
 * Builds the application's menus from one table and routes each action to whoever answers it. A
 * triggered item goes through send and an opening menu through canSend; both run dispatch, which
 * walks from the focused widget up its parents and ends with the application's own answers. The
 * perform flag separates asking from doing, so an item is enabled by the same walk that would
 * carry it out. The menus are built once, by install, and owned here; menu bars merely show them.
 */
#include "MainMenu.h"

#include "Orbel.h"
#include "Platform/Application.h"
#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <memory>

namespace orbel {

namespace {

struct MenuItem {
    QString title; // empty for a separator
    // A separator has to name some action to fill the struct, but install stops at the empty title
    // and does not read it.
    MenuAction action;
    QKeySequence key;
};

struct MenuDefinition {
    QString title;
    std::vector<MenuItem> items;
};

const std::vector<MenuDefinition>& definitions() {
    // The order here is the order on screen, for menus and for their items. An empty key sequence
    // leaves an item without a shortcut.
    static const std::vector<MenuDefinition> menus{
        {Orbel::name,
         {{"Ajustes…", MenuAction::openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
          {QString(), MenuAction::openSettings, {}},
          {"Ocultar " + Orbel::name, MenuAction::hide, QKeySequence(Qt::CTRL | Qt::Key_H)},
          {"Sair do " + Orbel::name, MenuAction::terminate, QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"Arquivo",
         {{"Salvar na pasta", MenuAction::saveToFolder, QKeySequence(Qt::CTRL | Qt::Key_S)},
          {"Salvar como…", MenuAction::saveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
          {QString(), MenuAction::saveAs, {}},
          {"Fechar", MenuAction::performClose, QKeySequence(Qt::CTRL | Qt::Key_W)}}},
        {"Editar",
         {{"Desfazer", MenuAction::undo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
          {"Refazer", MenuAction::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
          {QString(), MenuAction::redo, {}},
          {"Recortar", MenuAction::cut, QKeySequence(Qt::CTRL | Qt::Key_X)},
          {"Copiar", MenuAction::copy, QKeySequence(Qt::CTRL | Qt::Key_C)},
          {"Colar", MenuAction::paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
          {"Apagar", MenuAction::deleteSelection, {}},
          {"Selecionar tudo", MenuAction::selectAll, QKeySequence(Qt::CTRL | Qt::Key_A)}}},
        {"Visualizar",
         {{"Ampliar", MenuAction::zoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
          {"Reduzir", MenuAction::zoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
          {"Ajustar à janela", MenuAction::zoomToFit, QKeySequence(Qt::CTRL | Qt::Key_0)}}},
        {"Janela", {{"Minimizar", MenuAction::performMiniaturize, QKeySequence(Qt::CTRL | Qt::Key_M)}}},
    };
    return menus;
}

// Text views answer the editing actions themselves.
bool textViewAnswers(QWidget* widget, MenuAction action, bool perform) {
    // The cast gives null for another type of widget, and the text editors are then tried below.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        switch (action) {
        case MenuAction::undo:
            // With perform false the result is whether there is something to undo; with perform
            // true the comma expression undoes it and yields true. The other cases follow this
            // pattern, and the true they yield does not say that anything changed, so callers ask
            // first.
            return !perform ? line->isUndoAvailable() : (line->undo(), true);
        case MenuAction::redo:
            return !perform ? line->isRedoAvailable() : (line->redo(), true);
        case MenuAction::cut:
            return !perform ? line->hasSelectedText() && !line->isReadOnly() : (line->cut(), true);
        case MenuAction::copy:
            return !perform ? line->hasSelectedText() : (line->copy(), true);
        case MenuAction::paste:
            return !perform ? !line->isReadOnly() : (line->paste(), true);
        case MenuAction::deleteSelection:
            return !perform ? line->hasSelectedText() && !line->isReadOnly() : (line->del(), true);
        case MenuAction::selectAll:
            return !perform ? true : (line->selectAll(), true);
        // Declining what is not an editing action lets dispatch go on upwards, so saving can reach
        // a responder above the focused field.
        default:
            return false;
        }
    }
    // QTextEdit and QPlainTextEdit have these methods in common but no base class declaring them,
    // so a generic lambda is compiled once for each.
    auto edit = [&](auto* text) -> bool {
        switch (action) {
        case MenuAction::undo:
            return !perform ? text->document()->isUndoAvailable() : (text->undo(), true);
        case MenuAction::redo:
            return !perform ? text->document()->isRedoAvailable() : (text->redo(), true);
        case MenuAction::cut:
            return !perform ? text->textCursor().hasSelection() && !text->isReadOnly() : (text->cut(), true);
        case MenuAction::copy:
            return !perform ? text->textCursor().hasSelection() : (text->copy(), true);
        case MenuAction::paste:
            return !perform ? !text->isReadOnly() : (text->paste(), true);
        case MenuAction::deleteSelection:
            if (!perform)
                return text->textCursor().hasSelection() && !text->isReadOnly();
            // These editors have no del() as QLineEdit does. textCursor returns a copy of the
            // cursor, but the copy edits the same document.
            text->textCursor().removeSelectedText();
            return true;
        case MenuAction::selectAll:
            return !perform ? true : (text->selectAll(), true);
        default:
            return false;
        }
    };
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return edit(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return edit(plain);
    return false;
}

} // namespace

MainMenu::MainMenu() = default;
MainMenu::~MainMenu() = default;

// The application's own answers, after every view and window declined.
bool MainMenu::applicationAnswers(MenuAction action, bool perform) {
    // Null while no window of the application is active; closing and minimizing are then declined.
    QWidget* window = QApplication::activeWindow();
    switch (action) {
    case MenuAction::openSettings:
        if (perform && m_openSettings)
            m_openSettings();
        // False until install has been given a function, which leaves the settings item disabled
        // when its menu opens.
        return static_cast<bool>(m_openSettings);
    case MenuAction::terminate:
        if (perform)
            platform::service<platform::Application>().terminate();
        return true;
    case MenuAction::hide:
        if (perform) {
            // Only the application's own windows: the status item and its tray window stay.
            auto& windows = platform::service<platform::OwnWindows>();
            for (const platform::OwnWindow& own : windows.windows()) {
                if (own.visible && own.isRegular())
                    windows.orderOut(own.widget);
            }
        }
        return true;
    case MenuAction::performClose:
        if (perform && window)
            window->close();
        return window != nullptr;
    case MenuAction::performMiniaturize:
        if (perform && window)
            window->showMinimized();
        return window != nullptr;
    // Editing, saving and zooming have no answer at this level, so those items are enabled only
    // when a widget in the walk takes them.
    default:
        return false;
    }
}

bool MainMenu::dispatch(MenuAction action, bool perform) {
    // With no keyboard focus the walk starts at the active window. If that is null too, the loop
    // does not run and only applicationAnswers is asked.
    QWidget* start = QApplication::focusWidget();
    if (!start)
        start = QApplication::activeWindow();
    // parentWidget also leads from a dialog to the window it was given as parent, so the walk does
    // not stop at the edge of a window.
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        // Asked before performing because a text view may decline for now: with nothing selected,
        // a QLineEdit refuses copy and the walk moves on, so a parent can copy something of its
        // own. The first to accept ends the walk, and a widget's text answer goes before its
        // responder.
        if (textViewAnswers(widget, action, false)) {
            if (perform)
                textViewAnswers(widget, action, true);
            return true;
        }
        if (auto* responder = dynamic_cast<MenuActionResponder*>(widget);
            responder && responder->canPerform(action)) {
            if (perform)
                responder->perform(action);
            return true;
        }
    }
    return applicationAnswers(action, perform);
}

void MainMenu::install(std::function<void()> openSettings) {
    // Replaced at each call, even when the menus exist already: the settings item reads
    // m_openSettings when triggered, so a second install changes what it opens without building
    // the menus again.
    m_openSettings = std::move(openSettings);
    if (!m_menus.empty())
        return;
    for (const MenuDefinition& definition : definitions()) {
        auto menu = std::make_unique<QMenu>(definition.title);
        for (const MenuItem& item : definition.items) {
            if (item.title.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.title);
            action->setShortcut(item.key);
            // The enabling code below reads the action back from here, so both sides must convert
            // through int.
            action->setData(static_cast<int>(item.action));
            // The captured this has to live as long as the action. The menu owns the action and
            // m_menus owns the menu, so the actions go when this object does.
            QObject::connect(action, &QAction::triggered, [this, which = item.action] { send(which); });
        }
        // Items are enabled only while someone answers them.
        QMenu* raw = menu.get();
        QObject::connect(raw, &QMenu::aboutToShow, raw, [this, raw] {
            for (QAction* action : raw->actions()) {
                if (!action->isSeparator())
                    action->setEnabled(canSend(static_cast<MenuAction>(action->data().toInt())));
            }
        });
        m_menus.push_back(std::move(menu));
    }
}

QList<QMenu*> MainMenu::menus() const {
    QList<QMenu*> result;
    for (const auto& menu : m_menus)
        result.append(menu.get());
    return result;
}

QMenuBar* MainMenu::createMenuBar(QWidget* window) const {
    auto* bar = new QMenuBar(window);
    for (QMenu* menu : menus())
        bar->addMenu(menu);
    return bar;
}

bool MainMenu::send(MenuAction action) {
    // True means that someone answered, and false that no widget in the walk nor the application
    // took the action.
    return dispatch(action, true);
}

bool MainMenu::canSend(MenuAction action) {
    // The answer holds for the current focus and selection only, so it is asked afresh each time a
    // menu opens.
    return dispatch(action, false);
}

} // namespace orbel
