// The screenshot tool's shortcut map, as stored in its settings.
#include "FuzzTarget.h"

#include "VistrelKit/Settings/Shortcut.h"

namespace vistrel = orbel::vistrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto shortcuts = vistrel::decodeShortcuts(orbel::fuzz::bytesOf(data, size));
    if (!shortcuts)
        return 0;
    // A map that was read can always be written again, and reads back the same.
    const auto encoded = vistrel::encodeShortcuts(*shortcuts);
    FUZZ_CHECK(encoded.has_value());
    FUZZ_CHECK(vistrel::decodeShortcuts(*encoded) == shortcuts);
    return 0;
}
