/*
 * Drives the clipboard panel from a simulated environment and checks what the reader would see:
 * cards, chips, menus, ages, caret and footer. Most tests add entries to a store, open the panel
 * through the controller, act by Qt events, by the simulated input monitor or on the model
 * directly, and then read the view's widgets. Time and queued work move only when a test advances
 * or drains the simulated scheduler, so the order of those calls and the checks matters. The last
 * groups call the formatting and file symbol functions directly with tables of values, and build
 * card contents without a panel to look at their labels and glyphs.
 */
#include "PanelFixture.h"
#include "tests/support/WaitFor.h"

#include "clipboard-history/ClipCard.h"
#include "clipboard-history/ClipContent.h"
#include "clipboard-history/ClipFormatting.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/FileTypeSymbol.h"
#include "clipboard-history/HistoryPanelWindow.h"
#include "clipboard-history/HistoryView.h"
#include "clipboard-history/PanelController.h"
#include "clipboard-history/PasteService.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PlainButton.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;

// Adds only ways to reach the view; the controller, the store, the settings and the simulated
// system come from the fixture.
class HistoryViewTest : public test::ControllerFixture {
protected:
    // The cast is unchecked: it holds only as long as the controller's window is a
    // HistoryPanelWindow.
    HistoryView& view() { return static_cast<HistoryPanelWindow*>(controller->window())->view(); }
    // Texts in row order, read from the entries the cards hold rather than from their labels. An
    // entry without text gets a placeholder, so it still takes its place in the comparison. Only
    // cards already made are counted, which for a long history is fewer than the entries listed.
    QStringList cardTexts() {
        QStringList texts;
        for (ClipCard* card : view().cards())
            texts << card->item().text.value_or("<image>");
        return texts;
    }
};

// Entries are listed newest first, the reverse of the order they are added in, and the other tests
// rely on this when they pick a card by its row.
TEST_F(HistoryViewTest, TypingFiltersTheListAndReturnPastesTheFirstMatch) {
    add(ClipKind::text, "relatório final");
    add(ClipKind::link, "https://example.com");
    add(ClipKind::text, "lista de compras");
    controller->show();
    EXPECT_EQ(cardTexts(), QStringList({"lista de compras", "https://example.com", "relatório final"}));
    // Typed in capitals on purpose: the query is kept as typed, yet it matches the lower-case
    // entry.
    QTest::keyClicks(view().searchField(), "RELAT");
    EXPECT_EQ(controller->model().query(), "RELAT");
    EXPECT_EQ(cardTexts(), QStringList({"relatório final"}));
    // The match is selected without any arrow key, and that is what lets the key below paste it.
    EXPECT_TRUE(view().cards()[0]->isSelected());
    sim.scheduler->advance(1s);
    // This key goes in by the simulated input monitor, not as a Qt event to the field, and the
    // scheduler is drained before the paste is read.
    sim.inputMonitors->pressKey(36);
    sim.scheduler->drain();
    EXPECT_EQ(pastedText(), "relatório final");
    EXPECT_FALSE(controller->isVisible());
    // The next opening starts afresh.
    controller->show();
    EXPECT_EQ(view().searchField()->text(), "");
    EXPECT_EQ(view().cards().size(), 3u);
}

// Three reasons for an empty list are told apart by their titles: a filter that holds nothing, a
// query that finds nothing, and a history with nothing in it.
TEST_F(HistoryViewTest, ChipsFilterAndTheEmptyStateSaysWhy) {
    add(ClipKind::text, "a");
    add(ClipKind::color, "#ff8800");
    controller->show();
    QTest::mouseClick(view().chips()[1], Qt::LeftButton);
    EXPECT_EQ(controller->model().filter(), ClipFilter::text);
    // The text filter lets colours through too: a copied colour is text that happens to read as
    // one.
    EXPECT_EQ(cardTexts(), QStringList({"#ff8800", "a"}));
    QTest::mouseClick(view().chips()[5], Qt::LeftButton);
    EXPECT_TRUE(view().cards().empty());
    EXPECT_EQ(view().emptyTitle(), "Nada em Fixados");
    // The pinned filter is still on here, yet once there is a query the title speaks of the
    // search. The blanks around the query must reach the message unchanged.
    QTest::keyClicks(view().searchField(), " zz ");
    EXPECT_EQ(view().emptyTitle(), "Nenhum resultado");
    EXPECT_EQ(view().emptyMessage(), "Nada encontrado para “ zz ”.");
    // The panel is opened again over an emptied store, so neither the chip nor the query used
    // above may decide the title now.
    store->clear(false);
    controller->show();
    EXPECT_EQ(view().emptyTitle(), "Nada copiado ainda");
    EXPECT_FALSE(view().clearAllButton()->isEnabled());
}

