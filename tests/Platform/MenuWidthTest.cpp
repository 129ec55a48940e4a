#include "Platform/Linux/MenuWidth.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

// A status line naming an application whose name is thousands of characters long, in the menu and
// in a submenu: both menus keep to the bound, and the name loses only its end.
TEST(MenuWidthTest, ALongNameIsCutAtItsEndAndTheMenuKeepsToTheBound) {
    const QString name = "Acordado enquanto " + QString("Aplicativo ").repeated(372) + "estiver aberto";
    QMenu menu;
    menu.addAction("Manter acordado");
    menu.addAction(name);
    QMenu* sub = menu.addMenu("Manter acordado por…");
    sub->addAction(name);
    sub->addAction("1 hora");
    constexpr int kBound = 640;
    ASSERT_GT(menu.sizeHint().width(), kBound);

    boundMenuWidth(menu, kBound);
    for (QMenu* shown : {&menu, sub}) {
        EXPECT_LE(shown->sizeHint().width(), kBound);
        const QString cut = shown->actions()[shown == &menu ? 1 : 0]->text();
        ASSERT_TRUE(cut.endsWith("…")) << cut.toStdString();
        EXPECT_TRUE(name.startsWith(cut.chopped(1))) << cut.toStdString();
        EXPECT_GT(cut.size(), 20);
    }
    // Short texts are left whole.
    EXPECT_EQ(menu.actions()[0]->text(), "Manter acordado");
    EXPECT_EQ(sub->actions()[1]->text(), "1 hora");
}

} // namespace
} // namespace orbel::platform::linuxbackend
