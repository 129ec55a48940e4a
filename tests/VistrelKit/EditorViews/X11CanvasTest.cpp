#include "CanvasFixture.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Services.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XTestClient.h"

#include <linux/input-event-codes.h>

#include <cstdlib>

namespace orbel::vistrel::test {
namespace {

// The canvas in a real window on this test's X server: the mouse and keys come from XTest through
// a second client, keys reach the canvas as the X server's key codes read through the real
// keyboard map, and what is drawn is read back from the screen by that other client.
class X11CanvasTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        if (!platform::linuxbackend::X11Connection::current())
            GTEST_SKIP() << "needs an X11 display";
        platform::Services::set<platform::KeyboardLayout>(
            std::make_shared<platform::linuxbackend::XkbKeyboardLayout>(sim.log));
        ASSERT_TRUE(other.connected());
    }

    QPoint global(QPointF image) const { return canvas->mapToGlobal(at(image)); }
    void typeKey(std::uint16_t evdev, bool shift = false) {
        if (shift)
            other.key(KEY_LEFTSHIFT + 8, true);
        other.typeKey(static_cast<xcb_keycode_t>(evdev + 8));
        if (shift)
            other.key(KEY_LEFTSHIFT + 8, false);
    }
    // The screen's pixel, as another program sees it.
    QColor screenPixel(QPoint at) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            other.connection(),
            xcb_get_image(other.connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, other.root(),
                          static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 1, 1, ~0u),
            nullptr);
        if (!reply)
            return {};
        const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        std::free(reply);
        return QColor::fromRgb(pixel & 0xffffff);
    }

    orbel::test::XTestClient other;
};

TEST_F(X11CanvasTest, DrawsAndNudgesARectangleWithTheRealMouseAndKeys) {
    open(400, 300);
    canvas->activateWindow();
    ASSERT_TRUE(orbel::test::waitFor([&] { return canvas->isActiveWindow() && canvas->hasFocus(); }));

    typeKey(KEY_R);
    ASSERT_TRUE(orbel::test::waitFor([&] { return model->tool() == EditorTool::rectangle; }));

    other.drag(global(QPointF(60, 50)), global(QPointF(220, 160)));
    ASSERT_TRUE(orbel::test::waitFor([&] { return annotations().size() == 1 && model->undoCount() == 1; }));
    EXPECT_EQ(annotations()[0].rect(), QRectF(60, 50, 160, 110));

    // Shift+Right moves the selection 10 points, one step.
    typeKey(KEY_RIGHT, true);
    ASSERT_TRUE(orbel::test::waitFor([&] { return model->undoCount() == 2; }));
    EXPECT_EQ(annotations()[0].rect(), QRectF(70, 50, 160, 110));

    // On screen: the red outline inside its new left edge (clear of the selection's thin line on the
    // edge itself), the capture's grey where it was.
    ASSERT_TRUE(orbel::test::waitFor([&] {
        const QColor edge = screenPixel(global(QPointF(73, 100)));
        return edge.red() > 200 && edge.green() < 120;
    })) << "no red outline on screen: "
        << screenPixel(global(QPointF(73, 100))).name().toStdString();
    const QColor before = screenPixel(global(QPointF(60, 100)));
    EXPECT_GT(before.green(), 200);

    typeKey(KEY_BACKSPACE);
    ASSERT_TRUE(orbel::test::waitFor([&] { return annotations().isEmpty(); }));
}

// The editor's view zoomed out to 64 %, typed in with the real keys: a click with the text tool
// while a text is typed starts another, and the tool letters and colour digits typed after it
// are its text; the first text, the tool and the colour stay as they were.
TEST_F(X11CanvasTest, TextTypedZoomedOutTakesEveryLetterAndDigit) {
    openZoomed(2400, 1600, QSize(1200, 800));
    canvas->setMagnification(0.64);
    host->activateWindow();
    ASSERT_TRUE(orbel::test::waitFor([&] { return host->isActiveWindow(); }));
    model->setColor(RGBA::blue);
    model->setTool(EditorTool::text);

    other.pointerTo(global(QPointF(300, 300)));
    other.click();
    ASSERT_TRUE(orbel::test::waitFor([&] { return canvas->textView() && canvas->textView()->hasFocus(); }));
    const QUuid first = *canvas->editingID();
    typeKey(KEY_V);
    typeKey(KEY_B);
    ASSERT_TRUE(orbel::test::waitFor([&] { return find(first) && find(first)->text == "vb"; }));

    other.pointerTo(global(QPointF(900, 900)));
    other.click();
    ASSERT_TRUE(orbel::test::waitFor([&] {
        return canvas->editingID() && *canvas->editingID() != first && canvas->textView()->hasFocus();
    })) << "the click did not start a text box";
    const QUuid second = *canvas->editingID();
    typeKey(KEY_R);
    typeKey(KEY_8);
    typeKey(KEY_L);
    ASSERT_TRUE(orbel::test::waitFor([&] { return find(second) && find(second)->text == "r8l"; }))
        << (find(second) ? find(second)->text.toStdString() : std::string("gone"));
    EXPECT_EQ(model->tool(), EditorTool::text);
    EXPECT_EQ(model->color(), RGBA::blue);
    EXPECT_EQ(find(first)->text, QStringLiteral("vb"));
    EXPECT_EQ(find(first)->color, RGBA::blue);
}

} // namespace
} // namespace orbel::vistrel::test
