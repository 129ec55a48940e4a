#include "NewFileFixture.h"

#include "NewFileKit/FinderMenuBridge.h"
#include "NewFileKit/NewFileSettings.h"
#include "Platform/Preferences.h"
#include "Platform/Shared/ContentCopy.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <atomic>
#include <cstring>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orbel::newfile::test {
namespace {

using Name = FinderMenuBridge::Name;

struct stat lstatOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Every item under `root` (itself included) that is a symbolic link.
QStringList linksUnder(const QString& root) {
    QStringList links;
    if (S_ISLNK(lstatOf(root).st_mode))
        links << root;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (S_ISLNK(lstatOf(path).st_mode))
            links << path;
    }
    return links;
}

// Content and modification time of every regular file under `root`, links followed.
std::map<QString, std::pair<QByteArray, qint64>> snapshot(const QString& root) {
    std::map<QString, std::pair<QByteArray, qint64>> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[path] = {file.readAll(), QFileInfo(path).lastModified().toMSecsSinceEpoch()};
    }
    return files;
}

class TemplateCopyTest : public NewFileFixture {
protected:
    void SetUp() override {
        NewFileFixture::SetUp();
        tool->settings().defaults()->set("seeded", true);
        tool->start();
    }
    QStringList listedIds() {
        tool->store().reload();
        QStringList ids;
        for (const FileTemplate& file : tool->store().templates())
            ids << file.id();
        return ids;
    }
    void requestCreate(const QString& templateId, const QString& folder) {
        sim.distributedNotifications->deliver(
            Name::create,
            QString::fromUtf8(QJsonDocument(QJsonObject{{"template", templateId}, {"folder", folder}})
                                  .toJson(QJsonDocument::Compact)));
        sim.scheduler->drain();
    }
    bool logged(const QString& text) const { return sim.log->contains(text); }
};

