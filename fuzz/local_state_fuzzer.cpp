// A Chromium-family browser's "Local State": its profiles' names and pictures.
#include "FuzzTarget.h"

#include "BrowserKit/ChromiumProfiles.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"

#include <QTemporaryDir>

namespace ChromiumProfiles = orbel::browser::ChromiumProfiles;

// Plants the input as "Local State" in a browser folder on the simulated platform, then reads two
// profiles from it through ChromiumProfiles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orbel::fuzz::installPlatform();
    auto& files = orbel::platform::service<orbel::platform::FileSystem>();
    // Static, so the folder is made once per process; later inputs only replace the file in it.
    static const QString folder = files.temporaryDirectory() + "/chromium";
    static const bool made = files.makeDirectories(folder + "/Default");
    FUZZ_CHECK(made);
    FUZZ_CHECK(files.writeAtomically(folder + "/Local State", orbel::fuzz::bytesOf(data, size)).ok);
    // Only "Default" has a folder here; "Profile 1" is read without one.
    for (const QString& profile : {QStringLiteral("Default"), QStringLiteral("Profile 1")}) {
        const auto info = ChromiumProfiles::read(folder, profile);
        // A name read is never an empty one.
        FUZZ_CHECK(!info || !info->name || !info->name->isEmpty());
    }
    return 0;
}
