/*
 * Checks the prompt that asks which browser opens a link, from its parts up to the whole window.
 * Key handling, placement, the link's line and the wrapping of names are plain functions, tested
 * with tables of inputs and results. The fixture then runs a BrowserPrompt on the simulated
 * desktop: show() hands it a link with a callback, press() sends keys to its window, and the
 * callback's answers gather in a list that the tests compare. Timed and deferred work runs only
 * when a test drains or advances the simulated scheduler.
 */
#include "BrowserFixture.h"

#include "BrowserKit/BrowserPrompt.h"
#include "BrowserKit/ProfileCache.h"
#include "BrowserKit/PromptKeys.h"
#include "BrowserKit/PromptViews.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>

namespace orbel::browser {
namespace {

using Effect = PromptKey::Effect;

// PromptKey::handle is given the key, the typed digit, the number of choices and the highlighted
// index, and returns an effect with an index. For an ignored key the index comes back unchanged,
// so a caller can store it in either case.
TEST(PromptKeyTest, KeysMoveTheHighlightOrChoose) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        std::optional<QString> digit;
        int count;
        int index;
        Effect effect;
        int result;
        // Last and with a default, so rows without a modifier can leave it out.
        platform::ModifierFlags modifiers = 0;
    };
    // Ctrl is the in-app command key; Super is not.
    constexpr auto ctrl = platform::ModifierFlag::control;
    constexpr auto super = platform::ModifierFlag::command;
    constexpr auto shift = platform::ModifierFlag::shift;
    // Indexes count from zero while the digits count from one, so "2" picks index 1. Moves wrap
    // around: from index 2 of 3, Tab gives 0, and from 0, Left gives 2. A highlight outside the
    // list, such as 7 of 3, falls back to the first choice. Shift and Ctrl make no difference to
    // Return, but the copy shortcut needs Ctrl alone.
    const Case cases[] = {
        {"Return chooses the highlight", 36, std::nullopt, 3, 1, Effect::chosen, 1},
        {"Space chooses", 49, std::nullopt, 3, 2, Effect::chosen, 2},
        {"keypad Enter chooses", 76, std::nullopt, 3, 0, Effect::chosen, 0},
        {"Return with a lost highlight takes the first", 36, std::nullopt, 3, 7, Effect::chosen, 0},
        {"Tab wraps to the first", 48, std::nullopt, 3, 2, Effect::moved, 0},
        {"Right moves on", 124, std::nullopt, 3, 0, Effect::moved, 1},
        {"Down moves on", 125, std::nullopt, 3, 1, Effect::moved, 2},
        {"Left wraps to the last", 123, std::nullopt, 3, 0, Effect::moved, 2},
        {"Up moves back", 126, std::nullopt, 3, 2, Effect::moved, 1},
        {"one target: arrows are used and stay", 124, std::nullopt, 1, 0, Effect::moved, 0},
        {"digit picks its cell", 19, QString("2"), 3, 0, Effect::chosen, 1},
        {"digit beyond the list is not for us", 20, QString("3"), 2, 0, Effect::ignored, 0},
        {"zero is not for us", 29, QString("0"), 3, 0, Effect::ignored, 0},
        {"keypad 1 picks the first", 83, std::nullopt, 3, 2, Effect::chosen, 0},
        {"keypad 3 picks the third, NumLock or not", 85, QString("3"), 3, 0, Effect::chosen, 2},
        {"keypad 9 picks the ninth", 92, std::nullopt, 9, 0, Effect::chosen, 8},
        {"keypad 4 beyond the list is not for us", 86, std::nullopt, 3, 0, Effect::ignored, 0},
        {"keypad 0 is not for us", 82, std::nullopt, 3, 0, Effect::ignored, 0},
        {"Escape goes on to the window", 53, std::nullopt, 3, 1, Effect::ignored, 1},
        {"a letter is not for us", 0, QString("a"), 3, 0, Effect::ignored, 0},
        {"Ctrl+C copies the link", 8, QString("c"), 3, 1, Effect::copied, 1, ctrl},
        {"Super+C is not for us", 8, QString("c"), 3, 1, Effect::ignored, 1, super},
        {"C alone is not for us", 8, QString("c"), 3, 0, Effect::ignored, 0},
        {"Ctrl+Shift+C is not for us", 8, QString("c"), 3, 0, Effect::ignored, 0, ctrl | shift},
        {"Ctrl+Shift+Return chooses like Return", 36, std::nullopt, 3, 2, Effect::chosen, 2, ctrl | shift},
        {"Ctrl+digit picks like the digit", 19, QString("2"), 3, 0, Effect::chosen, 1, ctrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PromptKey key =
            PromptKey::handle({c.keyCode, c.modifiers, {}, false}, c.digit, c.count, c.index);
        EXPECT_EQ(key.effect, c.effect);
        EXPECT_EQ(key.index, c.result);
    }
}

// The origin is the pointer less half the size, then held 8 from the frame's edges. For the
// pointer at (720, 450) and a size of 300 by 150 that is (570, 375), well inside; at (0, 0) it
// would be (-150, -75) and becomes (8, 8).
TEST(PromptPlacementTest, CentredOnThePointerAndKeptInsideTheVisibleFrame) {
    const QRectF visible(0, 0, 1440, 875);
    const QSizeF size(300, 150);
    struct Case {
        const char* name;
        QPointF pointer;
        std::optional<QRectF> frame;
        QSizeF size;
        QPointF origin;
    };
    // When the prompt is larger than the frame the two limits cross, and the upper one wins: 1440
    // - 1500 - 8 = -68, although the lower limit is 8. Without a screen the result is the same as
    // for a frame of the prompt's own size at zero, where the limits are 8 and -8.
    const Case cases[] = {
        {"centred in the middle", {720, 450}, visible, size, {570, 375}},
        {"bottom-left corner", {0, 0}, visible, size, {8, 8}},
        {"top-right corner", {1440, 900}, visible, size, {1440 - 300 - 8, 875 - 150 - 8}},
        {"on a second display", {2000, 500}, QRectF(1440, 0, 1920, 1080), size, {1850, 425}},
        {"too large keeps the right and top margins",
         {720, 450},
         visible,
         QSizeF(1500, 900),
         {1440 - 1500 - 8, 875 - 900 - 8}},
        {"no screen at all", {50, 50}, std::nullopt, size, {-8, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(promptOrigin(c.pointer, c.size, c.frame), c.origin);
    }
}

TEST(LinkLineTest, SymbolAndTextOfALink) {
    struct Case {
        QString link;
        QString symbol;
        QString text;
    };
    const Case cases[] = {
        {"https://www.example.org/a", "lock.fill", "example.org"},
        {"http://news.example/", "globe", "news.example"},
        {"file:///home/ana/relatorio.pdf", "doc", "relatorio.pdf"},
        {"mailto:ana@example.org", "globe", "mailto:ana@example.org"},
    };
    for (const Case& c : cases) {
        const LinkLine line = LinkLine::of(QUrl(c.link));
        EXPECT_EQ(line.symbol, c.symbol) << c.link.toStdString();
        EXPECT_EQ(line.text, c.text) << c.link.toStdString();
    }
}

// The prompt on the simulated desktop: where it opens and how it ends.
class BrowserPromptTest : public test::BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        const QString chrome = install("google-chrome.desktop", "google-chrome", "Google Chrome");
        const QString firefox = install("firefox.desktop", "firefox", "Firefox");
        // The order matters: tests refer to Chrome as cell 0 and Firefox as cell 1.
        targets = {{QUuid::createUuid(), chrome, std::nullopt, "Chrome"},
                   {QUuid::createUuid(), firefox, std::nullopt, "Firefox"}};
        prompt = std::make_unique<BrowserPrompt>(context().model<ProfileCache>(), context().toast());
    }
    // What it made goes before the platform it uses.
    void TearDown() override {
        prompt.reset();
        BrowserFixture::TearDown();
    }
    // The callback keeps its own copy of the link, because with several links waiting an answer
    // can come long after the call that asked. An empty target, meaning no choice, is recorded as
    // "nada".
    void show(const QString& link) {
        prompt->show(QUrl(link), targets, std::nullopt,
                     [this, link](const std::optional<BrowserTarget>& target) {
                         answers << link + " → " + (target ? target->label : QString("nada"));
                     });
    }
    // Needs an open prompt, since the event goes to its current window. sendEvent delivers at
    // once, so the effect of the key can be checked on the next line.
    void press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(prompt->window(), &event);
    }

