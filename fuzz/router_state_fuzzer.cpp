// The link router's "state": its targets, rules, behaviour and recent links.
#include "FuzzTarget.h"

#include "BrowserKit/BrowserState.h"

namespace browser = orbel::browser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A partial reading is kept and written back too, so it must read back whole and the same.
    const browser::StateReading reading = browser::readState(orbel::fuzz::bytesOf(data, size));
    const browser::StateReading again = browser::readState(reading.state.encoded());
    FUZZ_CHECK(again.complete);
    FUZZ_CHECK(again.state == reading.state);
    return 0;
}
