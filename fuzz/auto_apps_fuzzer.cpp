// The keep-awake tool's "autoApps": the applications that keep the computer awake while they run.
#include "FuzzTarget.h"

#include "AwakeKit/AutoApp.h"

#include <QJsonDocument>

namespace awake = orbel::awake;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto apps = awake::decodeAutoApps(orbel::fuzz::bytesOf(data, size));
    if (!apps)
        return 0;
    // What was read is stored again on the next change: it must read back whole and the same,
    // as compact JSON.
    const QByteArray stored = awake::encodeAutoApps(*apps);
    FUZZ_CHECK(awake::decodeAutoApps(stored) == apps);
    FUZZ_CHECK(QJsonDocument::fromJson(stored).toJson(QJsonDocument::Compact) == stored);
    return 0;
}