    // Passed anew with each show(), so a test can change the list before it opens the prompt.
    std::vector<BrowserTarget> targets;
    std::unique_ptr<BrowserPrompt> prompt;
    QStringList answers;
};

TEST_F(BrowserPromptTest, ItOpensAtThePointerWithTheFirstChoiceHighlighted) {
    // Close to a corner on purpose: centred on this point the prompt would cross two edges, so
    // both margins come into play.
    sim.screens->pointer = QPointF(1430, 10);
    show("https://example.org/");
    ASSERT_NE(prompt->window(), nullptr);
    const auto* record = sim.ownWindows->record(prompt->window());
    ASSERT_TRUE(record && record->visible);
    EXPECT_EQ(record->makeKeyCount, 1);
    EXPECT_DOUBLE_EQ(record->frame.right(), 1440 - 8);
    // QRectF::top() is the smaller y, which is the bottom edge in the coordinates that the
    // placement cases use.
    EXPECT_DOUBLE_EQ(record->frame.top(), 8);
    EXPECT_EQ(prompt->selection(), 0);
    ASSERT_EQ(prompt->cells().size(), 2u);
    EXPECT_TRUE(prompt->cells()[0]->isSelected());

    press(Qt::Key_Right);
    EXPECT_TRUE(prompt->cells()[1]->isSelected());
    press(Qt::Key_Return);
    EXPECT_EQ(answers, QStringList({"https://example.org/ → Firefox"}));
    // A null window is how the prompt shows that it has closed.
    EXPECT_EQ(prompt->window(), nullptr);
}

