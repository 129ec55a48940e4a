/*
 * Builds what the panel tests run on, in two layers over the simulated platform: first settings
 * and a store filled entry by entry, then the monitor, paste service and controller built on them.
 * Each SetUp runs its base's first and each TearDown runs its base's last, so the objects go in
 * the reverse of the order they came. Tests adjust sim's state after SetUp and before they call
 * the controller's show.
 */
#pragma once

#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PanelController.h"
#include "clipboard-history/PasteService.h"
#include "tests/support/SimTest.h"

#include <chrono>

namespace orbel::ambrix::test {

// A history with entries made to order, newest first, on a fresh simulated platform.
class PanelFixture : public orbel::test::SimTest {
protected:
    void SetUp() override {
        orbel::test::SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<HistoryStore>(home() + "/Ambrix", [] { return 500; });
    }
    void TearDown() override {
        store.reset();
        settings.reset();
        orbel::test::SimTest::TearDown();
    }

    // Adds an entry a second after the previous one; it becomes the first unpinned entry.
    ClipItem add(ClipKind kind, const QString& text, bool pinned = false) {
        using namespace std::chrono_literals;
        sim.scheduler->advance(1s);
        Capture capture;
        capture.kind = kind;
        capture.text = text;
        if (kind == ClipKind::file)
            capture.filePaths = QStringList{text};
        if (kind == ClipKind::image) {
            // An image has no text of its own; the text argument still feeds the payload and the
            // hash.
            capture.text.reset();
            capture.imageWidth = 1920;
            capture.imageHeight = 1080;
        }
        capture.payload.items = {{{"public.utf8-plain-text", text.toUtf8()}}};
        // The counter keeps equal texts apart: adding "a" twice hashes "1a" and then "2a", so the
        // lookup below finds the new entry.
        capture.hash = contentHash(QByteArray::number(++m_added) + text.toUtf8());
        store->add(capture);
        const auto it = std::find_if(store->items().begin(), store->items().end(),
                                     [&](const ClipItem& item) { return item.contentHash == capture.hash; });
        if (pinned)
            store->togglePin(it->id);
        // Looked up afresh because togglePin may reorder the items, which would leave the earlier
        // iterator at another entry or nowhere.
        return *std::find_if(store->items().begin(), store->items().end(),
                             [&](const ClipItem& item) { return item.contentHash == capture.hash; });
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<HistoryStore> store;

private:
    int m_added = 0;
};

// The history panel with its paste service, opened over a trusted editor window.
class ControllerFixture : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        monitor = std::make_unique<ClipboardMonitor>(*store, *settings, context().toast());
        paste = std::make_unique<PasteService>(*store, *monitor, *settings, context().toast());
        controller = std::make_unique<PanelController>(*store, *settings, *paste);
        sim.permissions->setAccessibilityTrusted(true);
        // The window in front when show is called becomes the paste target; a test wanting another
        // sets it before show.
        sim.syntheticInput->active = editor;
    }
    void TearDown() override {
        controller.reset();
        paste.reset();
        monitor.reset();
        PanelFixture::TearDown();
    }
    // The plain text now on the clipboard.
    QString pastedText() const {
        // Looks at the first item only; an empty clipboard and an item without plain text both
        // give an empty string.
        return sim.pasteboard->items.isEmpty()
                   ? QString()
                   : QString(sim.pasteboard->items[0].data("public.utf8-plain-text").value_or(QByteArray()));
    }

    const platform::InputTarget editor{.window = 42, .pid = 9001, .windowClass = "gedit"};
    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<PasteService> paste;
    std::unique_ptr<PanelController> controller;
};

} // namespace orbel::ambrix::test
