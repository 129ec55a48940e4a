/*
 * Pins down the tables that translate between Mac key codes, Linux evdev codes, X keycodes and Qt
 * keys, together with the modifier mappings. Mac codes are the common form: hardware codes are
 * translated to and from them by position, and Qt keys serve as a fallback by their place on a US
 * keyboard. Most tests walk a table of expected pairs, and one sweeps a range of codes to see that
 * the two directions agree.
 */
#include "Platform/KeyCodes.h"
#include "Platform/Linux/LinuxHotKeys.h"
#include "Platform/Linux/MacKeyCodes.h"
#include "Platform/Shared/QtKeyCodes.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

using namespace linuxbackend;

TEST(KeyCodeTablesTest, MacCodesMapToTheKeysAtTheSamePlace) {
    struct Case {
        std::uint16_t mac;
        std::uint16_t evdev;
    };
    // Every pair is tried in both directions and again as an X keycode, so a pair belongs here
    // only if neither code has another partner that wins the way back.
    const Case cases[] = {
        {0, KEY_A},          {12, KEY_Q},         {6, KEY_Z},         {45, KEY_N},       {18, KEY_1},
        {29, KEY_0},         {36, KEY_ENTER},     {48, KEY_TAB},      {49, KEY_SPACE},   {50, KEY_GRAVE},
        {51, KEY_BACKSPACE}, {53, KEY_ESC},       {117, KEY_DELETE},  {115, KEY_HOME},   {119, KEY_END},
        {116, KEY_PAGEUP},   {121, KEY_PAGEDOWN}, {123, KEY_LEFT},    {124, KEY_RIGHT},  {125, KEY_DOWN},
        {126, KEY_UP},       {76, KEY_KPENTER},   {82, KEY_KP0},      {92, KEY_KP9},     {41, KEY_SEMICOLON},
        {10, KEY_102ND},     {94, KEY_RO},        {55, KEY_LEFTMETA}, {58, KEY_LEFTALT}, {59, KEY_LEFTCTRL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(MacKeyCodes::evdevCode(c.mac), c.evdev);
        EXPECT_EQ(MacKeyCodes::macKeyCode(c.evdev), c.mac);
        // X keycodes are evdev codes plus 8: Mac code 0 is KEY_A, which is evdev 30 and X keycode
        // 38.
        EXPECT_EQ(MacKeyCodes::xKeycode(c.mac), c.evdev + 8);
        EXPECT_EQ(MacKeyCodes::macKeyCodeForXKeycode(c.evdev + 8u), c.mac);
    }
}

TEST(KeyCodeTablesTest, FunctionKeysOneToTwentyInOrder) {
    const auto& mac = KeyCode::functionKeys;
    // Written out because neither side is a simple run of numbers: in evdev F10 is 68, F11 is 87
    // and F13 is 183.
    const std::uint16_t evdev[] = {KEY_F1,  KEY_F2,  KEY_F3,  KEY_F4,  KEY_F5,  KEY_F6,  KEY_F7,
                                   KEY_F8,  KEY_F9,  KEY_F10, KEY_F11, KEY_F12, KEY_F13, KEY_F14,
                                   KEY_F15, KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20};
    for (int i = 0; i < 20; ++i) {
        // Names the failing key by its label, so index 0 is reported as F1.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(MacKeyCodes::evdevCode(mac[i]), evdev[i]);
        EXPECT_EQ(MacKeyCodes::macKeyCode(evdev[i]), mac[i]);
    }
}

// The shared names of key codes are the keys at those places on a PC keyboard.
TEST(KeyCodeTablesTest, NamedKeyCodesAreTheirKeys) {
    using namespace KeyCode;
    struct Case {
        std::uint16_t code;
        std::uint16_t evdev;
    };
    // Covers the translation to evdev only; the way back is covered by the sweep over all low
    // codes further down.
    const Case cases[] = {
        {a, KEY_A},
        {s, KEY_S},
        {d, KEY_D},
        {f, KEY_F},
        {h, KEY_H},
        {g, KEY_G},
        {z, KEY_Z},
        {x, KEY_X},
        {c, KEY_C},
        {v, KEY_V},
        {b, KEY_B},
        {q, KEY_Q},
        {w, KEY_W},
        {e, KEY_E},
        {r, KEY_R},
        {y, KEY_Y},
        {t, KEY_T},
        {o, KEY_O},
        {u, KEY_U},
        {i, KEY_I},
        {p, KEY_P},
        {l, KEY_L},
        {j, KEY_J},
        {k, KEY_K},
        {n, KEY_N},
        {m, KEY_M},
        {digit0, KEY_0},
        {digit1, KEY_1},
        {digit2, KEY_2},
        {digit3, KEY_3},
        {digit4, KEY_4},
        {digit5, KEY_5},
        {digit6, KEY_6},
        {digit7, KEY_7},
        {digit8, KEY_8},
        {digit9, KEY_9},
        {equal, KEY_EQUAL},
        {minus, KEY_MINUS},
        {comma, KEY_COMMA},
        {returnKey, KEY_ENTER},
        {tab, KEY_TAB},
        {space, KEY_SPACE},
        {deleteBackward, KEY_BACKSPACE},
        {escape, KEY_ESC},
        {keypadDecimal, KEY_KPDOT},
        {keypadMultiply, KEY_KPASTERISK},
        {keypadPlus, KEY_KPPLUS},
        {keypadClear, KEY_NUMLOCK},
        {keypadDivide, KEY_KPSLASH},
        {keypadEnter, KEY_KPENTER},
        {keypadMinus, KEY_KPMINUS},
        {keypadEquals, KEY_KPEQUAL},
        {help, KEY_INSERT},
        {printScreen, KEY_SYSRQ},
        {home, KEY_HOME},
        {pageUp, KEY_PAGEUP},
        {deleteForward, KEY_DELETE},
        {end, KEY_END},
        {pageDown, KEY_PAGEDOWN},
        {leftArrow, KEY_LEFT},
        {rightArrow, KEY_RIGHT},
        {downArrow, KEY_DOWN},
        {upArrow, KEY_UP},
    };
    for (const auto& key : cases)
        EXPECT_EQ(MacKeyCodes::evdevCode(key.code), key.evdev) << key.code;
    // Listed by digit, because the evdev codes follow the rows of the keypad: KEY_KP7 is 71 while
    // KEY_KP0 is 82.
    const std::uint16_t keypad[] = {KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4,
                                    KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9};
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(MacKeyCodes::evdevCode(keypadDigits[digit]), keypad[digit]) << digit;
        // The inverse lookup: the code at index 7 of keypadDigits must give 7 again.
        EXPECT_EQ(keypadDigit(keypadDigits[digit]), digit);
    }
    EXPECT_EQ(keypadDigit(digit1), std::nullopt) << "the main block's digits are not the keypad's";
}

