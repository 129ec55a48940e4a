#pragma once

#include <QPixmap>
#include <QPoint>
#include <QStringList>

class QWidget;

namespace orbel::platform {

// What a drop did with the dragged data; none when the drag was cancelled or refused.
enum class DragOperation { none, copy, move, link };

// Drags between this program and the others.
class DragAndDrop {
public:
    virtual ~DragAndDrop() = default;

    // Grows each time another program starts a drag; a drag of ours leaves it alone.
    virtual int dragChangeCount() const = 0;
    // Whether the latest drag of another program carries files.
    virtual bool dragOffersFiles() const = 0;

    // Drags the files out of `source`, showing `image` with `hotSpot` under the pointer, and
    // returns once the drag is over. Other programs may copy, move or link them; our own
    // windows are offered nothing.
    virtual DragOperation dragFiles(QWidget* source, const QStringList& paths, const QPixmap& image,
                                    const QPoint& hotSpot) = 0;
};

} // namespace orbel::platform