TEST_F(HistoryViewTest, CardsNumberTheFirstNineAndShowControlsWhenSelected) {
    // Eleven entries, two more than can have a number, so both sides of the limit are seen.
    for (int i = 0; i < 11; ++i)
        add(ClipKind::text, QString("entry %1").arg(i));
    controller->show();
    // Cards are made as they are reached: selecting the last one makes them all.
    controller->model().moveSelection(10);
    // Moving back by the same ten rows puts the selection on row 0 again, where the checks on the
    // controls expect it.
    controller->model().moveSelection(-10);
    const auto& cards = view().cards();
    ASSERT_EQ(cards.size(), 11u);
    EXPECT_EQ(cards[0]->numberHint(), "Ctrl+1");
    // Row 8 is the ninth card and the last with a shortcut; row 9 has an empty hint rather than
    // "Ctrl+10".
    EXPECT_EQ(cards[8]->numberHint(), "Ctrl+9");
    EXPECT_EQ(cards[9]->numberHint(), "");
    EXPECT_TRUE(cards[0]->showsControls());
    EXPECT_FALSE(cards[1]->showsControls());
    // The controls follow the selection: the card left behind must lose them in the same step as
    // the next one gains them.
    controller->model().moveSelection(1);
    EXPECT_FALSE(cards[0]->showsControls());
    EXPECT_TRUE(cards[1]->showsControls());
}

// Cards are reused as the query changes. Three things are followed through it: which widget shows
// an entry, how many widgets exist, and which of them are visible.
TEST_F(HistoryViewTest, TypingKeepsTheCardsOfEntriesStillListedAndNumbersThemByTheirNewRows) {
    for (int i = 0; i < 6; ++i) {
        add(ClipKind::text, QString("alfa %1").arg(i));
        add(ClipKind::text, QString("beta %1").arg(i));
    }
    controller->show();
    // The cards' common parent also holds those set aside, which cards() does not list, so
    // counting its children tells whether a widget was made.
    QWidget* list = view().cards().front()->parentWidget();
    // Each card made so far is marked, so that a card made anew cannot pass for it.
    for (ClipCard* card : view().cards())
        card->setProperty("mark", card->item().text.value_or(QString()));
    // The mark sits on the widget and not on the entry, so it stays the same when the widget is
    // given another entry. A mark equal to the card's text means that the entry kept its card.
    const auto marks = [this] {
        QStringList result;
        for (ClipCard* card : view().cards())
            result << card->property("mark").toString();
        return result;
    };
    // Visibility is asked relative to the list, so the answer does not depend on the window being
    // on screen. Cards set aside must be hidden, or they would be counted here.
    const auto shownCards = [list] {
        std::size_t shown = 0;
        for (ClipCard* card : list->findChildren<ClipCard*>())
            shown += card->isVisibleTo(list) ? 1 : 0;
        return shown;
    };
    // Each round adds alfa and then beta, so the newest pair comes first with beta ahead of alfa.
    ASSERT_EQ(cardTexts().mid(0, 4), QStringList({"beta 5", "alfa 5", "beta 4", "alfa 4"}));

    const auto cardsMade = [list] { return list->findChildren<ClipCard*>().size(); };
    const qsizetype made = cardsMade();

    QTest::keyClicks(view().searchField(), "beta");
    EXPECT_EQ(cardTexts(), QStringList({"beta 5", "beta 4", "beta 3", "beta 2", "beta 1", "beta 0"}));
    // These four stood on rows 0, 2, 4 and 6 of the whole list, so their cards were made at
    // opening. "beta 1" and "beta 0" stood on rows 8 and 10, and are the two that take over cards
    // of other entries.
    EXPECT_EQ(marks().mid(0, 4), QStringList({"beta 5", "beta 4", "beta 3", "beta 2"}))
        << "the cards made before the query keep their entries";
    EXPECT_EQ(cardsMade(), made) << "the two not shown before were given to cards already made";
    // "beta 4" was on row 2, with "Ctrl+3", and is now on row 1: a card that is kept still needs
    // its number renewed.
    EXPECT_EQ(view().cards()[1]->numberHint(), "Ctrl+2") << "numbered by the row it moved to";
    EXPECT_EQ(shownCards(), view().cards().size()) << "no card of an entry no longer listed shows";

    // Back to the whole list: the cards set aside come back, and still no card is made.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view().searchField(), Qt::Key_Backspace);
    EXPECT_EQ(controller->model().query(), "");
    EXPECT_EQ(cardTexts().mid(0, 4), QStringList({"beta 5", "alfa 5", "beta 4", "alfa 4"}));
    // Only the first mark is compared: a card that took over another entry keeps its old mark, so
    // further down marks and texts may differ.
    EXPECT_EQ(marks().mid(0, 1), QStringList({"beta 5"}));
    EXPECT_EQ(view().cards()[1]->numberHint(), "Ctrl+2");
    EXPECT_EQ(view().cards()[2]->numberHint(), "Ctrl+3");
    EXPECT_EQ(shownCards(), view().cards().size());
    EXPECT_EQ(cardsMade(), made);

    // An entry that changed is shown changed.
    store->togglePin(view().cards()[1]->item().id);
    // Searched by text rather than by row, so the check holds wherever the list puts an entry once
    // it is pinned.
    const auto pinned = std::find_if(view().cards().begin(), view().cards().end(),
                                     [](ClipCard* card) { return card->item().text == "alfa 5"; });
    ASSERT_NE(pinned, view().cards().end());
    EXPECT_TRUE((*pinned)->item().pinned);
    // The menu is built from the card's entry when asked for, so its titles show whether the card
    // has the new pin state. The test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu((*pinned)->makeContextMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains("Desafixar")) << titles.join(", ").toStdString();
}

