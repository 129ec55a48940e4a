// Desktop entries: the browsers and applications found on the system.
#include "FuzzTarget.h"

#include "Platform/Linux/DesktopEntry.h"

using orbel::platform::linuxbackend::DesktopEntry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entry = DesktopEntry::parse(orbel::fuzz::bytesOf(data, size), QStringLiteral("/fuzz.desktop"));
    if (!entry)
        return 0;
    const QStringList locales{QStringLiteral("pt_BR.UTF-8"), QStringLiteral("pt")};
    entry->localeString(QStringLiteral("Name"), locales);
    entry->list(QStringLiteral("MimeType"));
    entry->isApplication();
    // A link handed to the program stays whole inside one argument, whatever it holds.
    const QUrl link(QStringLiteral("https://example.org/a b;$(x)'\"?q=1&r=%25"));
    std::vector<QStringList> commands;
    if (!entry->expandExec({link}, locales, &commands).ok)
        return 0;
    const QString text = link.toString(QUrl::FullyEncoded);
    for (const QStringList& command : commands) {
        FUZZ_CHECK(!command.isEmpty());
        for (const QString& argument : command)
            FUZZ_CHECK(argument.contains(text) || !argument.contains(QLatin1String("example.org/a")));
    }
    return 0;
}
