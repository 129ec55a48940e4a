/*
 * Keeps a list of file paths and decides when, where and how large the tray that shows them
 * appears. Global mouse monitors report drags, which set the dragging state; that state, the file
 * list, the settings and the expanded flag then meet in refresh(), which hides the panel or slides
 * it to a new frame. Changes to the list go through add() and remove(), which signal, save and
 * refresh in that order. The small setters emit on a real change and leave the call to refresh()
 * to their callers.
 */
#include "ShelfController.h"

#include "Platform/DragAndDrop.h"
#include "Platform/FileSystem.h"
#include "Platform/InputMonitors.h"
#include "Platform/OwnWindows.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "ShelfLayout.h"
#include "ShelfPanel.h"
#include "VistrelKit/Settings/AppSettings.h"

namespace orbel::vistrel {

void ShelfController::PanelDeleter::operator()(QObject* object) const {
    // The panel may be handling the drop or click that leads here.
    object->deleteLater();
}

ShelfController::ShelfController(AppSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_defaults(settings.defaults()),
      m_dragChangeCount(platform::service<platform::DragAndDrop>().dragChangeCount()) {
    // Loading neither signals nor saves: paths that are empty, gone or repeated are left out of
    // m_files, while the stored list keeps them until the next save().
    auto& files = platform::service<platform::FileSystem>();
    for (const QVariant& entry : m_defaults->array(kFilesKey).value_or(QVariantList())) {
        const QString path = entry.toString();
        if (!path.isEmpty() && files.exists(path) && !m_files.contains(path))
            m_files << path;
    }
}

ShelfController::~ShelfController() = default;

void ShelfController::start() {
    if (m_running)
        return;
    // Set before refresh(), which hides the tray while this is false.
    m_running = true;
    auto& monitors = platform::service<platform::InputMonitors>();
    m_monitors.push_back(monitors.addGlobalLeftDragMonitor([this] { leftMouseDragged(); }));
    m_monitors.push_back(monitors.addGlobalLeftUpMonitor([this] { dragEnded(); }));
    refresh();
}

void ShelfController::stop() {
    m_running = false;
    m_monitors.clear();
    setFrame(std::nullopt);
    if (m_panel) {
        // The animation is stopped while the panel still exists; the reset below gives the panel
        // up.
        m_animator.stop(m_panel.get());
        platform::service<platform::OwnWindows>().orderOut(m_panel.get());
    }
    m_panel.reset();
}

void ShelfController::leftMouseDragged() {
    auto& drags = platform::service<platform::DragAndDrop>();
    const int count = drags.dragChangeCount();
    // The count changes once per drag, while this runs on every movement. If 41 is stored and a
    // drag makes it 42, the first movement passes and the next ones stop here. It is stored before
    // the checks below, so a refused drag is not examined again.
    if (count == m_dragChangeCount)
        return;
    m_dragChangeCount = count;
    // A drag that began on the tray is no drag to catch.
    if (m_draggingOut || !drags.dragOffersFiles())
        return;
    setDragging(true);
    refresh();
}

void ShelfController::dragEnded() {
    // Ordinary clicks also end in a left button release, and they stop here.
    if (!m_dragging)
        return;
    // Later, so that a drop on the tray lands first.
    m_dragEnd =
        platform::service<platform::Scheduler>().after(platform::Duration(kDragEndDelaySeconds), [this] {
            setDragging(false);
            setTargeted(false);
            refresh();
        });
}

void ShelfController::refresh() {
    auto& windows = platform::service<platform::OwnWindows>();
    if (!m_running || !m_settings.get(setting::shelfEnabled)) {
        setFrame(std::nullopt);
        if (m_panel)
            windows.orderOut(m_panel.get());
        return;
    }
    if (!m_dragging && m_files.isEmpty()) {
        setFrame(std::nullopt);
        if (m_panel)
            windows.orderOut(m_panel.get());
        // A hidden tray starts closed the next time it shows, even if the pointer was on it when
        // the last file left.
        setExpanded(false);
        return;
    }

    const auto& screens = platform::service<platform::Screens>();
    std::optional<platform::Screen> screen;
    // The screen under the pointer or the first one listed, by setting; the main screen stands in
    // when that gives none. With no screen at all the tray stays as it was.
    if (m_settings.get(setting::varalScreen) == VaralScreen::pointer) {
        screen = screens.screenUnderPointer();
    } else {
        const auto list = screens.screens();
        if (!list.empty())
            screen = list.front();
    }
    if (!screen)
        screen = screens.mainScreen();
    if (!screen)
        return;

    const QRectF target =
        ShelfLayout::frame(screen->visibleFrame, int(m_files.size()), m_dragging, m_expanded);
    // Made the first time there is something to show, then kept through hiding until stop().
    if (!m_panel)
        m_panel.reset(new ShelfPanel(*this));
    m_animator.animate(m_panel.get(), target, kSlideSeconds);
    windows.orderFrontWithoutActivating(m_panel.get());
    setFrame(target);
}

void ShelfController::add(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!m_files.contains(path))
            m_files << path;
    }
    emit filesChanged();
    save();
    refresh();
}

void ShelfController::remove(const QStringList& paths) {
    QStringList kept;
    for (const QString& path : m_files) {
        if (!paths.contains(path))
            kept << path;
    }
    // Compared before the assignment. `paths` may be m_files itself, as when
    // ShelfView::clickClear() passes files(), so nothing may read it once m_files is replaced.
    const bool changed = kept != m_files;
    m_files = kept;
    if (changed)
        emit filesChanged();
    save();
    refresh();
}

void ShelfController::draggedOut(const QStringList& paths) {
    // Cleared first, so that the refresh and the signals that follow no longer see a drag out in
    // progress.
    m_draggingOut = false;
    if (m_settings.get(setting::varalRemoveAfterDrag)) {
        remove(paths);
        return;
    }
    // Only the files the drop moved away leave the shelf; the others are still there to keep.
    auto& files = platform::service<platform::FileSystem>();
    QStringList missing;
    for (const QString& path : paths) {
        if (!files.exists(path))
            missing << path;
    }
    if (!missing.isEmpty())
        remove(missing);
}

void ShelfController::save() {
    QVariantList paths;
    for (const QString& path : m_files)
        paths << path;
    m_defaults->set(kFilesKey, paths);
}

void ShelfController::setDragging(bool dragging) {
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    emit draggingChanged();
}

void ShelfController::setFrame(const std::optional<QRectF>& frame) {
    if (m_frame == frame)
        return;
    m_frame = frame;
    emit frameChanged();
}

void ShelfController::setTargeted(bool targeted) {
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    emit targetedChanged();
}

void ShelfController::setExpanded(bool expanded) {
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

} // namespace orbel::vistrel
