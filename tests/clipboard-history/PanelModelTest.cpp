/*
 * Tests the list behind the clipboard panel: which entries a filter and a query let through, how
 * the selection moves, and what opening the panel resets. The tests fill a history store, drive a
 * model built on that same store, and compare its list or selection with the store's order, where
 * pinned entries come ahead of newer ones. A last test, which needs no fixture, holds the search
 * index to the answers given by the entries' own matching.
 */
#include "PanelFixture.h"

#include "clipboard-history/PanelModel.h"
#include "clipboard-history/SearchIndex.h"

#include <QSignalSpy>

namespace orbel::ambrix {
namespace {

class PanelModelTest : public test::PanelFixture {
protected:
    // The base goes first, because the model is built on the store and settings that the fixture
    // holds.
    void SetUp() override {
        PanelFixture::SetUp();
        model = std::make_unique<PanelModel>(*store, *settings);
    }
    void TearDown() override {
        // The model is released before the base tears down the store and settings it was built on.
        model.reset();
        PanelFixture::TearDown();
    }
    // Entries in store order: pinned link, then file, image, colour, text (newest first).
    void addMixed() {
        add(ClipKind::text, "hello world");
        add(ClipKind::color, "#ff8800");
        add(ClipKind::image, "");
        add(ClipKind::file, "/home/ana/report.pdf");
        add(ClipKind::link, "https://example.com/x", true);
    }
    // Gives one string per listed entry, in list order. Images become a marker by their kind, so a
    // test can see their place in the list without relying on their text.
    QStringList visibleTexts() const {
        QStringList texts;
        for (const ClipItem& item : model->visibleItems())
            texts << (item.kind == ClipKind::image ? QString("<image>") : item.text.value_or(""));
        return texts;
    }
    QString selectedText() const {
        const auto item = model->selectedItem();
        return item ? item->text.value_or("<image>") : QString("<none>");
    }
    std::unique_ptr<PanelModel> model;
};

// Filter and query must both hold, and neither may reorder what is left. The text filter takes
// colours in too, a query of blanks counts as none, blanks around a query and its letter case are
// ignored, and an image is found by the word "imagem" though it has no such text.
TEST_F(PanelModelTest, FiltersAndQueriesKeepTheStoreOrder) {
    addMixed();
    struct Case {
        ClipFilter filter;
        QString query;
        QStringList expected;
    };
    const QString link = "https://example.com/x";
    const QString file = "/home/ana/report.pdf";
    const std::vector<Case> cases{
        {ClipFilter::all, "", {link, file, "<image>", "#ff8800", "hello world"}},
        {ClipFilter::text, "", {"#ff8800", "hello world"}},
        {ClipFilter::link, "", {link}},
        {ClipFilter::image, "", {"<image>"}},
        {ClipFilter::file, "", {file}},
        {ClipFilter::pinned, "", {link}},
        {ClipFilter::all, "   \n", {link, file, "<image>", "#ff8800", "hello world"}},
        {ClipFilter::all, "  HELLO ", {"hello world"}},
        {ClipFilter::all, "imagem", {"<image>"}},
        {ClipFilter::link, "hello", {}},
    };
    // One model runs through the cases, so both values are set each time and nothing of the
    // previous case lingers.
    for (const Case& c : cases) {
        model->setFilter(c.filter);
        model->setQuery(c.query);
        EXPECT_EQ(visibleTexts(), c.expected)
            << rawValue(c.filter).toStdString() << " / " << c.query.toStdString();
    }
}

// The query is not set again after the store changes, so the list has to follow additions and
// removals by itself, even after it was read once.
TEST_F(PanelModelTest, ListedEntriesFollowTheHistoryAfterTheyWereRead) {
    addMixed();
    model->setQuery("o");
    EXPECT_EQ(visibleTexts(), QStringList({"https://example.com/x", "/home/ana/report.pdf", "hello world"}));
    // The newest entry lands second, not first: the pinned link stays ahead of it. The colour and
    // the image are still left out because they do not answer to "o".
    add(ClipKind::text, "novo");
    EXPECT_EQ(visibleTexts(),
              QStringList({"https://example.com/x", "novo", "/home/ana/report.pdf", "hello world"}));
    // The last item in store order is the oldest one, "hello world".
    store->remove(store->items().last().id);
    EXPECT_EQ(visibleTexts(), QStringList({"https://example.com/x", "novo", "/home/ana/report.pdf"}));
    // The query "o" is still in force here; the file passes because "report" holds that letter.
    model->setFilter(ClipFilter::file);
    EXPECT_EQ(visibleTexts(), QStringList({"/home/ana/report.pdf"}));
    model->setFilter(ClipFilter::all);
    model->setQuery("");
    EXPECT_EQ(visibleTexts(),
              QStringList({"https://example.com/x", "novo", "/home/ana/report.pdf", "<image>", "#ff8800"}));
    // With true, clearing spares pinned entries, so the link alone survives.
    store->clear(true);
    EXPECT_EQ(visibleTexts(), QStringList({"https://example.com/x"}));
}

// A letter typed after another searches only what the shorter query listed; whatever the road to
// a query, its list is the one a fresh model gives for it.
TEST_F(PanelModelTest, EveryQueryListsWhatAFreshModelListsForIt) {
    addMixed();
    add(ClipKind::text, "relatório de vendas");
    add(ClipKind::text, "relógio");
    // Builds a second model on the same store with the same filter and query. It has no earlier
    // query to narrow from, so its list is the reference for the long-lived model.
    const auto fresh = [this] {
        PanelModel other(*store, *settings);
        other.setFilter(model->filter());
        other.setQuery(model->query());
        QStringList texts;
        for (const ClipItem& item : other.visibleItems())
            texts << (item.kind == ClipKind::image ? QString("<image>") : item.text.value_or(""));
        return texts;
    };
    // Letters typed and deleted, text pasted at once, a letter deleted from the middle, a letter
    // typed before the others, a query nothing holds and one with a blank inside.
    const QStringList road{"r",  "re",   "rel",  "rela",     "rel",     "relo",        "o",
                           "or", " or ", "ó",    "",         "e",       "relatório d", "relatrio d",
                           "ó",  "ló",   "reló", "relógiox", "relógio", "de v",        "RELÓ"};
    // The order matters, since each query meets what the one before it left behind. Going from
    // "rela" back to "rel" must bring "relógio" back, and "relatrio d" does not contain "relatório
    // d", so it cannot be answered from that query's list.
    for (const QString& query : road) {
        SCOPED_TRACE(query.toStdString());
        model->setQuery(query);
        EXPECT_EQ(visibleTexts(), fresh());
    }
    add(ClipKind::text, "velha e nova");
    model->setQuery("ev");
    EXPECT_EQ(visibleTexts(), fresh()) << "an entry copied between two letters";
    model->setFilter(ClipFilter::link);
    model->setQuery("e");
    EXPECT_EQ(visibleTexts(), fresh());
    // The list just read for "e" held links only. Although "ex" extends "e", narrowing that list
    // would lose matches of other kinds now that the filter is wider.
    model->setFilter(ClipFilter::all);
    model->setQuery("ex");
    EXPECT_EQ(visibleTexts(), fresh()) << "after another filter";
}

// Titles are compared in the order of the enum's cases, which is also the order checked for
// cycling. Looking up a raw value is case-sensitive, and an unknown one gives nullopt.
TEST_F(PanelModelTest, FilterTitlesAndRawValues) {
    QStringList titles;
    for (ClipFilter filter : allCases<ClipFilter>())
        titles << filterTitle(filter);
    EXPECT_EQ(titles, QStringList({"Tudo", "Texto", "Links", "Imagens", "Arquivos", "Fixados"}));
    EXPECT_EQ(enumFromRaw<ClipFilter>(QString("pinned")), ClipFilter::pinned);
    EXPECT_EQ(enumFromRaw<ClipFilter>(QString("Pinned")), std::nullopt);
}

// With a selection, the target is index plus delta, held within 0 to 6: 5 + 5 = 10 becomes 6, and
// 3 - 5 = -2 becomes 0. Without one, moving forward counts from just before the list, so 5 lands
// on index 4, while moving back lands on 0.
TEST_F(PanelModelTest, SelectionMovesWithoutWrapping) {
    for (int i = 0; i < 7; ++i)
        add(ClipKind::text, QString("entry %1").arg(i));
    // Store order is newest first: "entry 6" ... "entry 0".
    struct Case {
        std::optional<int> from; // index in the list, none for no selection
        int delta;
        int to;
    };
    const std::vector<Case> cases{
        {std::nullopt, 1, 0},
        {std::nullopt, -1, 0},
        {std::nullopt, 5, 4},
        {std::nullopt, -5, 0},
        {0, 1, 1},
        {0, -1, 0},
        {6, 1, 6},
        {5, 5, 6},
        {3, -5, 0},
        {2, 5, 6},
    };
    for (const Case& c : cases) {
        const QList<ClipItem> visible = model->visibleItems();
        // The case's index is turned into an id, as the model selects by id; no index clears what
        // the previous case selected.
        model->setSelectedID(c.from ? std::optional(visible[*c.from].id) : std::nullopt);
        model->moveSelection(c.delta);
        EXPECT_EQ(model->selectedID(), visible[c.to].id)
            << "from " << c.from.value_or(-1) << " by " << c.delta;
    }
}

// An empty list has no index 0 to fall back on, so opening, moving and selecting must all leave
// the selection unset.
TEST_F(PanelModelTest, EmptyHistoryHasNoSelectionWhateverIsPressed) {
    model->prepareForOpen();
    EXPECT_EQ(model->selectedID(), std::nullopt);
    model->moveSelection(1);
    model->moveSelection(-5);
    model->selectFirst();
    model->ensureSelection();
    EXPECT_EQ(model->selectedID(), std::nullopt);
    EXPECT_EQ(model->selectedItem(), std::nullopt);
}

// Unlike the selection, the filters wrap: one step back from the first, "all", gives the last,
// "pinned", and one step forward returns to "all". Every expected selection is the first entry of
// the new list, so under "text" it is the colour, which is newer than the text.
TEST_F(PanelModelTest, TabCyclesFiltersBothWaysAndSelectsTheFirstEntry) {
    addMixed();
    model->cycleFilter(false);
    EXPECT_EQ(model->filter(), ClipFilter::pinned);
    EXPECT_EQ(selectedText(), "https://example.com/x");
    model->cycleFilter(true);
    EXPECT_EQ(model->filter(), ClipFilter::all);
    model->cycleFilter(true);
    EXPECT_EQ(model->filter(), ClipFilter::text);
    EXPECT_EQ(selectedText(), "#ff8800");
    // A selection outside the new list is not kept.
    model->cycleFilter(true);
    EXPECT_EQ(model->filter(), ClipFilter::link);
    EXPECT_EQ(selectedText(), "https://example.com/x");
}

TEST_F(PanelModelTest, OpeningResetsQueryFilterSelectionAndClock) {
    addMixed();
    model->setFilter(ClipFilter::file);
    model->setQuery("report");
    model->selectFirst();
    QSignalSpy opened(model.get(), &PanelModel::openTokenChanged);
    // Time passes after the model was built, so a clock value kept from construction would fail
    // the last check.
    sim.scheduler->advance(std::chrono::minutes(5));
    model->prepareForOpen();
    // The second opening finds everything reset already, yet it must still raise the token and
    // notify: two openings give two signals and token 2.
    model->prepareForOpen();
    EXPECT_EQ(opened.count(), 2);
    EXPECT_EQ(model->openToken(), 2);
    EXPECT_EQ(model->query(), "");
    EXPECT_EQ(model->filter(), ClipFilter::all);
    EXPECT_EQ(model->selectedID(), store->items().first().id);
    EXPECT_EQ(model->now(), sim.scheduler->now());
}

// A missing permission matters only while auto-paste is on. With auto-paste off the flag reads
// true even though the permission is not granted.
TEST_F(PanelModelTest, TrustFlagIsFalseOnlyWhenAutoPasteNeedsIt) {
    struct Case {
        bool autoPaste;
        bool trusted;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{true, true, true}, {true, false, false}, {false, false, true}}) {
        settings->setAutoPaste(c.autoPaste);
        sim.permissions->setAccessibilityTrusted(c.trusted);
        model->prepareForOpen();
        EXPECT_EQ(model->accessibilityTrusted(), c.expected) << c.autoPaste << c.trusted;
    }
}

// The query notifies once, for its first change. The filter and selection are given the values a
// new model starts with, so they must not notify at all.
TEST_F(PanelModelTest, EqualValuesAreStoredWithoutNotifying) {
    QSignalSpy query(model.get(), &PanelModel::queryChanged);
    QSignalSpy filter(model.get(), &PanelModel::filterChanged);
    QSignalSpy selection(model.get(), &PanelModel::selectedIDChanged);
    model->setQuery("a");
    model->setQuery("a");
    model->setFilter(ClipFilter::all);
    model->setSelectedID(std::nullopt);
    EXPECT_EQ(query.count(), 1);
    EXPECT_EQ(filter.count(), 0);
    EXPECT_EQ(selection.count(), 0);
}

// After clearing, ensureSelection keeps a selection that is still listed and otherwise takes the
// first entry, here the pinned one, as nothing else is left.
TEST_F(PanelModelTest, ClearingKeepsAPinnedSelectionAndMovesOffAnUnpinnedOne) {
    const ClipItem pinned = add(ClipKind::text, "keep", true);
    add(ClipKind::text, "loose");
    model->setSelectedID(pinned.id);
    store->clear(true);
    model->ensureSelection();
    EXPECT_EQ(model->selectedID(), pinned.id);

    const ClipItem other = add(ClipKind::text, "other");
    model->setSelectedID(other.id);
    store->clear(true);
    model->ensureSelection();
    EXPECT_EQ(model->selectedID(), pinned.id);
}

} // namespace
} // namespace orbel::ambrix

