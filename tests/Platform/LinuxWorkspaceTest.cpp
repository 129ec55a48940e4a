/*
 * Exercises the Linux workspace backend against a throwaway tree of XDG data folders, with shell
 * scripts standing in for desktop programs. The fixture points the environment at that tree and
 * fills it with desktop entries; each test then adds or removes entries and association files, and
 * compares the paths, identities, commands or messages that come back. The data folders are read
 * from the environment when the options are built, so files and variables have to be in place
 * before workspace() is called. Opening links, launching, and reading or setting defaults answer
 * through callbacks, so those tests turn the event loop with waitFor until an answer lands.
 */
#include "Platform/Linux/LinuxWorkspace.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/RunningApps.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/WaitFor.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

using orbel::test::waitFor;

// GoogleTest builds a fresh fixture for each test, so the temporary tree is new every time and
// goes away with m_root. The environment variables belong to the whole process, though, and have
// to be put back by hand.
class LinuxWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_home = m_root.path() + "/home-data";
        m_system = m_root.path() + "/system-data";
        m_bin = m_root.path() + "/bin";
        QDir().mkpath(m_bin);
        // The old values are taken before anything is overwritten. HOME is saved too, although
        // SetUp leaves it alone, because the data-folder test replaces it.
        m_savedPath = qgetenv("PATH");
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        m_savedDataDirs = qgetenv("XDG_DATA_DIRS");
        m_savedHome = qgetenv("HOME");
        // Putting m_bin in front lets a fake tool win over an installed program of the same name,
        // while the rest of PATH still supplies the mv, sleep and env that the scripts use.
        qputenv("PATH", (m_bin + ":" + QString::fromLocal8Bit(m_savedPath)).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home.toLocal8Bit());
        // The folder that does not exist stays in the list on purpose: lookups have to cope with
        // it, and xdgDataDirectories() is expected to report it all the same.
        qputenv("XDG_DATA_DIRS", (m_system + ":/nonexistent/share").toLocal8Bit());

        // The user's copy has the same id as the system copy written next, so it is the one that
        // counts. It claims https and text/html but not http, and it carries the pt_BR name that
        // the display-name test expects.
        write(m_home + "/applications/firefox-esr.desktop",
              "[Desktop Entry]\nType=Application\nName=Firefox ESR\n"
              "Name[pt_BR]=Navegador Firefox\nExec=firefox-esr %u\n"
              "MimeType=text/html;x-scheme-handler/https;\n");
        // Shadowed by the user's copy above. It surfaces only when that file is removed, which is
        // why the system-browser test deletes both.
        write(m_system + "/applications/firefox-esr.desktop",
              "[Desktop Entry]\nType=Application\nName=Shadowed\n"
              "Exec=firefox-esr %u\nMimeType=x-scheme-handler/https;\n");
        // An entry in a subfolder takes the subfolder into its id, joined with a dash:
        // kde4/konqueror.desktop is known as kde4-konqueror.
        write(m_system + "/applications/kde4/konqueror.desktop",
              "[Desktop Entry]\nType=Application\nName=Konqueror\n"
              "Exec=konqueror %u\nMimeType=x-scheme-handler/https;\n");
        // Its id equals options.ownIdentity, so this is the entry the code under test must
        // recognise as its own. It is also the only entry here that claims http.
        write(m_system + "/applications/br.com.tavrin.orbel.desktop",
              "[Desktop Entry]\nType=Application\nName=Tavrin Orbel\nExec=tavrin-orbel %U\n"
              "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        // Claims https, but Hidden=true makes an entry count as deleted, so it must not show up in
        // the results.
        write(m_system + "/applications/hidden.desktop",
              "[Desktop Entry]\nType=Application\nName=H\nHidden=true\n"
              "Exec=h %u\nMimeType=x-scheme-handler/https;\n");
        // Claims https, but TryExec names a program that is not there, which rules the entry out.
        write(m_system + "/applications/missing.desktop", "[Desktop Entry]\nType=Application\nName=M\n"
                                                          "TryExec=/nonexistent/bin/m\nExec=m %u\n"
                                                          "MimeType=x-scheme-handler/https;\n");
        // Claims only text/plain, so it belongs in the menus but not among the handlers of links.
        write(m_system + "/applications/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\n"
                                                         "Exec=editor %F\nMimeType=text/plain;\n");
    }

    void TearDown() override {
        qputenv("PATH", m_savedPath);
        qputenv("XDG_DATA_HOME", m_savedDataHome);
        qputenv("XDG_DATA_DIRS", m_savedDataDirs);
        qputenv("HOME", m_savedHome);
    }

    // Creates the parent folders and replaces earlier contents, so a test can rewrite an entry or
    // a script. The assertion returns from this helper alone, not from the calling test. The file
    // is closed before it is made executable, since Linux refuses to run a file still open for
    // writing.
    static void write(const QString& path, const QByteArray& contents, bool executable = false) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // Calling this again with the same name replaces the script, which lets one test change how a
    // tool behaves halfway through.
    void fakeTool(const QString& name, const QByteArray& script) {
        write(m_bin + "/" + name, "#!/bin/sh\n" + script, true);
    }

    // Takes a snapshot of the environment: a test that changes the XDG variables afterwards needs
    // a new workspace. The configuration folder is also inside the temporary tree, so the
    // association files of the machine running the tests do not decide the results.
    LinuxWorkspace workspace(int deadlineMs = 3000) const {
        LinuxWorkspace::Options options;
        options.dataDirectories = LinuxWorkspace::xdgDataDirectories();
        options.locales = {"pt_BR"};
        options.ownIdentity = "br.com.tavrin.orbel";
        options.processDeadlineMs = deadlineMs;
        options.configDirectories = {m_root.path() + "/config"};
        options.ownEntryTemplate =
            "[Desktop Entry]\nType=Application\nName=Tavrin Orbel\nExec=tavrin-orbel %U\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
        // The space and the double quotes force the Exec line of the installed entry to be quoted
        // and escaped; a plain path would pass even if that step were left out.
        options.ownExecutable = m_bin + "/tavrin orbel \"dev\"";
        return LinuxWorkspace(options);
    }

    // Turns the callback into a return value. The separate flag is needed because "no application"
    // is itself a valid answer, so an empty result alone cannot tell whether the callback has run.
    std::optional<QString> defaultFor(LinuxWorkspace& ws, const QString& scheme) {
        bool answered = false;
        std::optional<QString> result;
        ws.defaultApplicationForScheme(scheme, [&](std::optional<QString> path) {
            answered = true;
            result = path;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return result;
    }

    QTemporaryDir m_root;
    QString m_home, m_system, m_bin;
    QByteArray m_savedPath, m_savedDataHome, m_savedDataDirs, m_savedHome;
};

TEST_F(LinuxWorkspaceTest, DataFoldersComeFromTheEnvironment) {
    // The order is part of the contract, because earlier folders shadow later ones: the user's
    // folder first, then the system's as listed.
    EXPECT_EQ(LinuxWorkspace::xdgDataDirectories(), QStringList({m_home, m_system, "/nonexistent/share"}));
    // The XDG rules accept only absolute paths, so a relative value is treated like a missing one
    // and the default below the home applies. The unset XDG_DATA_DIRS falls back to its two
    // standard folders.
    qputenv("XDG_DATA_HOME", "relative/is/ignored");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(LinuxWorkspace::xdgDataDirectories(),
              QStringList({QDir::homePath() + "/.local/share", "/usr/local/share", "/usr/share"}));
}

TEST_F(LinuxWorkspaceTest, ApplicationsForASchemeAreTheLaunchableEntriesThatClaimIt) {
    const auto ws = workspace();
    // The user's folder comes before the system one, and inside a folder the entries go by path,
    // br.com before kde4. Of the seven entries in the fixture, four drop out: the shadowed copy,
    // the hidden one, the one whose TryExec is missing, and the editor, which claims no scheme.
    const std::vector<QString> expected{m_home + "/applications/firefox-esr.desktop",
                                        m_system + "/applications/br.com.tavrin.orbel.desktop",
                                        m_system + "/applications/kde4/konqueror.desktop"};
    EXPECT_EQ(ws.applicationsForScheme("https"), expected);
    EXPECT_EQ(ws.applicationsForScheme("http"),
              std::vector<QString>{m_system + "/applications/br.com.tavrin.orbel.desktop"});
    EXPECT_TRUE(ws.applicationsForScheme("ftp").empty());
}

TEST_F(LinuxWorkspaceTest, TheApplicationsOfTheMenusLeaveOutHiddenUnlaunchableAndNonApplications) {
    // NoDisplay keeps an entry out of the menus while leaving it installed. The entry after it is
    // a Link, not an Application, and is left out for its type.
    write(m_system + "/applications/handler.desktop",
          "[Desktop Entry]\nType=Application\nName=Handler\nNoDisplay=true\nExec=handler %u\n");
    write(m_system + "/applications/website.desktop",
          "[Desktop Entry]\nType=Link\nName=Site\nURL=https://a.example/\n");
    const auto ws = workspace();
    const std::vector<QString> expected{
        m_home + "/applications/firefox-esr.desktop", m_system + "/applications/br.com.tavrin.orbel.desktop",
        m_system + "/applications/editor.desktop", m_system + "/applications/kde4/konqueror.desktop"};
    EXPECT_EQ(ws.menuApplications(), expected);
}

// The user's own browsers: entries in $XDG_DATA_HOME/applications that open web links or are in
// the WebBrowser category, whose program is there. Entries elsewhere, other programs, hidden
// entries, a program that went and our own entry are left out.
TEST_F(LinuxWorkspaceTest, TheUsersOwnBrowsersAreTheEntriesThereThatDeclareThemselvesBrowsers) {
    // A browser kept outside PATH: its entry names the program by absolute path, so the check that
    // the program exists has to handle both absolute paths and bare names.
    write(m_root.path() + "/apps/LibreWolf.AppImage", "#!/bin/sh\n", true);
    write(m_home + "/applications/appimagekit_librewolf.desktop",
          "[Desktop Entry]\nType=Application\nName=LibreWolf\nExec=" + m_root.path().toUtf8() +
              "/apps/LibreWolf.AppImage %u\nMimeType=x-scheme-handler/http;\n");
    // Declares no MimeType at all; the WebBrowser category alone has to be enough.
    write(m_home + "/applications/zen.desktop", "[Desktop Entry]\nType=Application\nName=Zen\nExec=zen %u\n"
                                                "Categories=Network;WebBrowser;\n");
    fakeTool("zen", "exit 0\n");
    write(m_home + "/applications/gone.desktop",
          "[Desktop Entry]\nType=Application\nName=Gone\nExec=" + m_root.path().toUtf8() +
              "/apps/gone/browser %u\nMimeType=x-scheme-handler/https;\n");
    // Its program can be run and it opens text/html, yet it has neither a web scheme nor the
    // browser category. Opening HTML files does not make an entry a browser.
    write(m_home + "/applications/notes.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=zen\n"
                                                  "Categories=Office;\nMimeType=text/html;\n");
    write(m_home + "/applications/hidden-web.desktop", "[Desktop Entry]\nType=Application\nName=H\n"
                                                       "Hidden=true\nExec=zen %u\nCategories=WebBrowser;\n");
    // The program exists and both web schemes are claimed, so only its identity can be the reason
    // for leaving this one out.
    write(m_home + "/applications/br.com.tavrin.orbel.desktop",
          "[Desktop Entry]\nType=Application\nName=Tavrin Orbel\nExec=zen %U\n"
          "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    // This lookup needs the program to be present, unlike applicationsForScheme, so the fixture's
    // Firefox entry gets a script to point at.
    fakeTool("firefox-esr", "exit 0\n");
    const auto ws = workspace();
    const std::vector<QString> expected{m_home + "/applications/appimagekit_librewolf.desktop",
                                        m_home + "/applications/firefox-esr.desktop",
                                        m_home + "/applications/zen.desktop"};
    EXPECT_EQ(ws.userWebBrowsers(), expected);
    for (const QString& path : expected)
        EXPECT_FALSE(ws.isSystemApplication(path)) << path.toStdString();
}

// Where a browser's entry may live, and what each place means for finding it: the user's own
// data folder, each of the system's (one of them inside the home, as a user's Flatpak exports
// are), an earlier folder shadowing a later one, and entries that hide themselves.
TEST_F(LinuxWorkspaceTest, ABrowserIsFoundWhereverTheDataFoldersPutItsEntry) {
    const QByteArray browser = "[Desktop Entry]\nType=Application\nName=Web\nExec=web %U\n"
                               "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n";
    const QByteArray notBrowser =
        "[Desktop Entry]\nType=Application\nName=Web\nExec=web %F\nMimeType=text/plain;\n";
    const QByteArray hidden = "[Desktop Entry]\nType=Application\nName=Web\nHidden=true\nExec=web %U\n";
    // The key is appended after the last line of the same group, so it still belongs to [Desktop
    // Entry].
    const QByteArray noDisplay = browser + "NoDisplay=true\n";
    // Names no types itself, so it can be found only through the cache written beside it.
    const QByteArray unclaimed = "[Desktop Entry]\nType=Application\nName=Web\nExec=web %U\n";
    const QByteArray cache = "[MIME Cache]\ntext/html=web.desktop;\nx-scheme-handler/https=web.desktop;\n";
    // The values index the folders array built in the loop, so both must keep the same order.
    enum Folder { userData, firstSystem, systemInHome };
    struct Case {
        const char* name;
        std::vector<std::pair<Folder, QByteArray>> entries;
        // The folder whose web.desktop must answer for both https and text/html, or nothing when
        // no entry may.
        std::optional<Folder> found;
        // Expected for the entry being checked: the found one or, if none is found, the first one
        // written.
        bool system;
        bool inMenus;
        // When set, it is written to systemInHome whichever folders hold the entries.
        QByteArray mimeCache = {};
    };
    // Shadowing goes by file id and not by what an entry claims. In the case of an earlier entry
    // that is no browser, the text/plain entry in the first system folder hides the real browser
    // in the later one, so no browser is found, while the earlier entry still appears in the
    // menus. A Hidden entry shadows in the same way and is itself absent from the menus.
    const Case cases[] = {
        {"the user's own folder", {{userData, browser}}, userData, false, true},
        {"a system folder", {{firstSystem, browser}}, firstSystem, true, true},
        {"a system folder inside the home", {{systemInHome, browser}}, systemInHome, true, true},
        {"the user's copy shadows the system's",
         {{userData, browser}, {systemInHome, browser}},
         userData,
         false,
         true},
        {"an earlier folder shadows a later one",
         {{firstSystem, browser}, {systemInHome, browser}},
         firstSystem,
         true,
         true},
        {"an earlier entry that is no browser",
         {{firstSystem, notBrowser}, {systemInHome, browser}},
         std::nullopt,
         true,
         true},
        {"Hidden in the user's folder removes it",
         {{userData, hidden}, {firstSystem, browser}},
         std::nullopt,
         false,
         false},
        {"Hidden in an earlier system folder",
         {{firstSystem, hidden}, {systemInHome, browser}},
         std::nullopt,
         true,
         false},
        {"NoDisplay still opens links", {{systemInHome, noDisplay}}, systemInHome, true, false},
        {"claimed through its folder's mimeinfo.cache",
         {{systemInHome, unclaimed}},
         systemInHome,
         true,
         true,
         cache},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a tree of its own, so entries left by an earlier case cannot shadow those
        // of a later one.
        const QString root = m_root.path() + "/" + QString(c.name).replace(' ', '_');
        const QString home = root + "/home";
        // The third folder lies inside the first, so a check that merely asks whether a path
        // starts with the user's data folder would wrongly call its entries the user's own.
        const QString folders[] = {home + "/.local/share", root + "/usr/share",
                                   home + "/.local/share/flatpak/exports/share"};
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", folders[userData].toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (folders[firstSystem] + ":" + folders[systemInHome]).toLocal8Bit());
        for (const auto& [folder, contents] : c.entries)
            write(folders[folder] + "/applications/web.desktop", contents);
        if (!c.mimeCache.isEmpty())
            write(folders[systemInHome] + "/applications/mimeinfo.cache", c.mimeCache);
        const auto ws = workspace();
        std::vector<QString> expected;
        if (c.found)
            expected.push_back(folders[*c.found] + "/applications/web.desktop");
        EXPECT_EQ(ws.applicationsForScheme("https"), expected);
        EXPECT_EQ(ws.applicationsForContentType("text/html"), expected);
        // Cases that find nothing still check one entry. For "Hidden in the user's folder removes
        // it" that is the user's hidden copy, expected to be neither a system application nor in
        // the menus.
        const QString listed =
            folders[c.found.value_or(c.entries.front().first)] + "/applications/web.desktop";
        EXPECT_EQ(ws.isSystemApplication(listed), c.system);
        // Counting, rather than searching, also catches an entry listed twice.
        EXPECT_EQ(std::ranges::count(ws.menuApplications(), listed), c.inMenus ? 1 : 0);
    }
}

TEST_F(LinuxWorkspaceTest, IdentityAndDisplayNameOfAnApplication) {
    const auto ws = workspace();
    struct Case {
        QString path;
        std::optional<QString> identity;
        std::optional<QString> name;
    };
    // Outside every data folder there is no relative path to build an id from, so the identity is
    // the bare file name, "tool".
    const QString outside = m_root.path() + "/elsewhere/tool.desktop";
    write(outside, "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    // The configured locale is pt_BR, so Firefox shows its translated name and Konqueror, which
    // has no translation, its plain one. A path with no file and a path that is a folder both give
    // neither identity nor name.
    const Case cases[] = {
        {m_home + "/applications/firefox-esr.desktop", "firefox-esr", "Navegador Firefox"},
        {m_system + "/applications/kde4/konqueror.desktop", "kde4-konqueror", "Konqueror"},
        {outside, "tool", "Tool"},
        {m_system + "/applications/gone.desktop", std::nullopt, std::nullopt},
        {m_bin, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ws.applicationIdentity(c.path), c.identity);
        EXPECT_EQ(ws.displayName(c.path), c.name);
    }
}

TEST_F(LinuxWorkspaceTest, AProcessIsTheApplicationItsLauncherWindowOrProgramNames) {
    const QString notes = m_system + "/applications/org.example.Notes.desktop";
    const QString viewer = m_system + "/applications/org.example.Viewer.desktop";
    write(notes, "[Desktop Entry]\nType=Application\nName=Notas\nExec=notes %F\nStartupWMClass=notes-main\n");
    write(viewer, "[Desktop Entry]\nType=Application\nName=Visor\nExec=/opt/viewer/bin/viewer %f\n");
    // Its Exec starts with python3, so matching by program alone would take any Python process for
    // this application.
    write(m_system + "/applications/org.example.Script.desktop",
          "[Desktop Entry]\nType=Application\nName=Script\nExec=python3 /opt/script.py\n");
    const auto installed = workspace().installedApplications();

    struct Case {
        const char* name;
        ProcessFacts process;
        QString identity;
        QString displayName;
    };
    // The arguments run from the strongest evidence to the weakest: the desktop file used at
    // launch, the window classes, then the executable path and the command name.
    auto facts = [](QString launched, QStringList classes, QString executable, QString command) {
        ProcessFacts process;
        process.launchedDesktopFile = std::move(launched);
        process.windowClasses = std::move(classes);
        process.executable = std::move(executable);
        process.commandName = std::move(command);
        return process;
    };
    // Several rows carry conflicting clues to fix the precedence. In the first, the window class
    // points to Notes and the launcher's file to Viewer, and Viewer wins. Among program clues
    // either name will do: viewer-bin running as "viewer" matches by its command, and
    // /usr/lib/viewer/viewer running as "launcher" matches by its file name. Window classes
    // compare case-sensitively, so Notes-Main does not match notes-main.
    const Case cases[] = {
        {"the launcher's desktop file first", facts(viewer, {"notes-main"}, "", "notes"),
         "org.example.Viewer", "Visor"},
        {"declared window class", facts("", {"notes-main", "Notes"}, "", ""), "org.example.Notes", "Notas"},
        {"a declared class is exact", facts("", {"Notes-Main"}, "", ""), "", ""},
        {"class after the desktop-file id", facts("", {"firefox-esr", "Firefox-esr"}, "", ""), "firefox-esr",
         "Navegador Firefox"},
        {"the window class before the program", facts("", {"notes-main"}, "/opt/viewer/bin/viewer", "viewer"),
         "org.example.Notes", "Notas"},
        {"the command's file name", facts("", {}, "/snap/viewer/x1/usr/bin/viewer-bin", "viewer"),
         "org.example.Viewer", "Visor"},
        {"the executable's file name", facts("", {}, "/usr/lib/viewer/viewer", "launcher"),
         "org.example.Viewer", "Visor"},
        {"an interpreter names no application", facts("", {}, "/usr/bin/python3", "python3"), "", ""},
        {"a launcher's file that is not installed", facts(m_root.path() + "/gone.desktop", {}, "", ""), "",
         ""},
        {"nothing known", facts("", {}, "", ""), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is an optional index into installed, so it makes sense only with that same
        // list.
        const auto found = identifyProcess(installed, c.process);
        EXPECT_EQ(found ? installed[*found].signature.identity : QString(), c.identity);
        EXPECT_EQ(found ? installed[*found].name : QString(), c.displayName);
    }
}

TEST_F(LinuxWorkspaceTest, TheSystemBrowserIsNeverUs) {
    const auto ws = workspace();
    const auto browser = ws.systemBrowser();
    ASSERT_TRUE(browser);
    EXPECT_NE(ws.applicationIdentity(*browser), QString("br.com.tavrin.orbel"));
    // Both Firefox copies have to go, because deleting the user's one uncovers the system's. After
    // Konqueror goes as well, the only launchable entry left for https is our own, and the answer
    // must be none rather than that.
    QFile::remove(m_home + "/applications/firefox-esr.desktop");
    QFile::remove(m_system + "/applications/firefox-esr.desktop");
    QFile::remove(m_system + "/applications/kde4/konqueror.desktop");
    EXPECT_EQ(workspace().systemBrowser(), std::nullopt);
}

// Read from the desktop's association files, so a helper that is slow (or hangs) changes nothing.
TEST_F(LinuxWorkspaceTest, TheDefaultBrowserIsReadFromMimeappsListWithoutAskingAHelper) {
    // Both helpers sleep far longer than the workspace's three-second process deadline, so an
    // answer that depended on either would not arrive as expected. With exec the shell becomes the
    // sleep, leaving no child behind if the process is ended.
    fakeTool("xdg-settings", "exec sleep 30\n");
    fakeTool("xdg-mime", "exec sleep 30\n");
    const QString config = m_root.path() + "/config";
    const QString firefox = m_home + "/applications/firefox-esr.desktop";
    const QString konqueror = m_system + "/applications/kde4/konqueror.desktop";
    const QString orbel = m_system + "/applications/br.com.tavrin.orbel.desktop";
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files;
        // The value of XDG_CURRENT_DESKTOP for the case. "XFCE" selects xfce-mimeapps.list, with
        // the name in lower case.
        QByteArray desktop;
        std::optional<QString> expected;
    };
    // Our own entry is a valid answer here, unlike for systemBrowser. Files in the configuration
    // folder beat the one in the system data folder, and ids such as kde4-konqueror.desktop must
    // lead back to the file in the subfolder. In the last case Konqueror still claims https in its
    // own entry, yet the answer is none: a claim alone does not make a default.
    const Case cases[] = {
        {"the user's default",
         {{config + "/mimeapps.list",
           "[Default Applications]\nx-scheme-handler/https=br.com.tavrin.orbel.desktop\n"},
          {m_system + "/applications/mimeapps.list",
           "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"}},
         "",
         orbel},
        {"a default not installed gives way to the next",
         {{config + "/mimeapps.list",
           "[Default Applications]\nx-scheme-handler/https=gone.desktop;kde4-konqueror.desktop\n"}},
         "",
         konqueror},
        {"the desktop's own file first",
         {{config + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\n"},
          {config + "/xfce-mimeapps.list",
           "[Default Applications]\nx-scheme-handler/https=kde4-konqueror.desktop\n"}},
         "XFCE",
         konqueror},
        {"no default: the first associated application",
         {{config + "/mimeapps.list", "[Added Associations]\nx-scheme-handler/https=firefox-esr.desktop;\n"}},
         "",
         firefox},
        {"nothing for the scheme",
         {{config + "/mimeapps.list",
           "[Removed Associations]\nx-scheme-handler/https=firefox-esr.desktop;\n"}},
         "",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These are the two places the cases write to; a file left over from the case before could
        // decide the next one.
        QDir(config).removeRecursively();
        QFile::remove(m_system + "/applications/mimeapps.list");
        for (const auto& [path, contents] : c.files)
            write(path, contents);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        auto ws = workspace();
        EXPECT_EQ(defaultFor(ws, "https"), c.expected);
    }
    qunsetenv("XDG_CURRENT_DESKTOP");
    auto ws = workspace();
    // A string that cannot be a scheme name still gets its callback, with no application in it.
    EXPECT_EQ(defaultFor(ws, "bad scheme; rm"), std::nullopt);
}

TEST_F(LinuxWorkspaceTest, OpeningStartsTheProgramWithEachLinkAsOneArgument) {
    const QString record = m_root.path() + "/args.txt";
    // The script writes one argument per line to a temporary name and then renames it. The rename
    // happens in one step, so once the record exists it is complete and can be read straight away.
    fakeTool("record-args", "printf '%s\\n' \"$@\" > \"" + record.toLocal8Bit() + ".tmp\" && mv \"" +
                                record.toLocal8Bit() + ".tmp\" \"" + record.toLocal8Bit() + "\"\n");
    const QString app = m_home + "/applications/recorder.desktop";
    write(app, "[Desktop Entry]\nType=Application\nName=Recorder\nExec=record-args --new-tab %U\n");
    const QString marker = m_root.path() + "/pwned";
    // Contains a semicolon, a command substitution, an ampersand and backticks. If the link ever
    // passed through a shell, the touch would create the marker file, whose absence is checked at
    // the end.
    const QUrl hostile("https://evil.example/a;$(touch " + marker + ")&`touch " + marker + "`");

    auto ws = workspace();
    std::optional<Result> outcome;
    ws.openURLs({hostile, QUrl("https://example.org/b c")}, app, [&](Result r) { outcome = r; });
    // The report of the launch and the script's own writing are independent and may come in either
    // order, so both are awaited.
    ASSERT_TRUE(waitFor([&] { return outcome.has_value() && QFile::exists(record); }));
    EXPECT_TRUE(outcome->ok) << outcome->message.toStdString();
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The fixed option comes first, then one argument per link in fully encoded form: the space in
    // "b c" arrives as %20 and does not split the argument.
    EXPECT_EQ(args,
              QStringList({"--new-tab", hostile.toString(QUrl::FullyEncoded), "https://example.org/b%20c"}));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(LinuxWorkspaceTest, OpeningReportsWhatWentWrong) {
    write(m_home + "/applications/ghost.desktop",
          "[Desktop Entry]\nType=Application\nName=G\nExec=no-such-program-here %u\n");
    write(m_home + "/applications/calc.desktop",
          "[Desktop Entry]\nType=Application\nName=C\nExec=record-args\n");
    struct Case {
        QString app;
        QString reason;
    };
    // Each reason is a fragment the message must contain: the program that cannot be found, the
    // fact that an Exec without a field code takes no links, and the name of the missing entry
    // file.
    const Case cases[] = {
        {m_home + "/applications/ghost.desktop", "no-such-program-here"},
        {m_home + "/applications/calc.desktop", "links"},
        {m_home + "/applications/absent.desktop", "absent.desktop"},
    };
    auto ws = workspace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app.toStdString());
        std::optional<Result> outcome;
        ws.openURLs({QUrl("https://example.org/")}, c.app, [&](Result r) { outcome = r; });
        // Even a failure that could be known at once must not call back from inside openURLs, so
        // callers can finish their own set-up before the outcome arrives.
        EXPECT_FALSE(outcome.has_value()) << "the outcome arrives on a later turn of the event loop";
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->ok);
        EXPECT_TRUE(outcome->message.contains(c.reason)) << outcome->message.toStdString();
    }
}

} // namespace
} // namespace orbel::platform::linuxbackend

namespace orbel::platform::linuxbackend {
namespace {

TEST_F(LinuxWorkspaceTest, ContentTypesFollowMimeappsListAndTheMimeCache) {
    // The added association puts the editor first although its entry claims only text/plain, and
    // the removed one drops Firefox although its entry claims text/html.
    write(m_root.path() + "/config/mimeapps.list",
          "[Added Associations]\ntext/html=editor.desktop;\n[Removed "
          "Associations]\ntext/html=firefox-esr.desktop;\n");
    // Konqueror's own entry does not mention text/html, so it gets in through this cache.
    // hidden.desktop is listed too, but being named in the cache does not bring back a hidden
    // entry.
    write(m_system + "/applications/mimeinfo.cache",
          "[MIME Cache]\ntext/html=kde4-konqueror.desktop;hidden.desktop;\n");
    const auto ws = workspace();
    EXPECT_EQ(ws.applicationsForContentType("text/html"),
              std::vector<QString>({m_system + "/applications/editor.desktop",
                                    m_system + "/applications/kde4/konqueror.desktop"}));
    EXPECT_TRUE(ws.isSystemApplication(m_system + "/applications/editor.desktop"));
    EXPECT_FALSE(ws.isSystemApplication(m_home + "/applications/firefox-esr.desktop"));
}

TEST_F(LinuxWorkspaceTest, ALaunchPutsItsArgumentsBeforeTheLinksEvenThroughAWrapper) {
    const QString record = m_root.path() + "/args.txt";
    fakeTool("record-args", "printf '%s\\n' \"$@\" > \"" + record.toLocal8Bit() + ".tmp\" && mv \"" +
                                record.toLocal8Bit() + ".tmp\" \"" + record.toLocal8Bit() + "\"\n");
    // In the second form the extra arguments must go where %U stands. Put right after the first
    // word, they would be handed to env as its own options and not to the program.
    const QByteArray execs[] = {"record-args %U", "env VAR=1 record-args %U"};
    for (const QByteArray& exec : execs) {
        SCOPED_TRACE(exec.toStdString());
        // Otherwise the record from the first form would satisfy the wait in the second.
        QFile::remove(record);
        const QString app = m_home + "/applications/chromium.desktop";
        write(app, "[Desktop Entry]\nType=Application\nName=Chromium\nExec=" + exec + "\n");
        auto ws = workspace();
        std::optional<Result> outcome;
        // The profile argument contains a space and has to arrive as a single argument.
        ws.launch(app, {"--profile-directory=Profile 1"}, {QUrl("https://example.org/a")},
                  [&](Result r) { outcome = r; });
        // The outcome is checked before waiting for the record, so a failed launch ends with its
        // message and not with a timeout on a file that will never appear.
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
        ASSERT_TRUE(outcome->ok) << outcome->message.toStdString();
        ASSERT_TRUE(waitFor([&] { return QFile::exists(record); }));
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts),
                  QStringList({"--profile-directory=Profile 1", "https://example.org/a"}));
    }
}

TEST_F(LinuxWorkspaceTest, ALauncherThatEndsAtOnceWithAnErrorIsAFailedLaunch) {
    // The program starts without trouble and then exits, so only its exit status shows the
    // failure. Reporting success as soon as the process has started would miss it; the message
    // must name both the program and the code.
    fakeTool("refusing-wrapper", "exit 125\n");
    const QString app = m_home + "/applications/wrapped.desktop";
    write(app, "[Desktop Entry]\nType=Application\nName=Wrapped\nExec=refusing-wrapper browser %U\n");
    auto ws = workspace();
    std::optional<Result> outcome;
    ws.launch(app, {"--profile-directory=Default"}, {QUrl("https://example.org/")},
              [&](Result r) { outcome = r; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok);
    EXPECT_TRUE(outcome->message.contains("refusing-wrapper")) << outcome->message.toStdString();
    EXPECT_TRUE(outcome->message.contains("125")) << outcome->message.toStdString();
}

TEST_F(LinuxWorkspaceTest, ApplicationsComingAndGoingAreReported) {
    auto ws = workspace();
    int reports = 0;
    const Handle watch = ws.observeApplicationChanges([&] { ++reports; });
    // The entries written here have no Exec, since a report is about files coming and going and
    // not about whether they can be launched. The last change also creates the vendor folder,
    // which did not exist when observing began.
    const std::function<void()> changes[] = {
        [this] {
            write(m_home + "/applications/new.desktop", "[Desktop Entry]\nType=Application\nName=N\n");
        },
        [this] { QFile::remove(m_system + "/applications/kde4/konqueror.desktop"); },
        [this] { write(m_system + "/applications/vendor/fresh.desktop", "[Desktop Entry]\n"); },
    };
    for (const auto& change : changes) {
        // One change may cause several reports, so the test asks only for more than before and not
        // for an exact count.
        const int before = reports;
        change();
        EXPECT_TRUE(waitFor([&] { return reports > before; }));
    }
}

TEST_F(LinuxWorkspaceTest, OurOwnEntryNamesThisVeryProgram) {
    auto ws = workspace();
    // The path is in the user's data folder and is known before anything has been installed there.
    EXPECT_EQ(ws.ownApplicationPath(), m_home + "/applications/br.com.tavrin.orbel.desktop");
    ASSERT_TRUE(ws.installOwnApplication().ok);
    const auto entry = DesktopEntry::load(ws.ownApplicationPath());
    ASSERT_TRUE(entry);
    std::vector<QStringList> commands;
    ASSERT_TRUE(entry->expandExec({QUrl("https://example.org/")}, {}, &commands).ok);
    // Installing swaps the program in the template's Exec for ownExecutable and keeps the %U. Read
    // back through DesktopEntry, the path with its space and quotes must come out as one argument,
    // followed by the link as the second.
    EXPECT_EQ(commands,
              std::vector<QStringList>({{m_bin + "/tavrin orbel \"dev\"", "https://example.org/"}}));
    EXPECT_EQ(ws.applicationIdentity(ws.ownApplicationPath()), "br.com.tavrin.orbel");
}

TEST_F(LinuxWorkspaceTest, TheDefaultBrowserIsSetThroughXdgMimeForAnEntryTheDesktopFinds) {
    const QString record = m_root.path() + "/xdg-mime.txt";
    // The script appends, so comparing the whole file with a single line also shows that the tool
    // ran just once.
    fakeTool("xdg-mime", "echo \"$@\" >> \"" + record.toLocal8Bit() + "\"\n");
    auto ws = workspace();
    // The entry must be in place first, because a default is accepted only for a file that its id
    // leads back to.
    ASSERT_TRUE(ws.installOwnApplication().ok);
    std::optional<Result> outcome;
    ws.setDefaultApplicationForScheme("http", ws.ownApplicationPath(), [&](Result r) { outcome = r; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->ok);
    // No wait for the file is needed: the outcome depends on the tool's exit status, so the script
    // has finished writing by then.
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The tool is given the id with its .desktop suffix and not the path, which is why the check
    // below on where an id leads matters.
    EXPECT_EQ(file.readAll(), "default br.com.tavrin.orbel.desktop x-scheme-handler/http\n");

    // The shadowed system copy is not the entry the desktop would find by that id.
    outcome.reset();
    ws.setDefaultApplicationForScheme("https", m_system + "/applications/firefox-esr.desktop",
                                      [&](Result r) { outcome = r; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok);

    // From here the tool refuses, and its exit status has to become a failed result that names the
    // scheme.
    fakeTool("xdg-mime", "exit 3\n");
    // Without the reset, the wait would end at once on the result of the previous call.
    outcome.reset();
    ws.setDefaultApplicationForScheme("https", ws.ownApplicationPath(), [&](Result r) { outcome = r; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok);
    EXPECT_TRUE(outcome->message.contains("https"));
}

} // namespace
} // namespace orbel::platform::linuxbackend
