#include "TavrinOrbel/MenuPanelController.h"
#include "TavrinOrbel/MenuPanelWindow.h"
#include "TavrinOrbel/OrbelSettingsView.h"
#include "TavrinOrbel/SettingsWindowController.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "TavrinOrbel/ToolPage.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "tests/support/CutTexts.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QDebug>
#include <QScrollArea>
#include <QScrollBar>

namespace orbel {
namespace {

// The drop-down panel of the real tools, every one of them on, at the panel's own width.
class PanelTextsTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        registry = std::make_unique<ToolRegistry>(context().standardDefaults(), makeTools(context()));
        for (const auto& tool : registry->tools()) {
            registry->setEnabled(tool->info().id, true);
            tool->start();
        }
        panel = std::make_unique<MenuPanelController>(context().panelState(), *registry);
    }
    void TearDown() override {
        panel.reset();
        for (const auto& tool : registry->tools())
            tool->stop();
        registry.reset();
        SimTest::TearDown();
    }
    void open() {
        panel->present(platform::StatusPlacement(QRectF(989, 875, 22, 22), QRectF(0, 0, 1440, 875),
                                                 MenuPanelController::kGap, MenuPanelController::kMargin));
        panel->window()->show();
        for (int i = 0; i < 3; ++i) {
            sim.scheduler->drain();
            QApplication::processEvents();
        }
    }

    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MenuPanelController> panel;
};

TEST_F(PanelTextsTest, WithEveryToolOnEachBlockShowsItsTextsWhole) {
    open();
    ASSERT_EQ(panel->view()->shownBlockIds().size(), registry->tools().size());
    const QStringList cut = test::cutTexts(panel->view());
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    // Taller than the screen, the panel scrolls: its blocks still fit beside the scroll bar.
    auto* scroll = panel->view()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QStringList outside = test::textsOutside(panel->view(), scroll->viewport());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible())
        << "the panel was meant to be taller than the screen";
    EXPECT_TRUE(outside.isEmpty()) << outside.join('\n').toStdString();
}

// The disk and keep-awake pages in the settings window at its first size.
TEST_F(PanelTextsTest, TheDiskAndKeepAwakePagesShowTheirTextsWholeAtTheWindowsFirstSize) {
    SettingsWindowController settings(context(), *registry);
    for (const char* id : {"awake", "halvex"}) {
        SCOPED_TRACE(id);
        settings.present(QString(id));
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        ASSERT_NE(settings.view()->toolPage(), nullptr);
        const QStringList cut = test::cutTexts(settings.view()->toolPage());
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

// Every page of the settings window at its first size, the sidebar beside it, with the first
// launch's choices: the tools whose former applications are not there are off.
TEST_F(PanelTextsTest, EverySettingsPageAndTheSidebarShowTheirTextsWholeAtTheWindowsFirstSize) {
    registry->setEnabled("ambrix", false);
    registry->setEnabled("spaces", false);
    SettingsWindowController settings(context(), *registry);
    std::vector<std::optional<QString>> pages{std::nullopt};
    for (const auto& tool : registry->tools())
        pages.push_back(tool->info().id);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.value_or("general").toStdString());
        settings.present(page);
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        const QStringList cut = test::cutTexts(settings.view());
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

} // namespace
} // namespace orbel
