// "Items/<id>.plist": the copied data of one clipboard entry.
#include "FuzzTarget.h"

#include "clipboard-history/ClipPayload.h"

using orbel::ambrix::ClipPayload;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto payload = ClipPayload::decode(orbel::fuzz::bytesOf(data, size));
    if (!payload)
        return 0;
    const auto encoded = payload->encoded();
    if (!encoded)
        return 0; // a type name holding U+0000 cannot be written
    FUZZ_CHECK(ClipPayload::decode(*encoded) == payload);
    return 0;
}
