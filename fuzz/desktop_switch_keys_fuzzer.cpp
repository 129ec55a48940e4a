// The desktops' own settings files that name their desktop-switch keys: openbox's rc.xml, xfwm4's
// xfce4-keyboard-shortcuts.xml, KWin's kglobalshortcutsrc and kwinrc.
#include "FuzzTarget.h"

#include "Platform/Linux/DesktopSwitchKeys.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace keys = orbel::platform::linuxbackend::desktopkeys;

namespace {
// Every key found is one of ours: a macOS key code and only modifier bits.
bool plausible(const std::vector<keys::Key>& found) {
    for (const keys::Key& key : found) {
        if (key.keyCode < 0 || key.keyCode > 0xFFFF || (key.modifiers & ~qint64(0x1E0000)) != 0)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray contents = orbel::fuzz::bytesOf(data, size);
    if (const auto found = keys::openboxKeys(contents))
        FUZZ_CHECK(plausible(found->left) && plausible(found->right));
    if (const auto found = keys::xfceKeys(contents))
        FUZZ_CHECK(plausible(found->left) && plausible(found->right));
    const QString text = QString::fromUtf8(contents);
    const keys::Keys kde = keys::kdeKeys(text);
    FUZZ_CHECK(plausible(kde.left) && plausible(kde.right));
    keys::kdeSlides(text);
    for (const QString& line : text.split('\n')) {
        for (const auto& key :
             {keys::parseOpenboxKey(line), keys::parseGtkAccelerator(line), keys::parseQtKey(line)})
            FUZZ_CHECK(!key || plausible({*key}));
    }
    return 0;
}
