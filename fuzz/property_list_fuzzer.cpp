// Property lists, XML and binary: preference domains, clipboard payloads, other programs' files.
#include "FuzzTarget.h"

#include "Platform/PropertyList.h"

using orbel::platform::PropertyList::Format;
namespace PropertyList = orbel::platform::PropertyList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = PropertyList::decode(orbel::fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    // What decodes is written again in both forms, and each reads back as the same value (compared
    // through its encoding, as a real may be NaN).
    for (const Format format : {Format::xml, Format::binary}) {
        const auto encoded = PropertyList::encode(*value, format);
        if (!encoded)
            continue; // a string or key holding U+0000 cannot be written
        const auto again = PropertyList::decode(*encoded);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(PropertyList::encode(*again, format) == encoded);
    }
    return 0;
}
