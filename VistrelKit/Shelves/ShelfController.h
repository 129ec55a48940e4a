#pragma once

#include "FrameAnimator.h"
#include "Platform/Handle.h"

#include <QObject>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::vistrel {

class AppSettings;
class ShelfPanel;

// The file shelf: a tray at the right edge of the screen that slides out while another program
// drags files, keeps the files dropped on it (by path, under "shelfFiles") and lets them be
// dragged out again. Nothing on disk is copied, moved or deleted. Main thread only.
class ShelfController : public QObject {
    Q_OBJECT
public:
    static inline const QString kFilesKey = QStringLiteral("shelfFiles");
    static constexpr double kDragEndDelaySeconds = 0.3;
    static constexpr double kSlideSeconds = 0.18;

    // Reads the shelved files, keeping those that still exist.
    explicit ShelfController(AppSettings& settings, QObject* parent = nullptr);
    ~ShelfController() override;

    const QStringList& files() const { return m_files; }
    bool isDragging() const { return m_dragging; }
    bool isTargeted() const { return m_targeted; }
    bool isExpanded() const { return m_expanded; }
    bool isRunning() const { return m_running; }
    bool isDraggingOut() const { return m_draggingOut; }
    ShelfPanel* panel() const { return m_panel.get(); }
    // Where the tray is going (screen space), while it shows.
    const std::optional<QRectF>& frame() const { return m_frame; }

    void start();
    void stop();
    // Shows, moves, resizes or hides the tray.
    void refresh();
    // Appends the files not shelved yet.
    void add(const QStringList& paths);
    // Takes the files off the shelf, leaving them where they are.
    void remove(const QStringList& paths);
    // A drag out of the tray ended with a drop somewhere.
    void draggedOut(const QStringList& paths);

    void setTargeted(bool targeted);
    void setExpanded(bool expanded);
    void setDraggingOut(bool draggingOut) { m_draggingOut = draggingOut; }

signals:
    void filesChanged();
    void draggingChanged();
    void targetedChanged();
    void expandedChanged();
    void frameChanged();

private:
    struct PanelDeleter {
        void operator()(QObject* object) const;
    };

    void leftMouseDragged();
    void dragEnded();
    void setDragging(bool dragging);
    void setFrame(const std::optional<QRectF>& frame);
    void save();

    AppSettings& m_settings;
    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    QStringList m_files;
    bool m_dragging = false;
    bool m_targeted = false;
    bool m_expanded = false;
    bool m_running = false;
    bool m_draggingOut = false;
    std::optional<QRectF> m_frame;
    int m_dragChangeCount = 0;
    std::unique_ptr<ShelfPanel, PanelDeleter> m_panel;
    std::vector<platform::Handle> m_monitors;
    platform::Handle m_dragEnd;
    FrameAnimator m_animator;
};

} // namespace orbel::vistrel
