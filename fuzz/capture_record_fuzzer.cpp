// "item.json": the record beside a kept capture's "original.png".
#include "FuzzTarget.h"

#include "VistrelKit/Editor/CaptureRecord.h"

using orbel::vistrel::CaptureRecord;

// Input that decodes to no record ends the run early; a record that does decode must encode, and
// that encoding must decode to an equal record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto record = CaptureRecord::decode(orbel::fuzz::bytesOf(data, size));
    if (!record)
        return 0;
    const auto encoded = record->encode();
    FUZZ_CHECK(encoded.has_value());
    FUZZ_CHECK(CaptureRecord::decode(*encoded) == record);
    return 0;
}