// Typing over a mixed history gives the cards other entries, of other kinds too, and each card
// shows its new entry whole: nothing of the one it showed before is left.
TEST_F(HistoryViewTest, ACardGivenAnotherEntryShowsOnlyThatEntry) {
    add(ClipKind::file, "/home/ana/relatório.pdf");
    add(ClipKind::color, "#ff8800");
    add(ClipKind::link, "https://example.com/produto");
    add(ClipKind::text, "produto final");
    add(ClipKind::text, "lista");
    controller->show();
    // Collects what can be read on a card: labels that are hidden or empty do not count. Since
    // visibility is relative to the card, this also works for one that was never put on screen.
    const auto shownTexts = [this](ClipCard* card) {
        QStringList texts;
        for (KitLabel* label : card->findChildren<KitLabel*>())
            if (label->isVisibleTo(card) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    };
    QWidget* list = view().cards().front()->parentWidget();
    const qsizetype made = list->findChildren<ClipCard*>().size();
    // The queries leave in turn a link and a text, then the colour, then the file, then
    // everything, so the few cards must change kind from one step to the next.
    for (const QString& query : {QString("produto"), QString("ff88"), QString("relat"), QString()}) {
        SCOPED_TRACE(query.toStdString());
        controller->model().setQuery(query);
        EXPECT_EQ(list->findChildren<ClipCard*>().size(), made);
        for (ClipCard* card : view().cards()) {
            // A card built from nothing for the same entry serves as the model to compare with:
            // any text it lacks is a remnant of an earlier entry. It is made without a parent, so
            // it is not counted among the list's children.
            ClipCard fresh(card->item(), 0, controller->model());
            QStringList expected = shownTexts(&fresh);
            QStringList shown = shownTexts(card);
            // Only the row number may differ.
            expected.removeIf([](const QString& text) { return text.startsWith("Ctrl+"); });
            // The hint is dropped from both sides, as the fresh card is always built for row 0
            // while the listed one may be on any row.
            shown.removeIf([](const QString& text) { return text.startsWith("Ctrl+"); });
            EXPECT_EQ(shown, expected);
        }
    }
}

// How many cards an opening makes is not fixed here, only that it is some but not all; the later
// rows are worked out from that number.
TEST_F(HistoryViewTest, ALongHistoryMakesCardsOnlyAsTheyAreReached) {
    for (int i = 0; i < 60; ++i)
        add(ClipKind::text, QString("entry %1").arg(i));
    controller->show();
    const std::size_t first = view().cards().size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 60u);
    // Selects a row beyond the last card made. The selection starts on row 0, so the step is also
    // the row reached.
    controller->model().moveSelection(int(first) + 3);
    ASSERT_GT(view().cards().size(), first + 3);
    EXPECT_TRUE(view().cards()[first + 3]->isSelected());
    // Row 0 holds "entry 59" and each row down is one older. If 10 cards were made at first, row
    // 13 is selected and must show entry 59 - 10 - 3 = 46.
    EXPECT_EQ(view().cards()[first + 3]->item().text, QString("entry %1").arg(59 - int(first) - 3));
    // Matches "entry 1" and "entry 10" to "entry 19", of which 19 is the newest. The cards made by
    // the long jump must not stay listed: a new query starts again from no more than an opening
    // makes.
    QTest::keyClicks(view().searchField(), "entry 1");
    EXPECT_EQ(cardTexts().first(), "entry 19");
    EXPECT_LE(view().cards().size(), first);
}