namespace orbel::ambrix {
namespace {

// The panel's search answers exactly as an entry's own matching does.
TEST(SearchIndexTest, AnswersAsTheEntryMatches) {
    // The entries cover different sources of a match: text with letters that are hard to fold and
    // a source application, an image with neither, and a file with paths but no text.
    ClipItem text;
    text.id = QUuid::createUuid();
    text.text = "Straße Ÿes ÉCOLE\tfim";
    text.sourceAppName = "Editor de Texto";
    ClipItem image;
    image.id = QUuid::createUuid();
    image.kind = ClipKind::image;
    ClipItem file;
    file.id = QUuid::createUuid();
    file.kind = ClipKind::file;
    file.filePaths = QStringList{"/home/ana/Relatório.PDF", "/tmp/b.txt"};
    // One index answers all 24 queries for the three entries, so anything it keeps from one answer
    // is in play for the next.
    SearchIndex index;
    for (const char* query : {"straße", "STRASSE", "ÿes",    "école",      "e\tf",          "editor",
                              "imag",   "image",   "imagem", "imagens",    "relatório.pdf", "b.txt",
                              "x",      "ana/r",   "ß",      "Ÿ",          "fim",           "mif",
                              "2",      "/tmp/b",  "pdf.",   "ÉCOLE\tFIM", "tmp/b.txt/",    "zz"}) {
        // The index expects a query that is already folded, while the entry takes it raw. The
        // entry's answer is the expected value, so the list above needs no outcomes of its own.
        for (const ClipItem& item : {text, image, file})
            EXPECT_EQ(index.matches(item, SearchIndex::fold(QString(query))), item.matches(QString(query)))
                << query << " in " << rawValue(item.kind).toStdString();
    }
}

} // namespace
} // namespace orbel::ambrix
