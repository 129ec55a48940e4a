#pragma once

#include "ModifierFlags.h"

#include <array>
#include <cstdint>
#include <optional>

namespace orbel::platform {

// The keys every surface names, by macOS virtual key code (a physical key position, whatever the
// layout types there). Stored shortcuts and every key table use these codes.
namespace KeyCode {
constexpr std::uint16_t a = 0;
constexpr std::uint16_t s = 1;
constexpr std::uint16_t d = 2;
constexpr std::uint16_t f = 3;
constexpr std::uint16_t h = 4;
constexpr std::uint16_t g = 5;
constexpr std::uint16_t z = 6;
constexpr std::uint16_t x = 7;
constexpr std::uint16_t c = 8;
constexpr std::uint16_t v = 9;
constexpr std::uint16_t b = 11;
constexpr std::uint16_t q = 12;
constexpr std::uint16_t w = 13;
constexpr std::uint16_t e = 14;
constexpr std::uint16_t r = 15;
constexpr std::uint16_t y = 16;
constexpr std::uint16_t t = 17;
constexpr std::uint16_t digit1 = 18;
constexpr std::uint16_t digit2 = 19;
constexpr std::uint16_t digit3 = 20;
constexpr std::uint16_t digit4 = 21;
constexpr std::uint16_t digit6 = 22;
constexpr std::uint16_t digit5 = 23;
constexpr std::uint16_t equal = 24;
constexpr std::uint16_t digit9 = 25;
constexpr std::uint16_t digit7 = 26;
constexpr std::uint16_t minus = 27;
constexpr std::uint16_t digit8 = 28;
constexpr std::uint16_t digit0 = 29;
constexpr std::uint16_t o = 31;
constexpr std::uint16_t u = 32;
constexpr std::uint16_t i = 34;
constexpr std::uint16_t p = 35;
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t l = 37;
constexpr std::uint16_t j = 38;
constexpr std::uint16_t k = 40;
constexpr std::uint16_t comma = 43;
constexpr std::uint16_t n = 45;
constexpr std::uint16_t m = 46;
constexpr std::uint16_t tab = 48;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t deleteBackward = 51;
constexpr std::uint16_t escape = 53;
constexpr std::uint16_t keypadDecimal = 65;
constexpr std::uint16_t keypadMultiply = 67;
constexpr std::uint16_t keypadPlus = 69;
constexpr std::uint16_t keypadClear = 71;
constexpr std::uint16_t keypadDivide = 75;
constexpr std::uint16_t keypadEnter = 76;
constexpr std::uint16_t keypadMinus = 78;
constexpr std::uint16_t keypadEquals = 81;
constexpr std::uint16_t keypad0 = 82;
constexpr std::uint16_t keypad1 = 83;
constexpr std::uint16_t keypad2 = 84;
constexpr std::uint16_t keypad3 = 85;
constexpr std::uint16_t keypad4 = 86;
constexpr std::uint16_t keypad5 = 87;
constexpr std::uint16_t keypad6 = 88;
constexpr std::uint16_t keypad7 = 89;
constexpr std::uint16_t keypad8 = 91;
constexpr std::uint16_t keypad9 = 92;
// A PC keyboard's Print Screen, which Apple's keyboards lack; no macOS key has this code.
constexpr std::uint16_t printScreen = 108;
constexpr std::uint16_t help = 114; // Insert on a PC keyboard
constexpr std::uint16_t home = 115;
constexpr std::uint16_t pageUp = 116;
constexpr std::uint16_t deleteForward = 117;
constexpr std::uint16_t end = 119;
constexpr std::uint16_t pageDown = 121;
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;
// A key at no position the product knows: a keycode a program binds to a character for a moment,
// as xdotool and on-screen keyboards do. Only what it types tells what it is.
constexpr std::uint16_t unplaced = 0xFFFF;

// F1 … F20 in order.
constexpr std::array<std::uint16_t, 20> functionKeys = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                        103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
// The keypad's 0 … 9 in order.
constexpr std::array<std::uint16_t, 10> keypadDigits = {keypad0, keypad1, keypad2, keypad3, keypad4,
                                                        keypad5, keypad6, keypad7, keypad8, keypad9};

// Return and the keypad's Enter, which every surface treats alike.
constexpr bool isReturn(std::uint16_t code) {
    return code == returnKey || code == keypadEnter;
}

// 0 … 9 for a key of the keypad's digits; nullopt for any other key.
constexpr std::optional<int> keypadDigit(std::uint16_t code) {
    for (std::size_t digit = 0; digit < keypadDigits.size(); ++digit) {
        if (keypadDigits[digit] == code)
            return static_cast<int>(digit);
    }
    return std::nullopt;
}
} // namespace KeyCode

// An in-app command (undo, copy, save, the panels' commands) is written with ⌘ in the product's
// design; on this desktop, as in every Qt program, it is Ctrl. Where a surface also has commands
// with ⌃, those take Super, so the two never meet. This gives the held modifiers of a key pressed
// in one of our own windows in the design's terms: Ctrl reads as command, Super as control.
// Global shortcuts are stored and matched as they are (command = Super, control = Ctrl).
constexpr ModifierFlags inAppModifiers(ModifierFlags held) {
    ModifierFlags modifiers = held & ~(ModifierFlag::control | ModifierFlag::command);
    if (held & ModifierFlag::control)
        modifiers |= ModifierFlag::command;
    if (held & ModifierFlag::command)
        modifiers |= ModifierFlag::control;
    return modifiers;
}

} // namespace orbel::platform
