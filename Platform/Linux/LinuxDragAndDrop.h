#pragma once

#include "../DragAndDrop.h"
#include "../Log.h"
#include "XdndDragWatcher.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// Drags out of our windows through Qt (file URLs as "text/uri-list"); drags of other programs
// through the X server's XdndSelection. Without an X display no other program's drag is seen.
class LinuxDragAndDrop : public DragAndDrop {
public:
    explicit LinuxDragAndDrop(const std::shared_ptr<Log>& log);

    int dragChangeCount() const override { return m_watcher.changeCount(); }
    bool dragOffersFiles() const override { return m_watcher.offersFiles(); }
    DragOperation dragFiles(QWidget* source, const QStringList& paths, const QPixmap& image,
                            const QPoint& hotSpot) override;

private:
    XdndDragWatcher m_watcher;
    bool m_dragging = false;
};

} // namespace orbel::platform::linuxbackend
