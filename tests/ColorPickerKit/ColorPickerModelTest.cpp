/*
 * Exercises the colour history and the settings against the simulated preference suite. The tests
 * change a model, then compare its own list with the raw array under "recent", so a change that
 * reaches only one of the two fails. Where loading matters they fill the suite first and build
 * another ColorPickerModel over the same context, because the fixture's tool already exists by
 * then.
 */
#include "ColorPickerFixture.h"

namespace orbel::colorpicker::test {
namespace {

class ColorPickerModelTest : public ColorPickerFixture {
protected:
    static PickedColor grey(int level) { return PickedColor::fromPixel(qRgb(level, level, level)); }
    // The history as the suite holds it.
    QStringList stored() {
        // A missing key reads as an empty list here, so an empty result does not tell a cleared
        // history from one never written.
        QStringList result;
        for (const QVariant& entry : suite()->array("recent").value_or(QVariantList()))
            result << entry.toString();
        return result;
    }
    static QStringList ids(const std::vector<PickedColor>& colors) {
        QStringList result;
        for (const PickedColor& color : colors)
            result << color.id();
        return result;
    }
};

TEST_F(ColorPickerModelTest, AColourPickedAgainMovesToTheHeadInsteadOfRepeating) {
    model().add(grey(1));
    model().add(grey(2));
    model().add(grey(3));
    // Differs from grey 2 below the byte's precision only.
    model().add(PickedColor{2.2 / 255, 2.2 / 255, 1.9 / 255});
    // All three components round to byte 2, so the last colour has the id of grey 2 and takes its
    // place: 3, 2, 1 becomes 2, 3, 1.
    EXPECT_EQ(ids(model().recent()), QStringList({"#020202", "#030303", "#010101"}));
    EXPECT_EQ(stored(), QStringList({"#020202", "#030303", "#010101"}));
}

TEST_F(ColorPickerModelTest, TheSeventeenthColourDropsTheOldestAndSixteenAreStoredNewestFirst) {
    for (int level = 1; level <= 17; ++level)
        model().add(grey(level));
    ASSERT_EQ(model().recent().size(), 16u);
    // Level 17 is 0x11. Level 1 was the oldest and fell out, which leaves level 2 at the back.
    EXPECT_EQ(model().recent().front().id(), "#111111");
    EXPECT_EQ(model().recent().back().id(), "#020202");
    const QStringList written = stored();
    ASSERT_EQ(written.size(), 16);
    EXPECT_EQ(written.first(), "#111111");
    EXPECT_EQ(written.last(), "#020202");
}

TEST_F(ColorPickerModelTest, ALongerStoredHistoryLoadsWholeAndTheNextAddTrimsIt) {
    QStringList twenty;
    for (int level = 1; level <= 20; ++level)
        twenty << grey(level).id();
    suite()->set("recent", twenty);
    ColorPickerModel loaded(context());
    EXPECT_EQ(loaded.recent().size(), 20u);
    EXPECT_EQ(stored(), twenty) << "loading writes nothing back";
    // The limit is applied on adding, not on loading: 20 entries plus this one are cut to 16, in
    // the list and in the suite alike.
    loaded.add(grey(99));
    EXPECT_EQ(loaded.recent().size(), 16u);
    EXPECT_EQ(stored().size(), 16);
}

TEST_F(ColorPickerModelTest, StoredEntriesThatAreNotColoursAreSkippedAndOtherShapesGiveNoHistory) {
    // A bad string costs only itself: "#FFF" has three digits and "azul" is no number. "00ff00"
    // passes without its # and comes back in upper case.
    suite()->set("recent", QStringList({"#6F72E3", "#FFF", "azul", "00ff00"}));
    EXPECT_EQ(ids(ColorPickerModel(context()).recent()), QStringList({"#6F72E3", "#00FF00"}));
    // One entry that is not a string makes the whole array count as no history, even though the
    // other entry is a valid colour.
    suite()->set("recent", QVariantList({"#6F72E3", 7}));
    EXPECT_TRUE(ColorPickerModel(context()).recent().empty());
    suite()->set("recent", QString("#6F72E3"));
    EXPECT_TRUE(ColorPickerModel(context()).recent().empty());
}

TEST_F(ColorPickerModelTest, RemovingAndClearingAreStoredAtOnce) {
    model().add(grey(1));
    model().add(grey(2));
    model().add(grey(3));
    model().remove(grey(2));
    EXPECT_EQ(stored(), QStringList({"#030303", "#010101"}));
    model().clear();
    EXPECT_TRUE(model().recent().empty());
    EXPECT_EQ(stored(), QStringList());
}

TEST_F(ColorPickerModelTest, SettingsReadTheirDefaultsFromAbsentOrWrongValuesAndAreWrittenThrough) {
    EXPECT_EQ(model().format(), ColorFormat::hex);
    EXPECT_FALSE(model().lowercaseHex());
    EXPECT_TRUE(model().showToast());
    EXPECT_EQ(model().hotKey(), ColorPickerModel::kDefaultHotKey);
    EXPECT_EQ(ColorPickerModel::kDefaultHotKey.keyCode, 35);

    // Stored names match by exact case, so the title "HSL" is not the raw value "hsl" and the
    // format falls back to hex.
    suite()->set("format", QString("HSL"));
    suite()->set("showToast", QString("não"));
    suite()->set("lowercaseHex", true);
    ColorPickerModel odd(context());
    EXPECT_EQ(odd.format(), ColorFormat::hex);
    EXPECT_TRUE(odd.showToast());
    EXPECT_TRUE(odd.lowercaseHex());

    odd.setFormat(ColorFormat::oklch);
    odd.setShowToast(false);
    EXPECT_EQ(suite()->string("format"), "oklch");
    EXPECT_FALSE(suite()->boolValue("showToast"));
    // A third model can know these values only from the suite, which shows that the setters wrote
    // them through.
    ColorPickerModel again(context());
    EXPECT_EQ(again.format(), ColorFormat::oklch);
    EXPECT_FALSE(again.showToast());
}

} // namespace
} // namespace orbel::colorpicker::test