// What cannot be copied never reaches the menus, and a request naming it says why.
TEST_F(TemplateCopyTest, FifosSocketsAndDanglingLinksAreNoTemplatesAndRequestsForThemAreRefused) {
    write(templatesFolder() + "/Notas.txt", "notas");
    ASSERT_EQ(::mkfifo(QFile::encodeName(templatesFolder() + "/Fila.txt").constData(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(templatesFolder() + "/Tomada.sock");
    ASSERT_LT(socketPath.size(), qsizetype(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_TRUE(QFile::link(home() + "/sumiu.txt", templatesFolder() + "/Sumido.txt"));

    EXPECT_EQ(listedIds(), QStringList({"Notas.txt"}));
    QMenu menu;
    tool->appendMenuItems(&menu);
    EXPECT_EQ(menu.actions()[0]->menu()->actions().size(), 3) << "one template, a separator, the folder";

    const QString docs = folder("Docs");
    for (const QString name : {"Fila.txt", "Tomada.sock", "Sumido.txt"}) {
        sim.log->lines.clear();
        requestCreate(name, docs);
        EXPECT_TRUE(logged(QString("o modelo \"%1\" não é um arquivo nem uma pasta").arg(name)))
            << name.toStdString();
    }
    EXPECT_TRUE(QDir(docs).isEmpty());
    // A fifo put where a listed template was is refused by the copy itself, without waiting for a writer.
    const FileTemplate notes = templateNamed("Notas.txt");
    QFile::remove(notes.path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(notes.path).constData(), 0600), 0);
    const TemplateStore::Made made = instantiateNow(notes, docs);
    EXPECT_FALSE(made.result.ok);
    EXPECT_TRUE(made.result.message.contains("não é um arquivo nem uma pasta"));
    EXPECT_TRUE(QDir(docs).isEmpty());
    ::close(listener);
}

// Dotfile managers make every template a link: the new item holds the content, never a link.
TEST_F(TemplateCopyTest, LinkedTemplatesGiveNewRegularItemsAndTheLinkedFilesStayUntouched) {
    const QString outside = folder("outside");
    write(outside + "/secret.txt", "segredo");
    QDir(outside).mkpath("Projeto/css");
    write(outside + "/Projeto/css/site.css", "body {}");
    write(outside + "/solto.txt", "solto");
    // Inside the linked folder: a link out of it, and one to a folder above (a loop if followed blindly).
    ASSERT_TRUE(QFile::link(outside + "/solto.txt", outside + "/Projeto/solto.txt"));
    ASSERT_TRUE(QFile::link("../../Projeto", outside + "/Projeto/css/volta"));
    // Relative, as stow makes them.
    ASSERT_TRUE(QFile::link(QDir(templatesFolder()).relativeFilePath(outside + "/secret.txt"),
                            templatesFolder() + "/Link.txt"));
    ASSERT_TRUE(QFile::link(outside + "/Projeto", templatesFolder() + "/Projeto"));
    // Dated long ago, so that a date set through a link would show.
    const QDateTime old = QDateTime::fromString("2001-02-03T04:05:06Z", Qt::ISODate);
    for (const QString& path : {outside + "/secret.txt", outside + "/Projeto/css/site.css"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto before = snapshot(outside);
    EXPECT_EQ(listedIds(), QStringList({"Link.txt", "Projeto"}));

    const QString docs = folder("Docs");
    const TemplateStore::Made file = instantiateNow(templateNamed("Link.txt"), docs);
    ASSERT_TRUE(file.result.ok) << file.result.message.toStdString();
    EXPECT_TRUE(S_ISREG(lstatOf(file.path).st_mode));
    EXPECT_EQ(read(file.path), QByteArray("segredo"));
    write(file.path, "escrito no arquivo novo");

    // The loop back up is refused with the system's reason, and nothing is left of the copy.
    const TemplateStore::Made looped = instantiateNow(templateNamed("Projeto"), docs);
    EXPECT_FALSE(looped.result.ok);
    EXPECT_EQ(looped.result.message, platform::systemErrorText(ELOOP));
    EXPECT_FALSE(QFileInfo::exists(docs + "/Projeto"));

    QFile::remove(outside + "/Projeto/css/volta");
    const TemplateStore::Made made = instantiateNow(templateNamed("Projeto"), docs);
    ASSERT_TRUE(made.result.ok) << made.result.message.toStdString();
    EXPECT_EQ(made.path, docs + "/Projeto");
    EXPECT_TRUE(S_ISDIR(lstatOf(made.path).st_mode));
    EXPECT_EQ(read(made.path + "/css/site.css"), QByteArray("body {}"));
    EXPECT_EQ(read(made.path + "/solto.txt"), QByteArray("solto"));
    EXPECT_EQ(linksUnder(docs), QStringList());
    write(made.path + "/css/site.css", "mudado");

    EXPECT_EQ(snapshot(outside), before) << "the linked template's files are never changed";
}

// A large template with holes is copied with its holes, off the main thread.
TEST_F(TemplateCopyTest, ASparseTemplateKeepsItsHolesAndTheProgramAnswersWhileItIsCopied) {
    constexpr off_t kSize = off_t(1) << 30;
    const QString path = templatesFolder() + "/Disco.img";
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "meio", 4, kSize / 2), 4);
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ::close(fd);
    }
    const struct stat templateInfo = lstatOf(path);
    tool->store().reload();
    const QString docs = folder("Docs");
    sim.fileManager->frontFolderAnswer = docs;

    tool->create(templateNamed("Disco.img"), docs);
    // The copy waits for the worker; meanwhile the shortcut still opens the menu.
    EXPECT_FALSE(QFileInfo::exists(docs + "/sem título.img"));
    sim.hotKeys->press(NewFileSettings::kDefaultHotKey.keyCode,
                       NewFileSettings::kDefaultHotKey.modifierFlags());
    sim.scheduler->runMainThreadWork();
    EXPECT_FALSE(QFileInfo::exists(docs + "/sem título.img"));
    ASSERT_NE(tool->templateMenu(), nullptr);
    EXPECT_TRUE(tool->templateMenu()->isVisible());
    tool->templateMenu()->close();

    sim.scheduler->drain();
    const QString made = docs + "/sem título.img";
    const struct stat info = lstatOf(made);
    EXPECT_EQ(info.st_size, kSize);
    EXPECT_LE(info.st_blocks, templateInfo.st_blocks + 2048) << "the holes were written out";
    QFile copy(made);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.seek(kSize / 2 - 2));
    EXPECT_EQ(copy.read(8), QByteArray("\0\0meio\0\0", 8));
}

// A failed copy says why in the system's own words.
TEST_F(TemplateCopyTest, AFailedCopyShowsTheSystemsReason) {
    write(templatesFolder() + "/Grande.txt", QByteArray(256 * 1024, 'x'));
    tool->store().reload();
    const QString docs = folder("Docs");
    tool->create(templateNamed("Grande.txt"), docs);
    // The file system refuses to grow a file past this process's limit.
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    sim.scheduler->drain();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(sim.dialogs->alerts.size(), 1u);
    EXPECT_EQ(sim.dialogs->alerts[0].detail, docs + "\n\n" + platform::systemErrorText(EFBIG));
    EXPECT_TRUE(QDir(docs).isEmpty()) << "the half-written file is removed";
}

// A copy is whole before it takes its name: until then it stands under a hidden name, so a copy
// killed halfway never leaves half a file under the name the user sees.
TEST_F(TemplateCopyTest, ACopyIsWholeBeforeItTakesItsName) {
    const QByteArray content(3 * 1024 * 1024 + 17, 'x');
    write(templatesFolder() + "/Grande.txt", content);
    const QString docs = folder("Docs");
    QStringList seenWhenNamed;
    QByteArray hiddenWhenNamed;
    std::atomic<bool> stop{false};
    const auto made = platform::copyIntoNewItemOnDisk(
        templatesFolder() + "/Grande.txt", docs,
        [&](int n) {
            if (n == 1) {
                seenWhenNamed = QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                QFile hidden(docs + "/" + seenWhenNamed.value(0));
                if (hidden.open(QIODevice::ReadOnly))
                    hiddenWhenNamed = hidden.readAll();
            }
            return n == 1 ? QString("sem título.txt") : QString("sem título %1.txt").arg(n);
        },
        QDateTime::currentDateTime(), stop);
    ASSERT_TRUE(made.result.ok) << made.result.message.toStdString();
    ASSERT_EQ(seenWhenNamed.size(), 1) << seenWhenNamed.join(", ").toStdString();
    EXPECT_TRUE(seenWhenNamed[0].startsWith('.')) << "made under a hidden name";
    EXPECT_EQ(hiddenWhenNamed, content) << "whole before it is named";
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"sem título.txt"});
    QFile copy(made.path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), content);
}

