// "deleted.bin": the digests of what the user deleted from the clipboard history.
#include "FuzzTarget.h"

#include "clipboard-history/DeletedContents.h"

using orbel::ambrix::DeletedContents;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DeletedContents decoded = DeletedContents::decode(orbel::fuzz::bytesOf(data, size));
    FUZZ_CHECK(decoded.size() <= DeletedContents::kCapacity);
    // What was kept is written again unchanged.
    const QByteArray encoded = decoded.encode();
    FUZZ_CHECK(DeletedContents::decode(encoded).encode() == encoded);
    return 0;
}
