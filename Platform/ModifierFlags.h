#pragma once

#include <cstdint>

namespace orbel::platform {

// Modifier bits as the product stores them (the macOS device-independent flags).
namespace ModifierFlag {
constexpr std::uint32_t capsLock = 0x10000;
constexpr std::uint32_t shift = 0x20000;
constexpr std::uint32_t control = 0x40000;
constexpr std::uint32_t option = 0x80000;
constexpr std::uint32_t command = 0x100000;
// The four that make a shortcut.
constexpr std::uint32_t shortcutMask = 0x1E0000;
} // namespace ModifierFlag

using ModifierFlags = std::uint32_t;

} // namespace orbel::platform
