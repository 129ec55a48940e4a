#include "Platform/Linux/XkbComposer.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>

namespace orbel::platform {
namespace {

using linuxbackend::XkbComposer;

struct Key {
    std::uint32_t keysym;
    QString alone;
};

QString typed(XkbComposer& composer, const std::vector<Key>& keys) {
    QString text;
    for (const Key& key : keys)
        text += composer.feed(key.keysym, key.alone);
    return text;
}

class XkbComposerTest : public ::testing::Test {
protected:
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       &xkb_context_unref};
};

TEST_F(XkbComposerTest, DeadKeysAndComposeSequencesTypeWhatTheProgramReceives) {
    XkbComposer composer(context.get(), "pt_BR.UTF-8");
    ASSERT_TRUE(composer.isLoaded());
    // ´ a c ç ~ a o on a Brazilian keyboard.
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""},
                               {XKB_KEY_a, "a"},
                               {XKB_KEY_c, "c"},
                               {XKB_KEY_ccedilla, "ç"},
                               {XKB_KEY_dead_tilde, ""},
                               {XKB_KEY_a, "a"},
                               {XKB_KEY_o, "o"}}),
              "ácção");
    // Compose, then o and e.
    EXPECT_EQ(typed(composer, {{XKB_KEY_Multi_key, ""}, {XKB_KEY_o, "o"}, {XKB_KEY_e, "e"}}), "œ");
    // Shift between the dead key and the letter leaves the sequence whole.
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_Shift_L, ""}, {XKB_KEY_E, "E"}}), "É");
}

TEST_F(XkbComposerTest, ABrokenSequenceTypesNothingAndTheNextKeyStartsAfresh) {
    XkbComposer composer(context.get(), "en_US.UTF-8");
    ASSERT_TRUE(composer.isLoaded());
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_q, "q"}}), "");
    EXPECT_EQ(typed(composer, {{XKB_KEY_q, "q"}}), "q");
    // A dead key alone, then Return: the sequence ends without text; Return reads as named.
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_tilde, ""}, {XKB_KEY_Return, ""}, {XKB_KEY_a, "a"}}), "a");
}

TEST_F(XkbComposerTest, ALocaleWithoutATableFallsBackToTheCommonOne) {
    XkbComposer composer(context.get(), "xx_NOWHERE.UTF-8");
    ASSERT_TRUE(composer.isLoaded());
    EXPECT_EQ(typed(composer, {{XKB_KEY_dead_acute, ""}, {XKB_KEY_a, "a"}}), "á");
}

} // namespace
} // namespace orbel::platform
