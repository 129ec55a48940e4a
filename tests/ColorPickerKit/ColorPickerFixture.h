#pragma once

#include "ColorPickerKit/ColorPickerModel.h"
#include "ColorPickerKit/ColorPickerTool.h"
#include "Platform/Preferences.h"
#include "tests/support/ShownToast.h"
#include "tests/support/SimTest.h"

#include <QWidget>

#include <memory>

namespace orbel::colorpicker::test {

// The colour picker over a fresh simulated platform: one 1440 × 900 screen at one pixel per
// point, frozen as a picture the test paints.
class ColorPickerFixture : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.screens->list.front().scale = 1;
        sim.permissions->setScreenCaptureAllowed(true);
        tool = std::make_unique<ColorPickerTool>(context());
    }
    void TearDown() override {
        tool.reset();
        SimTest::TearDown();
    }

    ColorPickerModel& model() { return tool->model(); }
    std::shared_ptr<platform::PreferenceSuite> suite() { return context().defaults("colorpicker"); }

    // The simulated window service keeps windows hidden; events need them shown.
    void showSamplerWindows() {
        ASSERT_NE(tool->sampler(), nullptr);
        for (SamplerWindow* window : tool->sampler()->windows())
            window->window()->show();
    }
    // Picks the colour at a point of the first display through the sampler, as a click does.
    void pickAt(QPoint point, std::size_t window = 0);
    QString clipboardText() const {
        if (sim.pasteboard->items.isEmpty())
            return {};
        return QString::fromUtf8(sim.pasteboard->items.front().data("public.utf8-plain-text").value_or(""));
    }
    QString shownToast() const { return orbel::test::shownToast(); }

    std::unique_ptr<ColorPickerTool> tool;
};

} // namespace orbel::colorpicker::test
