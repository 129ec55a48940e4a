#pragma once

#include "../DragAndDrop.h"

#include <functional>
#include <vector>

namespace orbel::platform::sim {

// Drags as records: tests start drags in "other programs" and choose how each drag of ours ends.
class SimDragAndDrop : public DragAndDrop {
public:
    int dragChangeCount() const override { return changeCount; }
    bool dragOffersFiles() const override { return offersFiles; }
    DragOperation dragFiles(QWidget* source, const QStringList& paths, const QPixmap& image,
                            const QPoint& hotSpot) override {
        drags.push_back({source, paths, image.size(), hotSpot});
        if (whileDragging)
            whileDragging();
        return nextResult;
    }

    // Hooks.
    // Another program starts dragging, with files or without.
    void beginForeignDrag(bool withFiles) {
        ++changeCount;
        offersFiles = withFiles;
    }
    struct Drag {
        QWidget* source = nullptr;
        QStringList paths;
        QSize imageSize;
        QPoint hotSpot;
    };
    std::vector<Drag> drags;
    DragOperation nextResult = DragOperation::copy;
    // Runs in the middle of each drag of ours, as the user moves on and drops.
    std::function<void()> whileDragging;
    int changeCount = 0;
    bool offersFiles = false;
};

} // namespace orbel::platform::sim
