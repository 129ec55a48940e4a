/*
 * Drives the application picker against a simulated catalogue: the list it shows, the filter, the
 * highlight and the single answer it gives. Applications are installed before the picker is built,
 * then the test types into the filter field and reads the shown names back. One picker serves the
 * whole test, so each step starts from the filter the step before it left.
 */
#include "OrbelCore/ApplicationPicker.h"
#include "tests/support/SimTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace orbel {
namespace {

class ApplicationPickerTest : public test::SimTest {
protected:
    // Puts an application in the workspace's catalogue; returns its path.
    QString install(const QString& identity, const QString& name) {
        const QString path = "/sim/applications/" + identity + ".desktop";
        sim.workspace->catalogue.push_back({path, identity, name, {}});
        return path;
    }
};

TEST_F(ApplicationPickerTest, ListsTheApplicationsByNameAndNarrowsAsYouType) {
    install("google-chrome", "Google Chrome");
    install("firefox", "Firefox");
    const QString editor = install("org.gimp.GIMP", "Editor de Imagens GIMP");
    install("cafe", "Café Gráfico");
    ApplicationPicker picker("Adicionar app", QString(), "Adicionar");
    EXPECT_EQ(picker.shownNames(),
              QStringList({"Café Gráfico", "Editor de Imagens GIMP", "Firefox", "Google Chrome"}));
    EXPECT_EQ(picker.highlightedName(), "Café Gráfico");

    struct Case {
        QString filter;
        QStringList shown;
    };
    // Case and accents are ignored, so "CAFE grafico" finds "Café Gráfico", and spaces around or
    // between the words do not count. The empty result comes last on purpose: the first choose()
    // below relies on it.
    const Case cases[] = {
        {"fire", {"Firefox"}},
        {"CAFE grafico", {"Café Gráfico"}},
        {"  imagens   gimp ", {"Editor de Imagens GIMP"}},
        {"o", {"Café Gráfico", "Editor de Imagens GIMP", "Firefox", "Google Chrome"}},
        {"nada disso", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        picker.filterField()->setText(c.filter);
        EXPECT_EQ(picker.shownNames(), c.shown);
        // The highlight goes back to the first match after each change; for an empty list value(0)
        // is an empty string, so no name may be highlighted.
        EXPECT_EQ(picker.highlightedName(), c.shown.value(0));
        EXPECT_EQ(picker.chooseButton()->isEnabled(), !c.shown.isEmpty());
    }

    QStringList chosen;
    QObject::connect(&picker, &ApplicationPicker::chosen, [&](const QString& path) { chosen << path; });
    picker.choose();
    EXPECT_TRUE(chosen.isEmpty()) << "nothing shown, nothing chosen";
    // All four names contain an "e" once accents are ignored, so the highlight starts on "Café
    // Gráfico" and one Down reaches the GIMP entry.
    picker.filterField()->setText("e");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes to the filter field, where the user types, so the list has to move without
    // taking the focus.
    QCoreApplication::sendEvent(picker.filterField(), &down);
    EXPECT_EQ(picker.highlightedName(), "Editor de Imagens GIMP") << "the arrows move through the list";
    picker.choose();
    picker.choose();
    EXPECT_EQ(chosen, QStringList({editor})) << "answered once";
    EXPECT_FALSE(picker.isVisible());
}

} // namespace
} // namespace orbel
