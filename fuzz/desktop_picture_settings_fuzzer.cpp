// The desktop's picture settings: Xfce's desktop channel file and Plasma's applets file.
#include "FuzzTarget.h"

#include "Platform/Linux/DesktopPictureSettings.h"

namespace linuxbackend = orbel::platform::linuxbackend;

namespace {
// A picture named is always an absolute path on this machine: never a relative one, another
// machine's ("//host/x") or another kind of link.
void checkSetting(const std::optional<linuxbackend::PictureSetting>& setting) {
    if (setting)
        FUZZ_CHECK(setting->path.startsWith(u'/') && !setting->path.startsWith(QStringLiteral("//")));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents = orbel::fuzz::bytesOf(data, size);
    checkSetting(linuxbackend::xfceBackground(contents, QStringLiteral("HDMI-1")));
    checkSetting(linuxbackend::plasmaBackground(contents));
    return 0;
}
