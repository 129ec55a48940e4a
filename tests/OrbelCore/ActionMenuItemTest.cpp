/*
 * Checks a menu action built from a title, an optional symbol name, a key with modifier flags and
 * a handler. The tests build items directly and read back what Qt sees: the shortcut, the icon and
 * the effect of a trigger. Two modifier mappings are pinned down, one for ordinary items and one
 * for items marked as global shortcuts. The last test changes the application-wide palette, so it
 * has to put the old one back.
 */
#include "OrbelCore/ActionMenuItem.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>

namespace orbel {
namespace {

class ActionMenuItemTest : public test::SimTest {};

TEST_F(ActionMenuItemTest, ChoosingTheItemRunsItsHandlerOnce) {
    int calls = 0;
    QMenu menu;
    auto* item = new ActionMenuItem(
        "Capturar área", std::nullopt, "", 0, [&] { ++calls; }, &menu);
    menu.addAction(item);
    item->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(item->shortcut().isEmpty());
    EXPECT_TRUE(item->icon().isNull());
}

TEST_F(ActionMenuItemTest, KeyEquivalentsUseTheDesktopsModifiers) {
    using namespace platform::ModifierFlag;
    struct Case {
        QString key;
        platform::ModifierFlags modifiers;
        QKeySequence expected;
    };
    // On an ordinary item command becomes Qt::CTRL, option Qt::ALT and control Qt::META, so "v"
    // with command | option reads Ctrl+Alt+V. An empty key gives no shortcut even with command
    // set, yet keyEquivalentModifiers still returns the flags as they were given.
    const Case cases[] = {
        {"4", command | shift, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4)},
        {"v", command | option, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
        {"n", control, QKeySequence(Qt::META | Qt::Key_N)},
        {"", command, QKeySequence()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        ActionMenuItem item("x", std::nullopt, c.key, c.modifiers, [] {});
        EXPECT_EQ(item.shortcut(), c.expected);
        EXPECT_EQ(item.keyEquivalentModifiers(), c.modifiers);
    }
}

TEST_F(ActionMenuItemTest, AGlobalShortcutShowsTheKeysTheDesktopGrabs) {
    using namespace platform::ModifierFlag;
    // Global shortcuts keep ⌘ as Super, so ⌃ is the Ctrl key.
    ActionMenuItem capture("Capturar área", std::nullopt, "4", control | shift, [] {});
    // Marking changes the mapping of an item that already exists: control | shift with "4" would
    // be Meta+Shift+4 by the ordinary mapping and reads Ctrl+Shift+4 from here on.
    capture.markGlobalShortcut();
    EXPECT_EQ(capture.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_4));
    ActionMenuItem history("Mostrar histórico", std::nullopt, "v", command | shift, [] {});
    history.markGlobalShortcut();
    EXPECT_EQ(history.shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_V));
}

TEST_F(ActionMenuItemTest, AKnownSymbolGivesAnIconAndAnUnknownOneLogsOnce) {
    ActionMenuItem known("Ajustes…", QString("gearshape"), ",", platform::ModifierFlag::command, [] {});
    EXPECT_FALSE(known.icon().isNull());
    ActionMenuItem unknown("x", QString("no.such.symbol.anywhere"), "", 0, [] {});
    ActionMenuItem again("y", QString("no.such.symbol.anywhere"), "", 0, [] {});
    EXPECT_TRUE(unknown.icon().isNull());
    // Two items asked for the same missing name and one matching line is expected, so the second
    // lookup has to stay silent.
    EXPECT_EQ(sim.log->lines.filter("no.such.symbol.anywhere").size(), 1);
}

TEST_F(ActionMenuItemTest, ASymbolIsDrawnInThePalettesTextColourLightOrDark) {
    ActionMenuItem item("Limpar", QStringLiteral("trash"), "", 0, [] {});
    ASSERT_FALSE(item.icon().isNull());
    // The colour of the icon's opaque pixels, or an invalid colour when it draws nothing.
    auto inkOf = [&](QIcon::Mode mode) {
        // The pixmap is asked for again on each call, so a palette set since the last call can
        // show in it. Half-transparent edge pixels are skipped because their colour may not be
        // exact.
        const QImage image = item.icon().pixmap(QSize(32, 32), mode).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    return QColor(image.pixel(x, y)).rgb();
        // An invalid QColor reads as black, which is none of the colours expected below, so an
        // icon without opaque pixels fails instead of passing by chance.
        return QColor().rgb();
    };
    const QPalette original = QApplication::palette();
    for (const QColor text : {QColor(Qt::white), QColor(20, 20, 20)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
        QApplication::setPalette(palette);
        EXPECT_EQ(inkOf(QIcon::Normal), text.rgb()) << "the same icon follows a change of appearance";
        EXPECT_EQ(inkOf(QIcon::Disabled), QColor(128, 128, 128).rgb());
    }
    // The palette belongs to the whole application and would otherwise reach later tests. The
    // checks in the loop are EXPECTs, so a failure there still gets to this line.
    QApplication::setPalette(original);
}

} // namespace
} // namespace orbel