TEST_F(HistoryViewTest, WalkingDownALongListKeepsTheSelectedCardInSight) {
    for (int i = 0; i < 40; ++i)
        add(ClipKind::text, QString("entry %1").arg(i));
    controller->show();
    // Laid out on a real window, so scrolling to a card brings the next ones in.
    controller->window()->show();
    // Taken before any key is pressed, as the fixed order that each step is checked against.
    const QList<ClipItem> visible = controller->model().visibleItems();
    // 29 steps through 40 entries, so the walk never meets the end of the list.
    for (int step = 1; step < 30; ++step) {
        // Each press moves the selection down one row, and the drain lets it take effect before
        // the row is read.
        sim.inputMonitors->pressKey(125);
        sim.scheduler->drain();
        ASSERT_EQ(controller->model().selectedID(), visible[step].id) << "step " << step;
        ASSERT_GT(view().cards().size(), std::size_t(step));
        ClipCard* card = view().cards()[step];
        ASSERT_TRUE(card->isSelected()) << "step " << step;
        // The card's parent is the list and the list's parent is the viewport that cuts it. The
        // card's rectangle is taken into the viewport's coordinates, where the whole of it must
        // fit, not just an edge.
        const QRect inViewport(card->mapTo(card->parentWidget()->parentWidget(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(card->parentWidget()->parentWidget()->rect().contains(inViewport)) << "step " << step;
    }
    // Counted over all cards, since the loop looks only at the new row and would not notice an old
    // card still marked as selected.
    const auto selectedCards = std::count_if(view().cards().begin(), view().cards().end(),
                                             [](ClipCard* card) { return card->isSelected(); });
    EXPECT_EQ(selectedCards, 1);
}

// The same drag is made from several places, and the frame recorded by the simulated window system
// tells whether the panel followed.
TEST_F(HistoryViewTest, DraggingTheHeaderOrTheFooterMovesThePanelAndItsButtonsDoNot) {
    add(ClipKind::text, "a");
    // Points are in the view's coordinates; the name is only for the failure message.
    const struct {
        const char* where;
        QPoint point;
        bool moves;
    } cases[] = {
        {"header title", {80, 24}, true},
        {"empty header", {250, 24}, true},
        {"footer", {200, 548}, true},
        {"settings button", {382, 24}, false},
    };
    for (const auto& c : cases) {
        controller->show();
        controller->window()->show();
        // Read anew in each case, because an earlier drag may have left the panel somewhere else.
        const QRectF before = sim.ownWindows->frame(controller->window());
        // The mouse events are sent straight to the widget under the point, so it has to be found
        // first and the point turned into its own coordinates.
        QWidget* target = view().childAt(c.point);
        ASSERT_TRUE(target) << c.where;
        const QPoint at = target->mapFrom(&view(), c.point);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + QPoint(30, 20));
        // Both moves are measured from the press, not from each other, so the whole drag is 60
        // across and 40 down. A panel that added the steps up would end at 90 and 60.
        QTest::mouseMove(target, at + QPoint(60, 40));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(60, 40));
        // Screen space grows upwards: 40 px down is 40 points lower.
        EXPECT_EQ(sim.ownWindows->frame(controller->window()), c.moves ? before.translated(60, -40) : before)
            << c.where;
        controller->close();
    }
}

TEST_F(HistoryViewTest, EachOpeningShowsTheAgesOfThatMoment) {
    add(ClipKind::text, "relatório");
    // Ages are recognised by their wording, "agora" or a text beginning with "há", which the
    // entry's own text must therefore not have.
    const auto ages = [this] {
        QStringList texts;
        for (KitLabel* label : view().cards()[0]->findChildren<KitLabel*>())
            if (label->text().startsWith("há") || label->text() == "agora")
                texts << label->text();
        return texts;
    };
    controller->show();
    EXPECT_EQ(ages(), QStringList({"agora"}));
    controller->close();
    // Time passes while the panel is closed, so the new age can only come from the opening itself.
    sim.scheduler->advance(5min);
    controller->show();
    EXPECT_EQ(ages(), QStringList({"há 5 min"}));
    // Opened with a query left from before, which opening clears.
    QTest::keyClicks(view().searchField(), "rel");
    controller->close();
    // The entry is now 2 h 5 min old, and only the largest unit is told.
    sim.scheduler->advance(2h);
    controller->show();
    EXPECT_EQ(view().searchField()->text(), "");
    EXPECT_EQ(ages(), QStringList({"há 2 h"}));
}

// The panel left open tells the ages anew as they change, waking only when one would read
// differently, and not at all once closed.
TEST_F(HistoryViewTest, AgesMoveOnWhileThePanelStaysOpen) {
    add(ClipKind::text, "relatório");
    const auto age = [this] {
        for (KitLabel* label : view().cards()[0]->findChildren<KitLabel*>())
            if (label->text().startsWith("há") || label->text() == "agora")
                return label->text();
        return QString();
    };
    controller->show();
    // Counts how often the model renews its idea of the present, which stands for the times the
    // panel wakes.
    QSignalSpy renewed(&controller->model(), &PanelModel::nowChanged);
    EXPECT_EQ(age(), "agora");
    // Typing more often than the ages change does not hold them back.
    for (const char* query : {"r", "re", "rel", "re", "r", ""}) {
        // Six queries, 4 s apart, make 24 s. If each query started the wait again, the age would
        // still read as it did at opening.
        sim.scheduler->advance(4s);
        controller->model().setQuery(query);
    }
    EXPECT_EQ(age(), "há 24 s");
    // 24 + 41 = 65 s, past the first minute.
    sim.scheduler->advance(41s);
    EXPECT_EQ(age(), "há 1 min");
    // In minutes now: the next wake is at the next minute, not every second.
    renewed.clear();
    // 95 s is still one minute, so nothing may be renewed; the next 30 s reach 125 s and pass the
    // second minute, which takes exactly one renewal.
    sim.scheduler->advance(30s);
    EXPECT_EQ(renewed.count(), 0);
    sim.scheduler->advance(30s);
    EXPECT_EQ(age(), "há 2 min");
    EXPECT_EQ(renewed.count(), 1);
    controller->close();
    renewed.clear();
    sim.scheduler->advance(2h);
    EXPECT_EQ(renewed.count(), 0) << "nothing wakes for a closed panel";
    // The old age stays on the hidden card; it is the next opening that puts it right.
    EXPECT_EQ(age(), "há 2 min");
}

// The search field's caret blinks while the panel is used, and an idle open panel stops it, since
// every blink wakes the program; the next key brings it back, and another window taking the keys
// blinks again.
TEST_F(HistoryViewTest, TheSearchCaretStopsBlinkingWhileThePanelIsLeftAlone) {
    add(ClipKind::text, "relatório");
    const int systemFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // Where the system has blinking turned off no timer would ever be set, and the checks below
    // would mean nothing.
    ASSERT_GT(systemFlashTime, 0);
    // A blinking caret is known by its running timer. The field's child objects are searched as
    // well as the field, since the timer may be registered on one of them.
    const auto blinks = [](QLineEdit* field) {
        QList<QObject*> parts = field->findChildren<QObject*>();
        parts << field;
        return std::any_of(parts.begin(), parts.end(), [](QObject* part) {
            return !QAbstractEventDispatcher::instance()->registeredTimers(part).isEmpty();
        });
    };
    const auto blinking = [&] { return blinks(view().searchField()); };
    controller->show();
    // Keys reach the panel through a grab on X11; here it is made the active window instead.
    QApplication::setActiveWindow(controller->window());
    // Focus may come only after events are handled, and a field without it has no blinking caret,
    // so the test waits.
    ASSERT_TRUE(orbel::test::waitFor([this] { return view().searchField()->hasFocus(); }));
    EXPECT_TRUE(blinking());
    // Still blinking at 9 s and stopped at 11 s: the limit lies between the two, and the key below
    // starts the count again.
    sim.scheduler->advance(9s);
    EXPECT_TRUE(blinking());
    sim.scheduler->advance(2s);
    EXPECT_FALSE(blinking()) << "left alone, the caret stays drawn and sets no timer";
    QTest::keyClick(view().searchField(), Qt::Key_R);
    EXPECT_TRUE(blinking());
    sim.scheduler->advance(11s);
    EXPECT_FALSE(blinking());
    // Another of our windows taking the keys blinks as the system says.
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    ASSERT_TRUE(orbel::test::waitFor([&] { return elsewhere.hasFocus(); }));
    // The flash time is one setting for the whole application, so it must be back at the system's
    // value here, or this other field would not blink either.
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), systemFlashTime);
    EXPECT_TRUE(blinks(&elsewhere));
}