// What a copy that was killed left under its hidden name is cleared by the next copy into that
// folder; a copy still under way (holding its temporary) and anything that is not ours stay.
TEST_F(TemplateCopyTest, WhatAKilledCopyLeftIsClearedByTheNextCopyThere) {
    write(templatesFolder() + "/Notas.txt", "notas");
    tool->store().reload();
    const QString docs = folder("Docs");
    write(docs + "/.tavrin-orbel-novo-00000000deadbeef", QByteArray(4096, 'm'));
    ASSERT_TRUE(QDir().mkpath(docs + "/.tavrin-orbel-novo-00000000deadf01d/dentro"));
    write(docs + "/.tavrin-orbel-novo-00000000deadf01d/dentro/a.txt", "a");
    write(docs + "/.tavrin-orbel-novo-00000000000b05e5", "copiando");
    const int busy =
        ::open(QFile::encodeName(docs + "/.tavrin-orbel-novo-00000000000b05e5").constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    const QString outside = folder("Fora") + "/guardado.txt";
    write(outside, "guardado");
    ASSERT_TRUE(QFile::link(outside, docs + "/.tavrin-orbel-novo-000000000000a11c"));

    tool->create(templateNamed("Notas.txt"), docs);
    sim.scheduler->drain();
    ::close(busy);
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".tavrin-orbel-novo-000000000000a11c", ".tavrin-orbel-novo-00000000000b05e5",
                           "sem título.txt"}));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "guardado");
}

