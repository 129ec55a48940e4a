// Compiled gettext catalogues (.mo): another library's translations of its texts.
#include "FuzzTarget.h"

#include "Platform/Linux/MessageCatalog.h"

using orbel::platform::linuxbackend::MessageCatalog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = orbel::fuzz::bytesOf(data, size);
    const MessageCatalog catalog = MessageCatalog::fromData(bytes);
    // Every entry takes two table slots of eight bytes: no header makes up more.
    FUZZ_CHECK(catalog.size() <= qsizetype(size) / 8);
    FUZZ_CHECK(catalog.translate("").isEmpty());
    return 0;
}
