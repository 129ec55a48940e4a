/*
 * Builds the settings window around one shared navigation object and shows it on request. The
 * constructor assembles the menu bar and the view, registers the window with the platform's
 * own-window service, and restores its saved frame or centres it. present() picks the page first,
 * then brings the window forward, telling the Dock presence before and after.
 */
#include "SettingsWindowController.h"

#include "OrbelSettingsView.h"
#include "SettingsNavigation.h"
#include "TavrinMark.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/DockPresence.h"
#include "OrbelCore/MainMenu.h"
#include "OrbelCore/Orbel.h"
#include "Platform/Application.h"
#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/YUpRect.h"

#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

namespace orbel {

const QString SettingsWindowController::kFrameAutosaveName = QStringLiteral("TavrinOrbelSettings");

namespace {

// Draws the icon separately at each size instead of scaling one bitmap. The painter is ended
// before the pixmap is copied into the icon.
QIcon applicationIcon() {
    QIcon icon;
    for (int side : {16, 32, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        TavrinMark::paintIcon(painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The content size centred on the main screen's usable area.
QRectF centredFrame() {
    const QSizeF size(SettingsWindowController::kContentWidth, SettingsWindowController::kContentHeight);
    const auto screen = platform::service<platform::Screens>().mainScreen();
    if (!screen)
        return QRectF(QPointF(0, 0), size);
    const QRectF area = screen->visibleFrame;
    return QRectF(platform::midX(area) - size.width() / 2, platform::midY(area) - size.height() / 2,
                  size.width(), size.height());
}

} // namespace

SettingsWindowController::SettingsWindowController(AppContext& context, ToolRegistry& registry,
                                                   QObject* parent)
    : QObject(parent), m_dockPresence(context.dockPresence()) {
    // As a QObject child it is deleted after the m_window member, so the view's reference to it
    // stays valid while the window is torn down.
    m_navigation = new SettingsNavigation(this);

    m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_window->setWindowTitle(Orbel::name);
    m_window->setWindowIcon(applicationIcon());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The application's menus, where this desktop shows them: in the window.
    if (const MainMenu& menu = context.mainMenu(); !menu.menus().isEmpty())
        layout->setMenuBar(menu.createMenuBar(m_window.get()));
    m_view = new OrbelSettingsView(registry, *m_navigation, m_dockPresence, m_window.get());
    layout->addWidget(m_view);
    m_window->setMinimumSize(OrbelSettingsView::kMinimumWidth, OrbelSettingsView::kMinimumHeight);
    m_window->resize(kContentWidth, kContentHeight);

    auto& ownWindows = platform::service<platform::OwnWindows>();
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::window;
    traits.titled = true;
    traits.level = platform::WindowLevel::normal;
    traits.fullScreenAuxiliary = true;
    traits.moveToActiveDesktop = true;
    ownWindows.configure(m_window.get(), traits);
    ownWindows.setFrameAutosaveName(m_window.get(), kFrameAutosaveName);
    // The centred frame is only a fallback for when no saved frame could be restored.
    if (!ownWindows.restoreFrame(m_window.get(), kFrameAutosaveName))
        ownWindows.setFrame(m_window.get(), centredFrame());
}

// Defined here because the header only forward-declares QWidget, and the unique_ptr needs the
// complete type to delete it.
SettingsWindowController::~SettingsWindowController() = default;

// A missing tool id becomes the general page, so this never clears the selection. Asking for the
// page already selected still brings the window forward.
void SettingsWindowController::present(const std::optional<QString>& toolId) {
    m_navigation->setSelection(toolId.value_or(SettingsNavigation::kGeneral));
    m_dockPresence.noteWillOpenWindow();
    platform::service<platform::OwnWindows>().makeKeyAndOrderFront(m_window.get());
    platform::service<platform::Application>().activateSelf();
    m_dockPresence.refresh(nullptr);
}

} // namespace orbel