// In our own windows Ctrl gives the design's ⌘ commands and Super its ⌃ ones; nothing else moves.
TEST(KeyCodeTablesTest, InAppCommandsTakeCtrl) {
    using namespace ModifierFlag;
    struct Case {
        ModifierFlags held;
        ModifierFlags read;
    };
    // Control and command trade places and the other flags pass through. With both held the swap
    // gives the same pair, so that case reads unchanged.
    const Case cases[] = {
        {0, 0},
        {control, command},
        {command, control},
        {control | shift, command | shift},
        {control | option, command | option},
        {control | command, control | command},
        {option | shift | capsLock, option | shift | capsLock},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inAppModifiers(c.held), c.read) << std::hex << c.held;
}

TEST(KeyCodeTablesTest, TheTwoDirectionsAgreeAndUnknownCodesHaveNoMatch) {
    // Codes without an evdev partner are passed over. For the rest the round trip must end where
    // it began, which also means that no two Mac codes in this range share one evdev code.
    for (std::uint16_t mac = 0; mac < 200; ++mac) {
        if (const auto evdev = MacKeyCodes::evdevCode(mac)) {
            EXPECT_EQ(MacKeyCodes::macKeyCode(*evdev), mac) << mac;
        }
    }
    EXPECT_EQ(MacKeyCodes::evdevCode(52), std::nullopt);
    EXPECT_EQ(MacKeyCodes::evdevCode(63), std::nullopt); // the Fn key never reaches the system
    // The largest value the type can hold, far past any table entry: a lookup has to check its
    // range before it indexes.
    EXPECT_EQ(MacKeyCodes::evdevCode(65535), std::nullopt);
    EXPECT_EQ(MacKeyCodes::macKeyCode(KEY_POWER), std::nullopt);
    // Below the offset of 8, so subtracting it would give a negative number or wrap round to a
    // huge one.
    EXPECT_EQ(MacKeyCodes::macKeyCodeForXKeycode(3), std::nullopt);
    // Core X keycodes end at 255, so this one must be turned down rather than cut to eight bits,
    // where 300 would become 44.
    EXPECT_EQ(MacKeyCodes::macKeyCodeForXKeycode(300), std::nullopt);
}