// At the panel's own width every key hint of the footer is whole and apart from the others.
TEST_F(HistoryViewTest, TheFootersKeyHintsNeitherOverlapNorAreCut) {
    controller->show();
    controller->window()->show();
    // Found by object names: renaming "footer" or "keyHint" in the view breaks this test.
    auto* footer = view().findChild<QWidget*>("footer");
    ASSERT_TRUE(footer);
    const QList<QWidget*> hints = footer->findChildren<QWidget*>("keyHint");
    ASSERT_EQ(hints.size(), 5);
    QList<QRect> places;
    // Each hint is compared with those placed before it, so the five hints give ten pairs, each
    // looked at once.
    for (QWidget* hint : hints) {
        const QRect place(hint->mapTo(footer, QPoint(0, 0)), hint->size());
        EXPECT_TRUE(footer->rect().contains(place)) << "a hint outside the footer";
        for (const QRect& other : places)
            EXPECT_FALSE(place.intersects(other)) << "two hints overlap";
        places << place;
        auto* label = hint->findChild<KitLabel*>();
        ASSERT_TRUE(label);
        // Asks the label how it would break its text at the width it was given. A shortened text,
        // or one on two lines, differs from the single whole line expected.
        const QStringList lines = label->lines(label->width());
        EXPECT_EQ(lines, QStringList{label->text()}) << "cut: " << label->text().toStdString();
        // Only direct children, because their geometry is in the hint's own coordinates and can be
        // compared with its rectangle as it is.
        for (QWidget* part : hint->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(hint->rect().contains(part->geometry())) << "a key cap or label spills over";
    }
}

// The menus are compared whole, with order and separators, so a new action or a moved one has to
// be entered here too.
TEST_F(HistoryViewTest, ContextMenusOfferWhatTheKindAllows) {
    add(ClipKind::image, "");
    add(ClipKind::link, "https://example.com/a", true);
    add(ClipKind::link, "não é um link");
    add(ClipKind::file, "/home/ana/a.txt");
    controller->show();
    // Looks for the card by kind and text, as two of the entries are links. If no card fits, the
    // empty list makes the comparison fail.
    const auto menuOf = [this](ClipKind kind, const QString& text) {
        for (ClipCard* card : view().cards()) {
            if (card->item().kind == kind && card->item().text.value_or("") == text) {
                std::unique_ptr<QMenu> menu(card->makeContextMenu(nullptr));
                QStringList titles;
                for (QAction* action : menu->actions())
                    titles << (action->isSeparator() ? "-" : action->text());
                return titles;
            }
        }
        return QStringList();
    };
    // An image has no plain text to paste, so that action is left out rather than shown disabled.
    EXPECT_EQ(menuOf(ClipKind::image, ""), QStringList({"Colar", "-", "Fixar", "-", "Excluir"}));
    EXPECT_EQ(
        menuOf(ClipKind::link, "https://example.com/a"),
        QStringList({"Colar", "Colar como texto puro", "-", "Desafixar", "Abrir link", "-", "Excluir"}));
    // An entry of the link kind whose text is no address gets no "Abrir link": the text decides,
    // not the kind alone.
    EXPECT_EQ(menuOf(ClipKind::link, "não é um link"),
              QStringList({"Colar", "Colar como texto puro", "-", "Fixar", "-", "Excluir"}));
    EXPECT_EQ(
        menuOf(ClipKind::file, "/home/ana/a.txt"),
        QStringList({"Colar", "Colar como texto puro", "-", "Fixar", "Mostrar na pasta", "-", "Excluir"}));
}

TEST_F(HistoryViewTest, ClickingACardPastesItAndDoesNothingOnceTheControllerIsGone) {
    add(ClipKind::text, "older");
    add(ClipKind::text, "newer");
    controller->show();
    sim.scheduler->advance(1s);
    // Row 1 is the older entry and not the selected one, so the click must paste the card under it
    // and not the selection.
    QTest::mouseClick(view().cards()[1], Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(pastedText(), "older");
    EXPECT_FALSE(controller->isVisible());

    // Emptied first, so that anything found there afterwards was written by the second click.
    sim.pasteboard->items.clear();
    // Leaves the model with nobody to act for it while the cards live on; a click must then do
    // nothing instead of calling through the null pointer.
    controller->model().setActions(nullptr);
    QTest::mouseClick(view().cards()[0], Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(sim.pasteboard->items.isEmpty());
}

TEST_F(HistoryViewTest, AGrabHandleLiesCentredOverTheHeader) {
    // The window is drawn straight into an image, without having to be on screen.
    const QImage image = controller->window()->grab().toImage();
    // 0 for white and 255 for black. The points are read as pixels of the image, which fits a
    // pixel ratio of 1.
    const auto darkness = [&image](int x, int y) { return 255 - qGray(image.pixel(x, y)); };
    // The margin of 20 keeps a faint shade of the background from passing for the handle. The
    // pixel at the same height but 50 to the left must already lie outside it.
    EXPECT_GT(darkness(200, 8), darkness(150, 8) + 20) << "the handle is drawn in the middle";
    EXPECT_GT(darkness(200, 8), darkness(200, 14) + 20) << "and only 4 points high";
}

// Qt's warnings while a test body runs; its handler can only be a plain function.
QStringList* qtWarnings = nullptr;
// Keeps warnings and anything graver; debug and info messages are dropped, and so is everything
// while no list is set.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && qtWarnings)
        *qtWarnings << message;
}

TEST_F(HistoryViewTest, ShowingEveryKindOfEntryWarnsOfNothing) {
    QStringList warnings;
    // The pointer leads to a local list, so it must be reset before the test ends. For that reason
    // no ASSERT, which would return early, may stand between here and the reset.
    qtWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    // Built by hand, so that one of the images has its size, a thumbnail and a payload, and its
    // preview is drawn as well.
    Capture picture;
    picture.kind = ClipKind::image;
    picture.imageWidth = 640;
    picture.imageHeight = 480;
    picture.thumbnail = QImage(64, 48, QImage::Format_ARGB32_Premultiplied);
    picture.thumbnail->fill(Qt::red);
    picture.payload.items = {{{"public.png", QByteArray("png")}}};
    picture.hash = contentHash("picture");
    store->add(picture);
    add(ClipKind::image, "");
    add(ClipKind::text, "um texto");
    add(ClipKind::link, "https://example.com/a");
    add(ClipKind::color, "#ff8800");
    add(ClipKind::file, "/home/ana/a.txt");
    controller->show();
    // Work that Qt puts off, such as layout and painting, gets its turn while the handler is still
    // in place, so its warnings are caught too.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    qtWarnings = nullptr;
    // The picture and the five entries added after it. With fewer cards, a kind could go unseen
    // and the lack of warnings would prove little.
    EXPECT_EQ(view().cards().size(), 6);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST_F(HistoryViewTest, BannerShowsWhileAutoPasteCannotType) {
    sim.permissions->setAccessibilityTrusted(false);
    controller->show();
    // Asks whether the banner itself was hidden, which does not depend on the window being on
    // screen as isVisible() would.
    EXPECT_FALSE(view().banner()->isHidden());
    // The permission is still refused; with automatic pasting off it is no longer needed, so the
    // banner has nothing to tell.
    settings->setAutoPaste(false);
    controller->show();
    EXPECT_TRUE(view().banner()->isHidden());
}

TEST(ClipFormattingTest, HexColours) {
    struct Case {
        QString text;
        std::optional<QColor> expected;
    };
    // The # and outer blanks may be there or not. Three digits are doubled, so "#abc" is aa, bb,
    // cc, and of eight digits the last two are the alpha. Other lengths give no colour, nor do an
    // inner blank or a sign, which a lenient number parser could let through.
    const std::vector<Case> cases{
        {"#1a2b3c", QColor(0x1a, 0x2b, 0x3c)},
        {"1A2B3C", QColor(0x1a, 0x2b, 0x3c)},
        {"  #abc \n", QColor(0xaa, 0xbb, 0xcc)},
        {"#336699cc", QColor(0x33, 0x66, 0x99, 0xcc)},
        {"#abcd", std::nullopt},
        {"#12345", std::nullopt},
        {"#gg0000", std::nullopt},
        {"", std::nullopt},
        {"#12 456", std::nullopt},
        {"#-12345", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatting::hexColor(c.text), c.expected) << c.text.toStdString();
}

TEST(ClipFormattingTest, DetailsAgesAndImageSizes) {
    ClipItem text;
    // The count appears only above 140 characters: 140 gives none and 141 the first.
    text.text = QString(140, 'a');
    EXPECT_EQ(formatting::detail(text), std::nullopt);
    text.text = QString(141, 'a');
    EXPECT_EQ(formatting::detail(text), "141 caracteres");
    text.text = QString(12345, 'a');
    EXPECT_EQ(formatting::detail(text), "12.345 caracteres");
    // Counted in what the reader sees as characters, in any script and however long.
    const std::vector<std::pair<QString, std::optional<QString>>> counts{
        {QString("a\r\n").repeated(60), std::nullopt},
        {QString("a\r\n").repeated(100), "200 caracteres"},
        {QString("\n\r").repeated(150), "151 caracteres"},
        {QString("ação ").repeated(30), "150 caracteres"},
        {QString("e\u0301").repeated(150), "150 caracteres"},
        {QString("ç😀").repeated(75), "150 caracteres"},
        {QString(200000, 'x'), "200.000 caracteres"},
    };
    for (const auto& [value, expected] : counts) {
        text.text = value;
        EXPECT_EQ(formatting::detail(text), expected) << value.left(12).toStdString();
    }
    ClipItem files;
    files.kind = ClipKind::file;
    files.filePaths = QStringList{"/a", "/b"};
    EXPECT_EQ(formatting::detail(files), "2 itens");
    // A single file needs no count, so the detail goes away again.
    files.filePaths = QStringList{"/a"};
    EXPECT_EQ(formatting::detail(files), std::nullopt);
    ClipItem image;
    image.kind = ClipKind::image;
    // With only one side known there is no size to tell; both are needed.
    image.imageWidth = 1920;
    EXPECT_EQ(formatting::detail(image), std::nullopt);
    image.imageHeight = 1080;
    EXPECT_EQ(formatting::detail(image), "1920 × 1080");

    // A fixed moment, so the ages do not depend on when the test runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    EXPECT_EQ(formatting::age(now.addSecs(-5), now), "agora");
    // A time ahead of now, as after the clock was set back, reads as the present and not as a
    // negative age.
    EXPECT_EQ(formatting::age(now.addSecs(30), now), "agora");
    EXPECT_EQ(formatting::age(now.addSecs(-10), now), "há 10 s");
    EXPECT_EQ(formatting::age(now.addSecs(-3 * 3600), now), "há 3 h");
    EXPECT_EQ(formatting::age(now.addDays(-1), now), "há 1 dia");

    // Images are drawn at half size at most, within 356 by 140, and no side goes below 24. 100 by
    // 20 halves to 50 by 10, and the height is raised to 24.
    EXPECT_EQ(formatting::imageDisplaySize(100, 20), QSizeF(50, 24));
    EXPECT_EQ(formatting::imageDisplaySize(20, 20), QSizeF(24, 24));
    // Half of 1000 is still too wide, so the width is held to 356; the height would be about 14
    // and is raised to 24.
    EXPECT_EQ(formatting::imageDisplaySize(1000, 40), QSizeF(356, 24));
    // Without a usable width no scale can be worked out, and the whole box is taken.
    EXPECT_EQ(formatting::imageDisplaySize(0, 40), QSizeF(356, 140));
    // Here the height decides: 140 / 3000 of 4000 is 186.67, well within the width.
    const QSizeF large = formatting::imageDisplaySize(4000, 3000);
    EXPECT_NEAR(large.width(), 186.67, 0.01);
    EXPECT_EQ(large.height(), 140);
}

TEST(ClipFormattingTest, PreviewsAndLinkTitles) {
    EXPECT_EQ(formatting::previewText(std::nullopt), "");
    // Blank lines and spaces at both ends go, and a tab inside becomes four spaces.
    EXPECT_EQ(formatting::previewText("\n\n  a\tb  "), "a    b");
    // Cut to 700 characters, so a huge entry does not burden its card.
    EXPECT_EQ(formatting::previewText(QString(3000, 'x')).size(), 700);
    EXPECT_EQ(formatting::linkTitle("https://www.example.com/a?b"), "www.example.com");
    // Text without a host is its own title, so the card is never left without one.
    EXPECT_EQ(formatting::linkTitle("não é link"), "não é link");
}

TEST(FileTypeSymbolTest, FilesAreDrawnByTheirType) {
    struct Case {
        const char* path;
        bool isDirectory;
        const char* symbol;
    };
    // Being a folder goes before the extension, as "pasta.pdf" shows; upper-case extensions count
    // as lower-case ones, and an unknown or missing one gives the plain "doc". None of these paths
    // has to exist, since the caller says whether it is a folder.
    const Case cases[] = {
        {"/home/u/Fotos", true, "folder"},
        {"/home/u/pasta.pdf", true, "folder"},
        {"/home/u/contrato.pdf", false, "doc.pdf"},
        {"/home/u/foto.JPG", false, "doc.image"},
        {"/home/u/tela.png", false, "doc.image"},
        {"/home/u/musica.mp3", false, "doc.audio"},
        {"/home/u/filme.mkv", false, "doc.video"},
        {"/home/u/copia.tar.gz", false, "doc.zipper"},
        {"/home/u/pacote.zip", false, "doc.zipper"},
        {"/home/u/notas.txt", false, "doc.text"},
        {"/home/u/LEIA.md", false, "doc.text"},
        {"/home/u/main.cpp", false, "doc.code"},
        {"/home/u/contas.xlsx", false, "doc.spreadsheet"},
        {"/home/u/contas.ods", false, "doc.spreadsheet"},
        {"/home/u/dados.csv", false, "doc.spreadsheet"},
        {"/home/u/slides.odp", false, "doc.presentation"},
        {"/home/u/carta.docx", false, "doc.richtext"},
        {"/home/u/carta.odt", false, "doc.richtext"},
        {"/home/u/Makefile-sem-extensao", false, "doc"},
        {"/home/u/dados.extensaodesconhecida", false, "doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileTypeSymbol(c.path, c.isDirectory), c.symbol);
    }
}

TEST_F(HistoryViewTest, ALinkCardShowsItsHostAndTheWholeAddressCutInTheMiddle) {
    const QString address = "https://docs.example.com/" + QString(200, 'a') + "/pagina-final.html";
    const ClipItem link = add(ClipKind::link, address);
    // Built from the entry and the store alone, without a panel, so its labels can be asked
    // directly how they break their text.
    ClipContent content(link, *store);
    const QList<KitLabel*> labels = content.findChildren<KitLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), "docs.example.com");
    // At this width the address, over 240 characters long, needs more than its two lines. The cut
    // falls in the second line, and both the host and the end of the path stay readable.
    const QStringList lines = labels[1]->lines(300);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("https://docs.example.com/"));
    EXPECT_TRUE(lines[1].contains("…"));
    EXPECT_TRUE(lines[1].endsWith("/pagina-final.html"));
    // The height is asked for the very width it is given, and the content is shown so that its
    // layout places the labels before they are measured.
    content.resize(356, content.heightForWidth(356));
    content.show();
    EXPECT_GE(labels[1]->height(), labels[1]->heightForWidth(labels[1]->width())) << "room for both lines";

    const ClipItem file = add(ClipKind::file, "/home/u/" + QString(120, 'p') + "/relatorio.pdf");
    ClipContent fileContent(file, *store);
    const QList<KitLabel*> fileLabels = fileContent.findChildren<KitLabel*>();
    ASSERT_EQ(fileLabels.size(), 2);
    // The second label of a file is its folder: the line ends in the folder's own name, without
    // "/relatorio.pdf", and is cut in the middle to stay on one line.
    const QStringList folder = fileLabels[1]->lines(200);
    ASSERT_EQ(folder.size(), 1);
    EXPECT_TRUE(folder[0].startsWith("/home/u/"));
    EXPECT_TRUE(folder[0].endsWith("ppp"));
    EXPECT_TRUE(folder[0].contains("…"));
}

// A copied path may lie on a mount that does not answer: the card is drawn from the name at once
// and learns from the file system, off the main thread, that the path is a folder.
TEST_F(HistoryViewTest, AFileCardLearnsThatAPathIsAFolderWithoutWaitingForTheFileSystem) {
    // The glyph is found as the child of 30 by 30 that is not a label, so a change of that size
    // breaks the search. A null image means that none was found, which is checked below before
    // anything is compared with it.
    const auto glyphOf = [](ClipContent& content) {
        for (QWidget* child : content.findChildren<QWidget*>()) {
            if (!qobject_cast<KitLabel*>(child) && child->size() == QSize(30, 30))
                return child->grab().toImage();
        }
        return QImage();
    };
    // A folder whose name says document: name and file system disagree, and only the second look
    // can tell.
    ASSERT_TRUE(QDir().mkpath(home() + "/Fotos.pdf"));
    ASSERT_TRUE(QDir().mkpath(home() + "/Fotos"));
    QFile document(home() + "/Relatorio.pdf");
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    // Entries of paths no card has shown yet.
    const ClipItem added = add(ClipKind::file, home() + "/outro.txt");
    // Copies of one stored entry that differ only in their path.
    const auto entryOf = [&](const QString& path) {
        ClipItem item = added;
        item.filePaths = QStringList{path};
        return item;
    };
    const ClipItem folderItem = entryOf(home() + "/Fotos.pdf");
    const ClipItem plainFolderItem = entryOf(home() + "/Fotos");
    const ClipItem documentItem = entryOf(home() + "/Relatorio.pdf");
    ClipContent folderNamedLikeADocument(folderItem, *store);
    ClipContent plainFolder(plainFolderItem, *store);
    ClipContent realDocument(documentItem, *store);
    // Taken before the scheduler is drained, while the glyph can rest on nothing but the name.
    const QImage documentBefore = glyphOf(realDocument);
    ASSERT_FALSE(documentBefore.isNull());
    EXPECT_EQ(glyphOf(folderNamedLikeADocument), documentBefore) << "drawn from its name first";

    // Lets the look into the file system and its answer run; until then no card may have changed.
    sim.scheduler->drain();
    EXPECT_NE(glyphOf(folderNamedLikeADocument), documentBefore);
    // Compared with a folder of an ordinary name, so the glyph has not merely changed but become
    // the folder's. The real document must keep the glyph it had.
    EXPECT_EQ(glyphOf(folderNamedLikeADocument), glyphOf(plainFolder));
    EXPECT_EQ(glyphOf(realDocument), documentBefore);
}

} // namespace
} // namespace orbel::ambrix