// Bright pixels on the line under a cell's artwork, where its name is written.
int namePixels(TargetCell& cell) {
    // The cell alone, without the window's background behind it.
    QImage image(cell.size(), QImage::Format_ARGB32);
    // Starts from alpha 0, so a pixel that no child painted cannot count as bright.
    image.fill(Qt::transparent);
    cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int bright = 0;
    // Rows 88 to 103, or fewer if the cell is shorter. The band is tied to the cell's layout: if
    // the artwork or the name moves, these numbers have to move too.
    for (int y = 88; y < std::min(image.height(), 104); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds one for a pixel that is both fairly opaque and light, which leaves out the
            // faint edges of the letters.
            bright += c.alpha() > 100 && c.lightness() > 150;
        }
    }
    return bright;
}

QIcon plainIcon(const QColor& color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Two profiles of one browser without pictures show the same icon: each shows its name, not
// only the highlighted one. A choice whose artwork is its own shows its name when highlighted.
TEST_F(BrowserPromptTest, ChoicesThatShareAnIconShowTheirNames) {
    // A copy, not a reference: the insert below may move the vector's elements.
    const QString chrome = targets[0].appPath;
    sim.workspace->icons[chrome] = plainIcon(QColor(200, 40, 40));
    sim.workspace->icons[targets[1].appPath] = plainIcon(QColor(40, 40, 200));
    // Placed between the two, so the cells are Chrome, its profile and Firefox. The first two
    // share an application path and with it the red icon.
    targets.insert(targets.begin() + 1,
                   {QUuid::createUuid(), chrome, QString("Profile 1"), "Chrome · Profile 1"});
    show("https://example.org/");
    ASSERT_EQ(prompt->cells().size(), 3u);
    // Lays out the cells now, as no event loop runs here to do it before they are drawn.
    prompt->window()->layout()->activate();
    EXPECT_GT(namePixels(*prompt->cells()[0]), 20) << "the highlighted choice shows its name";
    EXPECT_GT(namePixels(*prompt->cells()[1]), 20) << "Chrome · Profile 1 looks like Chrome: its name shows";
    EXPECT_EQ(namePixels(*prompt->cells()[2]), 0) << "Firefox's icon is its own";

    press(Qt::Key_Right);
    EXPECT_GT(namePixels(*prompt->cells()[0]), 20) << "Chrome's name stays when the highlight moves on";
    press(Qt::Key_Escape);

}

// Names too wide for a cell's one line take a second, whole words and the browser's name kept;
// only a name longer than two lines loses its end.
TEST(TargetCellTest, NamesShowWholeOnTwoLines) {
    // Whitespace is taken out of both sides of the comparison, so a name may break at any space
    // but may not lose or gain a letter.
    static const QRegularExpression space("\\s+");
    for (const QString name : {"Meu Navegador", "Chromium Teste", "Chromium · Default", "Firefox"}) {
        const QStringList lines = TargetCell::nameLines(name);
        EXPECT_LE(lines.size(), 2) << name.toStdString();
        EXPECT_EQ(lines.join(' ').remove(space), QString(name).remove(space)) << lines.join('|').toStdString();
    }
    const QString longName = QString("Navegador ").repeated(40).trimmed();
    const QStringList lines = TargetCell::nameLines(longName);
    ASSERT_EQ(lines.size(), 2);
    // Whole words only: one "Navegador" fills the first line, and the rest goes to the second,
    // where it is cut.
    EXPECT_EQ(lines[0], "Navegador");
    EXPECT_TRUE(lines[1].endsWith("…")) << lines[1].toStdString();
}

TEST_F(BrowserPromptTest, EveryWayOutAnswersOnce) {
    struct Case {
        const char* name;
        std::function<void()> end;
        QString answer;
    };
    // The callables run after show(), so cells() and the window are looked up when the prompt is
    // already open.
    const Case cases[] = {
        {"Escape", [this] { press(Qt::Key_Escape); }, "nada"},
        {"a click in another program", [this] { sim.inputMonitors->pressMouseElsewhere(0); }, "nada"},
        {"the number key", [this] { press(Qt::Key_1, "1"); }, "Chrome"},
        {"a click on a cell", [this] { prompt->cells()[1]->click(); }, "Firefox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One prompt serves all the cases, so the answers of the previous one are cleared first.
        answers.clear();
        show("https://a.example/");
        c.end();
        sim.scheduler->drain();
        // A second click elsewhere, after the prompt has ended. A mouse monitor left behind would
        // answer the same link again, and the comparison below would find two entries.
        sim.inputMonitors->pressMouseElsewhere(0);
        sim.scheduler->drain();
        EXPECT_EQ(answers, QStringList({"https://a.example/ → " + c.answer}));
        EXPECT_EQ(prompt->window(), nullptr);
        EXPECT_EQ(sim.inputMonitors->mouseMonitorCount(), 0u);
    }
}

TEST_F(BrowserPromptTest, CtrlCPutsTheLinkOnTheClipboardAloneAndClosesWithNoChoice) {
    // Two items are on the clipboard beforehand, so the test can tell a copy that replaces
    // everything from one that adds to what was there.
    sim.pasteboard->copy({platform::PasteboardItem::text("antes"), platform::PasteboardItem::png("png")});
    show("https://www.example.org/a?b=c d");
    press(Qt::Key_C, "c", Qt::ControlModifier);
    sim.scheduler->drain();

    EXPECT_EQ(answers, QStringList({"https://www.example.org/a?b=c d → nada"}));
    EXPECT_EQ(prompt->window(), nullptr);
    // The clipboard gets the encoded form, with the space as %20; the answer above shows the raw
    // text because the fixture's callback keeps the string it was given.
    EXPECT_EQ(sim.pasteboard->items,
              QList({platform::PasteboardItem::text("https://www.example.org/a?b=c%20d")}));
    const platform::sim::SimOwnWindows::Record* toast = nullptr;
    // The toast is a window of its own, told from the prompt by its level.
    for (const auto& window : sim.ownWindows->windows()) {
        if (window.level == platform::WindowLevel::statusBar)
            toast = sim.ownWindows->record(window.widget);
    }
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->visible);
    auto* label = toast->widget->findChild<QWidget*>("toastLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->accessibleName(), "Link copiado");
    // The time adds up: 1500 ms is just short of the 1.6 s, and another 500 ms makes 2000 ms, past
    // it.
    sim.scheduler->advance(std::chrono::milliseconds(1500));
    EXPECT_TRUE(toast->visible) << "it stays for 1.6 s";
    sim.scheduler->advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(toast->visible);

    // With Shift it is a capital C: no copy, and the prompt stays.
    show("https://other.example/");
    press(Qt::Key_C, "C", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(prompt->window(), nullptr);
    EXPECT_EQ(sim.pasteboard->writes.size(), 1u);
}

TEST_F(BrowserPromptTest, ALinkArrivingWhileItIsOpenIsAskedAboutNext) {
    show("https://first.example/");
    // The second call does not replace the open link; it waits, and waiting() does not count the
    // one on screen.
    show("https://second.example/");
    EXPECT_EQ(prompt->link(), QUrl("https://first.example/"));
    EXPECT_EQ(prompt->waiting(), 1u);
    // A QPointer turns null when its window is destroyed, so the comparison further down also
    // shows that the window lived on and was not made again.
    const QPointer<PromptWindow> window = prompt->window();
    press(Qt::Key_Escape);
    EXPECT_EQ(prompt->link(), QUrl("https://second.example/"));
    // The window that has the keyboard stays: the next link never waits for the desktop to give it back.
    EXPECT_EQ(prompt->window(), window);
    ASSERT_TRUE(sim.ownWindows->record(window) && sim.ownWindows->record(window)->visible);
    // Return with no move before it takes the first choice, Chrome, for the second link.
    press(Qt::Key_Return);
    EXPECT_EQ(answers, QStringList({"https://first.example/ → nada", "https://second.example/ → Chrome"}));

    show("https://third.example/");
    show("https://fourth.example/");
    // close() hands back the links that were still waiting. The third link, which was on screen,
    // is not among them, and neither callback is called.
    EXPECT_EQ(prompt->close(), std::vector<QUrl>({QUrl("https://fourth.example/")}));
    EXPECT_EQ(answers.size(), 2) << "closing answers nothing";
}

} // namespace
} // namespace orbel::browser
