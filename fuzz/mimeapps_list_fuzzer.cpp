// mimeapps.list and mimeinfo.cache: which programs the desktop associates with a link type.
#include "FuzzTarget.h"

#include "Platform/Linux/MimeAssociations.h"

using orbel::platform::linuxbackend::MimeAssociations;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents = orbel::fuzz::bytesOf(data, size);
    for (const QString& type : {QStringLiteral("x-scheme-handler/https"), QStringLiteral("text/html")}) {
        MimeAssociations associations;
        associations.addFile(contents, type);
        // Each id comes out once, whole: trimmed, without a separator or a line break.
        for (const QString& id : associations.added) {
            FUZZ_CHECK(associations.added.count(id) == 1);
            FUZZ_CHECK(id == id.trimmed() && !id.contains(u';') && !id.contains(u'\n'));
        }
    }
    return 0;
}
