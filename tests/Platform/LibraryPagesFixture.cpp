// A library for LibraryPagesTest, built twice under two names: code, a table of constants many
// pages long, and a count it keeps in its writable data.
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kEntries = 64 * 1024;

constexpr std::array<std::uint32_t, kEntries> makeTable() {
    std::array<std::uint32_t, kEntries> table{};
    for (std::size_t i = 0; i < kEntries; ++i)
        table[i] = static_cast<std::uint32_t>(i * 2654435761u);
    return table;
}

constexpr std::array<std::uint32_t, kEntries> kTable = makeTable();
std::uint32_t calls = 0;

} // namespace

// The sum of every `stride`-th entry, read from the table (the stride keeps the compiler from
// summing it beforehand).
extern "C" __attribute__((visibility("default"))) std::uint32_t
library_pages_fixture_sum(std::size_t stride) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kEntries; i += stride)
        sum += kTable[i];
    return sum;
}

// How many times it was called, this call included.
extern "C" __attribute__((visibility("default"))) std::uint32_t library_pages_fixture_count() {
    return ++calls;
}
