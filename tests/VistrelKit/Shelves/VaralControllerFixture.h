#pragma once

#include "VaralFixture.h"
#include "VistrelKit/Shelves/VaralController.h"

#include <chrono>

namespace orbel::vistrel::test {

// A varal strip over the store, driven as the tool drives it: every change of the store reloads
// the strip, and every change of a varal setting applies the settings.
class VaralControllerFixture : public VaralFixture {
protected:
    void SetUp() override {
        VaralFixture::SetUp();
        controller = std::make_unique<VaralController>(*store, *settings);
        store->setOnChange([this](Change change) {
            changes.push_back(change);
            controller->reload(change == Change::added);
        });
        // The peek of the worked examples.
        settings->set(setting::varalPeek, VaralPeek::medium);
        settings->setOnVaralChange([this] { controller->applySettings(); });
        controller->applySettings();
    }

    void TearDown() override {
        controller.reset();
        VaralFixture::TearDown();
    }

    void advance(double seconds) { sim.scheduler->advance(std::chrono::duration<double>(seconds)); }

    VaralItemPanel* panelOf(const std::shared_ptr<CaptureItem>& item) const {
        return controller->panel(item->id());
    }
    QRectF frameOf(const std::shared_ptr<CaptureItem>& item) const {
        return sim.ownWindows->frame(panelOf(item));
    }
    bool isShown(const std::shared_ptr<CaptureItem>& item) const {
        const auto* record = sim.ownWindows->record(panelOf(item));
        return record && record->visible;
    }
    bool isExpanded(const std::shared_ptr<CaptureItem>& item) const {
        return controller->ui().isExpanded(item->id());
    }
    bool inStore(const std::shared_ptr<CaptureItem>& item) const { return store->items().contains(item); }

    // The pointer enters the card (on its part that shows, collapsed or not) or leaves it for
    // the middle of the screen.
    void enter(const std::shared_ptr<CaptureItem>& item) {
        sim.screens->pointer = QPointF(1420, frameOf(item).center().y());
        controller->hoverChanged(item, true);
    }
    void leave(const std::shared_ptr<CaptureItem>& item) {
        sim.screens->pointer = QPointF(600, 400);
        controller->hoverChanged(item, false);
    }

    std::unique_ptr<VaralController> controller;
};

} // namespace orbel::vistrel::test
