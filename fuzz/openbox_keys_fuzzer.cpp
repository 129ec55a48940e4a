// openbox's rc.xml: its own bindings on Print, which the screenshot settings describe.
#include "FuzzTarget.h"

#include "Platform/Linux/OpenboxKeys.h"

#include <QStringList>

using orbel::platform::linuxbackend::openboxPrintBindings;

namespace {

// "Alt+Shift+Print" back in openbox's spelling, "A-S-Print".
QString openboxKeys(const QString& readable) {
    static const std::pair<const char*, const char*> letters[] = {
        {"Super", "W"}, {"Ctrl", "C"}, {"Alt", "A"}, {"Meta", "M"}, {"Hyper", "H"}, {"Shift", "S"},
    };
    QStringList parts = readable.split(u'+');
    const QString key = parts.takeLast();
    QStringList spelled;
    for (const QString& part : parts) {
        for (const auto& [name, letter] : letters) {
            if (part == QLatin1String(name))
                spelled << QLatin1String(letter);
        }
    }
    spelled << key;
    return spelled.join(u'-');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bindings = openboxPrintBindings(orbel::fuzz::bytesOf(data, size));
    QByteArray rewritten = "<openbox_config><keyboard>";
    decltype(openboxPrintBindings({})) single;
    // Nested keybinds never make the bindings read out grow faster than the file: each is at most
    // 16 keys of at most 64 characters, and every one takes a keybind of the file's own.
    qsizetype readOut = 0;
    for (const auto& binding : bindings)
        readOut += binding.keys.size() + binding.command.size();
    FUZZ_CHECK(readOut <= 100 * qsizetype(size));
    for (const auto& binding : bindings) {
        FUZZ_CHECK(binding.keys.endsWith(QLatin1String("Print"), Qt::CaseInsensitive));
        FUZZ_CHECK(binding.command == binding.command.simplified());
        // A binding of one key comes back the same from the file openbox would read for it.
        if (binding.keys.contains(u' ') || binding.keys.contains(QLatin1String("++")))
            continue;
        single.push_back(binding);
        rewritten += "<keybind key=\"" + openboxKeys(binding.keys).toHtmlEscaped().toUtf8() + "\">";
        if (!binding.command.isEmpty())
            rewritten += "<action name=\"Execute\"><command>" + binding.command.toHtmlEscaped().toUtf8() +
                         "</command></action>";
        rewritten += "</keybind>";
    }
    rewritten += "</keyboard></openbox_config>";
    FUZZ_CHECK(openboxPrintBindings(rewritten) == single);
    return 0;
}
