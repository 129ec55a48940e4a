/*
 * Checks how freedesktop desktop entries are parsed, turned into command lines and given an
 * identity. Most tests hand byte strings straight to DesktopEntry::parse; the regular-file test
 * goes through load and a real folder instead. The Exec tests build their entry with entryWithExec
 * and run tables of cases through expandExec, which fills a vector with one argument list per
 * process to start and reports failure through a Result that carries a message.
 */
#include "Platform/Linux/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orbel::platform::linuxbackend {
namespace {

// Wraps an Exec line in a small application entry whose other values reappear in the expected
// arguments: %c gives the localised name, %i the icon and %k the path passed to parse. Changing
// any of them here breaks the "icon, name and location" case. The line goes in as file text, so
// the entry format's own escapes are undone before the Exec quoting is read.
DesktopEntry entryWithExec(const QByteArray& exec, const QByteArray& extra = {}) {
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Navegador\nName[pt_BR]=Navegador Web\n"
                            "Icon=web-browser\nExec=" +
                            exec + "\n" + extra;
    auto entry = DesktopEntry::parse(text, "/usr/share/applications/navegador.desktop");
    // The ASSERT_ macros leave a function with a plain return, so a helper that returns a value
    // has to use EXPECT_.
    EXPECT_TRUE(entry.has_value());
    return *entry;
}

TEST(DesktopEntryTest, ReadsTheMainGroupWithEscapesListsAndLocalisedKeys) {
    // Every backslash is doubled for C++, so the parser sees two-character escapes such as \n and
    // \s. Action groups stand both before and after the main group, which shows that entering and
    // leaving it are both noticed.
    const QByteArray text = "# a comment\n"
                            "[Desktop Action new-window]\nName=Ignored\nExec=ignored\n"
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Web Browser\n"
                            "Name[pt]=Navegador\n"
                            "Name[pt_BR]=Navegador Web\n"
                            "Name[de]=Webbrowser\n"
                            "Comment=Line one\\nLine two\\sand\\ttab\\\\end\n"
                            "  MimeType = text/html;x-scheme-handler/http;x-scheme-handler/https;\n"
                            "Keywords=a\\;b;c;\n"
                            "NoDisplay=true\n"
                            "Name=Second value is ignored\n"
                            "[Desktop Action private]\nName=Also ignored\n";
    const auto entry = DesktopEntry::parse(text, "/x.desktop");
    ASSERT_TRUE(entry);
    // Of the two plain Name keys in the main group the first wins, and the Name of the action
    // group placed above it does not count.
    EXPECT_EQ(entry->string("Name"), "Web Browser");
    EXPECT_EQ(entry->string("Comment"), "Line one\nLine two and\ttab\\end");
    // The MimeType line is indented and has spaces around its equals sign, yet the key is found.
    // The semicolon that closes the list adds no empty item.
    EXPECT_EQ(entry->list("MimeType"),
              QStringList({"text/html", "x-scheme-handler/http", "x-scheme-handler/https"}));
    // An escaped semicolon is part of the item, so a\;b;c; splits into two items, not three.
    EXPECT_EQ(entry->list("Keywords"), QStringList({"a;b", "c"}));
    EXPECT_TRUE(entry->boolean("NoDisplay"));
    // A key that is absent reads as false.
    EXPECT_FALSE(entry->boolean("Hidden"));
    EXPECT_TRUE(entry->isApplication());
    EXPECT_EQ(entry->string("Exec"), "") << "keys of other groups stay out";

    // Locales are tried in the order given, each one falling back from country to language before
    // the next is tried. pt_PT has no name of its own and takes Name[pt]; fr_FR matches nothing,
    // so de_DE gets its turn and finds Name[de]. An encoding such as .UTF-8 is ignored, and the
    // plain key is the last resort.
    struct Case {
        QStringList locales;
        QString expected;
    };
    const Case cases[] = {
        {{"pt_BR"}, "Navegador Web"},       {{"pt_BR.UTF-8"}, "Navegador Web"}, {{"pt_PT"}, "Navegador"},
        {{"fr_FR", "de_DE"}, "Webbrowser"}, {{"fr_FR"}, "Web Browser"},         {{}, "Web Browser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locales.join(",").toStdString());
        EXPECT_EQ(entry->localeString("Name", c.locales), c.expected);
    }
}

TEST(DesktopEntryTest, EntriesThatAreNotApplications) {
    // Keys without a group header make no entry at all, and neither does empty input. The next two
    // texts do parse, so there the refusal comes from isApplication.
    EXPECT_FALSE(DesktopEntry::parse("Type=Application\nName=x\n"));
    EXPECT_FALSE(DesktopEntry::parse(QByteArray()));
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Link\nURL=https://x\n")->isApplication());
    // Hidden=true rules the entry out although its Type is right.
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Application\nHidden=true\n")->isApplication());
}

TEST(DesktopEntryTest, ExecLinesExpandIntoArgumentListsWithoutAShell) {
    const QUrl page("https://example.org/a?b=1&c=2");
    const QUrl other("https://example.net/");
    // The space and the accented letter tell the two forms apart: file codes must give the plain
    // local path, URL codes the percent-encoded link.
    const QUrl file = QUrl::fromLocalFile("/home/ana/Documentos/relatório final.pdf");
    // A link built to do harm in a shell stays one harmless argument.
    const QUrl hostile("https://evil.example/a;$(touch /tmp/pwned)|rm -rf ~");
    struct Case {
        const char* name;
        QByteArray exec;
        QList<QUrl> urls;
        // The outer vector has one element per process to start; each inner list is the program
        // followed by its arguments.
        std::vector<QStringList> expected;
    };
    // Two links with %u give two commands, with %U a single one. %i becomes two arguments, while
    // --class=%c stays one although the name contains a space. In the quoted case the file holds
    // \\" for a quote: the entry's escapes reduce it to \" and the Exec quoting then to a bare
    // quote. An empty pair of quotes still counts as an argument. Single quotes and semicolons
    // mean nothing here and pass through as text.
    const Case cases[] = {
        {"single link", "firefox %u", {page}, {{"firefox", page.toString(QUrl::FullyEncoded)}}},
        {"one launch per link for %u",
         "firefox --new-tab %u",
         {page, other},
         {{"firefox", "--new-tab", page.toString(QUrl::FullyEncoded)},
          {"firefox", "--new-tab", other.toString(QUrl::FullyEncoded)}}},
        {"every link in one launch for %U",
         "chromium %U",
         {page, other},
         {{"chromium", page.toString(QUrl::FullyEncoded), other.toString(QUrl::FullyEncoded)}}},
        {"files as local paths",
         "viewer %F",
         {file},
         {{"viewer", "/home/ana/Documentos/relatório final.pdf"}}},
        {"a file link with %u stays a URL",
         "viewer %u",
         {file},
         {{"viewer", file.toString(QUrl::FullyEncoded)}}},
        {"no links: the codes vanish", "firefox %U", {}, {{"firefox"}}},
        {"icon, name and location",
         "browser %i --class=%c %k %u",
         {page},
         {{"browser", "--icon", "web-browser", "--class=Navegador Web",
           "/usr/share/applications/navegador.desktop", page.toString(QUrl::FullyEncoded)}}},
        {"embedded link",
         "browser --url=%u",
         {page},
         {{"browser", "--url=" + page.toString(QUrl::FullyEncoded)}}},
        {"deprecated codes are dropped",
         "browser %d %D %n %N %v %m %u",
         {page},
         {{"browser", page.toString(QUrl::FullyEncoded)}}},
        {"percent sign",
         "browser --zoom=100%% %u",
         {page},
         {{"browser", "--zoom=100%", page.toString(QUrl::FullyEncoded)}}},
        {"quoted program and arguments",
         R"("/opt/Meu Navegador/navegador" "a b" "" "quote \\" dollar \\$ tick \\` backslash \\\\" %u)",
         {page},
         {{"/opt/Meu Navegador/navegador", "a b", "", R"(quote " dollar $ tick ` backslash \)",
           page.toString(QUrl::FullyEncoded)}}},
        {"shell syntax is plain text",
         "sh -c 'echo' ; rm %u",
         {hostile},
         {{"sh", "-c", "'echo'", ";", "rm", hostile.toString(QUrl::FullyEncoded)}}},
        {"a hostile link", "firefox %u", {hostile}, {{"firefox", hostile.toString(QUrl::FullyEncoded)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> commands;
        // The locale matters for %c alone: pt_BR picks "Navegador Web", where the plain key would
        // give "Navegador".
        const Result result = entryWithExec(c.exec).expandExec(c.urls, {"pt_BR"}, &commands);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(commands, c.expected);
    }
    // Guards the test data: if the URL encoding had already removed the shell syntax, the hostile
    // cases above would prove nothing.
    EXPECT_TRUE(hostile.toString(QUrl::FullyEncoded).contains("$(touch"));
}

// A profile argument lands where the entry's own arguments end, whatever wrapper starts the browser.
TEST(DesktopEntryTest, ExtraArgumentsGoBeforeTheLinkNotAfterAWrapper) {
    const QUrl page("https://example.org/a");
    const QString link = page.toString(QUrl::FullyEncoded);
    // The value contains a space and must still arrive as one argument.
    const QString profile = "--profile-directory=Profile 1";
    struct Case {
        const char* name;
        QByteArray exec;
        QStringList expected;
    };
    // The extra argument goes right before the argument that holds the link code, even when the
    // code is embedded as in --url=%u. With flatpak it goes before the opening @@u, because the
    // two markers may enclose nothing but links. Counting from the front would not work: after env
    // or flatpak the program is not the first word.
    const Case cases[] = {
        {"plain", "/usr/bin/google-chrome-stable %U", {"/usr/bin/google-chrome-stable", profile, link}},
        {"the program's own arguments stay first",
         "/usr/bin/google-chrome-stable --incognito %U",
         {"/usr/bin/google-chrome-stable", "--incognito", profile, link}},
        {"env with a variable",
         "env VAR=1 /usr/bin/google-chrome %U",
         {"env", "VAR=1", "/usr/bin/google-chrome", profile, link}},
        {"flatpak with its forwarding markers",
         "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=chromium --file-forwarding "
         "org.chromium.Chromium @@u %U @@",
         {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=chromium",
          "--file-forwarding", "org.chromium.Chromium", profile, "@@u", link, "@@"}},
        {"flatpak without markers",
         "flatpak run --branch=stable --command=brave com.brave.Browser %U",
         {"flatpak", "run", "--branch=stable", "--command=brave", "com.brave.Browser", profile, link}},
        {"snap", "/snap/bin/chromium %U", {"/snap/bin/chromium", profile, link}},
        {"snap through env",
         "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/chromium_chromium.desktop "
         "/snap/bin/chromium %U",
         {"env", "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/chromium_chromium.desktop",
          "/snap/bin/chromium", profile, link}},
        {"quoted path with spaces",
         R"("/opt/Meu Navegador/navegador" --flag %u)",
         {"/opt/Meu Navegador/navegador", "--flag", profile, link}},
        {"an embedded link code", "browser --url=%u", {"browser", profile, "--url=" + link}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> commands;
        const Result result = entryWithExec(c.exec).expandExec({page}, {}, &commands, {profile});
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        // One link makes one command, whichever code the line uses.
        EXPECT_EQ(commands, std::vector<QStringList>({c.expected}));
    }
    // Without links or a field code they simply end the line.
    std::vector<QStringList> commands;
    ASSERT_TRUE(entryWithExec("env A=1 browser --new-window").expandExec({}, {}, &commands, {profile}).ok);
    EXPECT_EQ(commands, std::vector<QStringList>({{"env", "A=1", "browser", "--new-window", profile}}));
}

TEST(DesktopEntryTest, ExecLinesThatCannotOpenTheLinksFail) {
    struct Case {
        const char* name;
        QByteArray exec;
        QList<QUrl> urls;
    };
    const QUrl page("https://example.org/");
    // Each line fails for its own reason. A web link has no local path to give to %f, an unknown
    // code is refused where deprecated ones are dropped, and a link without a scheme is refused
    // even though %u could hold its text.
    const Case cases[] = {
        {"no place for links", "gnome-calculator", {page}},
        {"files only, web link", "viewer %f", {page}},
        {"unknown field code", "browser %z %u", {page}},
        {"unterminated quote", R"(browser "abc %u)", {page}},
        {"ends in a percent sign", "browser %", {page}},
        {"empty line", "  ", {page}},
        {"relative link", "browser %u", {QUrl("example.org/path")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> commands;
        const Result result = entryWithExec(c.exec).expandExec(c.urls, {}, &commands);
        EXPECT_FALSE(result.ok);
        // A failure has to explain itself, so an empty message counts as an error too.
        EXPECT_FALSE(result.message.isEmpty());
    }
    std::vector<QStringList> commands;
    // A missing Exec does not stop the entry from parsing; the failure comes when it is expanded.
    const auto noExec = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=x\n");
    EXPECT_FALSE(noExec->expandExec({page}, {}, &commands).ok);
}

// Anyone may leave anything in the applications folders: a FIFO named like an entry once held
// the program in open() at every look-up, while a link to a real entry still reads.
TEST(DesktopEntryTest, OnlyRegularFilesAreReadAsEntries) {
    QTemporaryDir folder;
    const QString fifo = folder.path() + "/fila.desktop";
    // Opening a FIFO for reading blocks until somebody opens it for writing, so a regression here
    // would hang the test, not fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(DesktopEntry::load(fifo).has_value());

    const QString real = folder.path() + "/real.desktop";
    {
        // The inner scope closes the file, which flushes its bytes to disk before load reads them
        // through the link.
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\n");
    }
    // This is a symbolic link on Linux, so the file type that counts is the target's, not the
    // link's own.
    ASSERT_TRUE(QFile::link(real, folder.path() + "/link.desktop"));
    const auto linked = DesktopEntry::load(folder.path() + "/link.desktop");
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->string("Name"), "Editor");
}

// Folder separators become dashes and only the .desktop ending is cut: dots and dashes already in
// the name stay, as the KeePassXC and firefox-esr cases show.
TEST(DesktopEntryTest, IdentityIsTheRelativePathWithDashes) {
    EXPECT_EQ(desktopFileIdentity("firefox-esr.desktop"), "firefox-esr");
    EXPECT_EQ(desktopFileIdentity("kde4/konqueror.desktop"), "kde4-konqueror");
    EXPECT_EQ(desktopFileIdentity("org.keepassxc.KeePassXC.desktop"), "org.keepassxc.KeePassXC");
}

} // namespace
} // namespace orbel::platform::linuxbackend
