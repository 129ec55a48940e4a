// "history.json": the clipboard history's index, whole or damaged.
#include "FuzzTarget.h"

#include "clipboard-history/HistoryIndex.h"

namespace HistoryIndex = orbel::ambrix::HistoryIndex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = HistoryIndex::decode(orbel::fuzz::bytesOf(data, size));
    // Every record kept is written again and read back unchanged.
    const auto again = HistoryIndex::decode(HistoryIndex::encode(decoded.items));
    FUZZ_CHECK(again.wellFormed);
    FUZZ_CHECK(again.items == decoded.items);
    return 0;
}