TEST(KeyCodeTablesTest, QtKeysWithoutAScanCodeFallBackToTheUSPositions) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::uint16_t> mac;
    };
    // The modifiers decide between keys that share a Qt code: 5 is 23 on the main block but 87
    // with the keypad modifier. Shift makes Qt report the symbol, so Percent has to lead back to
    // the 5 key, 23. Ctrl does not change the place of N. Ccedilla has no key on a US keyboard and
    // gives no code.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0},           {Qt::Key_N, Qt::ControlModifier, 45},
        {Qt::Key_5, Qt::NoModifier, 23},          {Qt::Key_5, Qt::KeypadModifier, 87},
        {Qt::Key_Enter, Qt::KeypadModifier, 76},  {Qt::Key_Return, Qt::NoModifier, 36},
        {Qt::Key_Percent, Qt::ShiftModifier, 23}, {Qt::Key_F5, Qt::NoModifier, 96},
        {Qt::Key_F20, Qt::NoModifier, 90},        {Qt::Key_Backspace, Qt::NoModifier, 51},
        {Qt::Key_Delete, Qt::NoModifier, 117},    {Qt::Key_Escape, Qt::NoModifier, 53},
        {Qt::Key_Left, Qt::NoModifier, 123},      {Qt::Key_Ccedilla, Qt::NoModifier, std::nullopt},
        {Qt::Key_Print, Qt::NoModifier, 108},     {Qt::Key_SysReq, Qt::AltModifier, 108},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(QtKeyCodes::macKeyCode(c.key, c.modifiers), c.mac);
    }
}

TEST(KeyCodeTablesTest, SuperIsCommandAndAltIsOption) {
    using namespace ModifierFlag;
    // This is the plain translation, where Ctrl stays control; the swap for commands in our own
    // windows is made separately by inAppModifiers.
    EXPECT_EQ(QtKeyCodes::modifierFlags(Qt::MetaModifier), command);
    EXPECT_EQ(QtKeyCodes::modifierFlags(Qt::AltModifier), option);
    EXPECT_EQ(QtKeyCodes::modifierFlags(Qt::ControlModifier), control);
    // The keypad modifier tells where a key is and is not a held modifier, so it leaves no flag.
    EXPECT_EQ(QtKeyCodes::modifierFlags(Qt::ShiftModifier | Qt::KeypadModifier), shift);

    // X has no named masks for Super and Alt; by the usual mapping they are Mod4 and Mod1.
    EXPECT_EQ(LinuxHotKeys::xModifiers(command), XCB_MOD_MASK_4);
    EXPECT_EQ(LinuxHotKeys::xModifiers(option), XCB_MOD_MASK_1);
    EXPECT_EQ(LinuxHotKeys::xModifiers(control | shift), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    // Flags without a place in the X mask are dropped instead of spilling into other bits, which
    // would make a grab ask for the wrong keys.
    EXPECT_EQ(LinuxHotKeys::xModifiers(capsLock | 0x200000), 0);
}

} // namespace
} // namespace orbel::platform