// Stopping the tool (as a quit does) ends its copies at once, leaves nothing behind and tells
// nothing.
TEST_F(TemplateCopyTest, StoppingTheToolEndsItsCopiesAndLeavesNothing) {
    write(templatesFolder() + "/Grande.txt", QByteArray(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(QDir().mkpath(templatesFolder() + "/Projeto"));
    write(templatesFolder() + "/Projeto/leia.txt", "leia");
    tool->store().reload();
    const QString docs = folder("Docs");
    tool->create(templateNamed("Grande.txt"), docs);
    tool->create(templateNamed("Projeto"), docs);
    tool->stop();
    sim.scheduler->drain();
    EXPECT_TRUE(QDir(docs).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(docs)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(", ")
               .toStdString();
    EXPECT_TRUE(sim.dialogs->alerts.empty());

    tool->start();
    tool->create(templateNamed("Grande.txt"), docs);
    sim.scheduler->drain();
    EXPECT_TRUE(QFileInfo::exists(docs + "/sem título.txt")) << "a copy after a new start runs";
}

// The common reasons a new file cannot be made are said in Portuguese whatever the system's
// language; others in the system's words.
TEST(SystemErrorTextTest, CommonReasonsAreInPortuguese) {
    const std::pair<int, const char*> cases[] = {
        {EROFS, "O disco só permite leitura"},
        {ENOSPC, "Não há espaço livre no disco"},
        {EACCES, "Sem permissão"},
        {EPERM, "Sem permissão"},
        {EDQUOT, "A cota de disco do usuário acabou"},
        {ENAMETOOLONG, "O nome é longo demais"},
        {ELOOP, "Há um atalho que leva a si mesmo, ou atalhos demais em sequência"},
    };
    const QString other = platform::systemErrorText(EIO);
    EXPECT_FALSE(other.isEmpty());
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(platform::systemErrorText(code), QString::fromUtf8(text)) << code;
        EXPECT_NE(other, QString::fromUtf8(text));
    }
}

// A refused request quotes what it was sent cut short: nobody fills the log by sending us text.
TEST_F(TemplateCopyTest, ARefusedRequestQuotesItsTextCutShortInTheLog) {
    write(templatesFolder() + "/Notas.txt", "notas");
    const QString docs = folder("Docs");
    const QString huge(10 * 1024 * 1024, u'a');
    const QString cases[][2] = {{huge, "Notas.txt"}, {docs + "/" + huge, "Notas.txt"}, {docs, huge}};
    for (const auto& [requestFolder, templateId] : cases) {
        sim.log->lines.clear();
        requestCreate(templateId, requestFolder);
        ASSERT_EQ(sim.log->lines.size(), 1);
        EXPECT_LT(sim.log->lines[0].size(), 1000);
        const qsizetype sent = templateId == huge ? templateId.size() : requestFolder.size();
        EXPECT_TRUE(sim.log->lines[0].contains(QString("… (%1 caracteres)").arg(sent)))
            << sim.log->lines[0].left(400).toStdString();
    }
}

// A create request's folder is taken in its normal form, and the file lands where that form reads.
TEST_F(TemplateCopyTest, ARequestsFolderIsTakenInItsNormalForm) {
    write(templatesFolder() + "/Notas.md", "# notas");
    const QString docs = folder("Docs");
    const QString inner = folder("Docs/dentro");
    ASSERT_TRUE(QFile::link(inner, home() + "/atalho"));
    const std::vector<std::pair<QString, QString>> cases{
        {inner + "/..", docs},
        {docs + "/./dentro//", inner},
        // Through a link, ".." still reads as the link's own folder, not as the target's parent.
        {home() + "/atalho/..", home()},
    };
    for (const auto& [asked, landing] : cases) {
        requestCreate("Notas.md", asked);
        EXPECT_TRUE(QFileInfo::exists(landing + "/sem título.md")) << asked.toStdString();
        QFile::remove(landing + "/sem título.md");
    }
    requestCreate("Notas.md", "Docs/../Docs");
    EXPECT_TRUE(logged("não é um caminho completo"));
}

} // namespace
} // namespace orbel::newfile::test
