/*
 * Runs the template store against real files in the template folder: seeding, restoring, listing,
 * and copying into a destination under a free name. A test changes files on disk, calls reload,
 * and compares the list the store then gives. The "seeded" preference decides whether a reload
 * writes the factory files, so tests that want only their own templates set it before the first
 * reload. Copies go through instantiateNow, which returns the outcome and the path made.
 */
#include "NewFileFixture.h"

#include "NewFileKit/FactoryTemplates.h"
#include "NewFileKit/NewFileSettings.h"
#include "Platform/Preferences.h"

#include <QSignalSpy>

#include <sys/stat.h>

namespace orbel::newfile::test {
namespace {

// The mask keeps the permission bits and drops the file type. A file that cannot be read gives -1,
// which has every bit set, so a check that no execute bit is present fails for a missing file too.
int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Names keep the store's order, so comparing the lists checks the sorting as well.
QStringList displayNames(const std::vector<FileTemplate>& templates) {
    QStringList names;
    for (const FileTemplate& file : templates)
        names << file.displayName();
    return names;
}

using TemplateStoreTest = NewFileFixture;

TEST_F(TemplateStoreTest, SeedingWritesTheFactoryTemplatesOnceInDisplayOrder) {
    tool->store().reload();
    // Case is ignored in the order: JavaScript comes before JSON, while a plain character
    // comparison would put the capital S first.
    EXPECT_EQ(displayNames(tool->store().templates()),
              QStringList(
                  {"CSS", "CSV", "HTML", "JavaScript", "JSON", "Markdown", "PHP", "Shell script", "Texto"}));
    EXPECT_TRUE(tool->settings().defaults()->boolValue("seeded"));

    // Sizes are in bytes, not characters: "# Título" and two line ends make 10 characters but 11
    // bytes, as the í takes two in UTF-8.
    const std::map<QString, qsizetype> sizes{{"Texto.txt", 0}, {"Markdown.md", 11},
                                             {"JSON.json", 7}, {"HTML.html", 200},
                                             {"PHP.php", 7},   {"Shell script.sh", 19}};
    for (const auto& [name, size] : sizes)
        EXPECT_EQ(read(templatesFolder() + "/" + name).size(), size) << name.toStdString();
    EXPECT_EQ(read(templatesFolder() + "/Markdown.md"), QByteArray("# Título\n\n"));
    EXPECT_EQ(read(templatesFolder() + "/Shell script.sh"), QByteArray("#!/bin/sh\nset -eu\n\n"));
    EXPECT_EQ(modeOf(templatesFolder() + "/Shell script.sh"), 0755);
    EXPECT_EQ(modeOf(templatesFolder() + "/Texto.txt") & 0111, 0);

    // Deleted factory templates stay deleted until asked for.
    QFile::remove(templatesFolder() + "/CSS.css");
    // The flag is set by now, so this reload lists the folder without writing CSS.css again.
    tool->store().reload();
    EXPECT_FALSE(displayNames(tool->store().templates()).contains("CSS"));
}

TEST_F(TemplateStoreTest, RestoringAddsOnlyWhatIsMissingAndListsIt) {
    tool->store().reload();
    QFile::remove(templatesFolder() + "/Markdown.md");
    QFile::remove(templatesFolder() + "/Shell script.sh");
    // An edited factory file is still present, so restoring must leave its text alone.
    write(templatesFolder() + "/Texto.txt", "editado");
    // Reloading before the spy is attached keeps the change caused by the deletions out of its
    // count.
    tool->store().reload();
    QSignalSpy changed(&tool->store(), &TemplateStore::templatesChanged);

    tool->store().restoreFactory();

    // Two files come back, yet listeners hear of it once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(displayNames(tool->store().templates()).contains("Markdown"));
    EXPECT_EQ(read(templatesFolder() + "/Texto.txt"), QByteArray("editado"));
    EXPECT_EQ(modeOf(templatesFolder() + "/Shell script.sh"), 0755);
    // An unchanged folder tells nobody.
    tool->store().reload();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TemplateStoreTest, ForgettingTheSeedWritesTheMissingFactoryFilesAgain) {
    tool->store().reload();
    QFile::remove(templatesFolder() + "/JSON.json");
    // With the flag gone, the next reload treats the folder as never seeded.
    tool->settings().defaults()->remove("seeded");
    tool->store().reload();
    EXPECT_EQ(read(templatesFolder() + "/JSON.json"), QByteArray("{\n  \n}\n"));
}

TEST_F(TemplateStoreTest, ListingSkipsHiddenItemsSortsDigitsByValueAndKeepsFoldersWhole) {
    tool->settings().defaults()->set("seeded", true);
    for (const QString name : {"Notas 10.txt", "notas 9.md", ".oculto.txt", "arquivo.tar.gz", "Makefile"})
        write(templatesFolder() + "/" + name, "x");
    QDir(templatesFolder()).mkpath("Site.antigo/css");
    tool->store().reload();
    // Notas 9 precedes Notas 10 because 9 is less than 10, although the character 1 sorts before
    // 9. A file loses only its last suffix, so arquivo.tar.gz shows as arquivo.tar, while a folder
    // shows its full name.
    EXPECT_EQ(displayNames(tool->store().templates()),
              QStringList({"arquivo.tar", "Makefile", "notas 9", "Notas 10", "Site.antigo"}));
    const FileTemplate& site = templateNamed("Site.antigo");
    EXPECT_TRUE(site.isFolder);
    // A folder still reports an extension, even though its display name is not cut at the dot.
    EXPECT_EQ(site.fileExtension(), "antigo");
}

// Each row: the template, the items already in the destination, the name the copy takes.
struct NamingCase {
    QString templateName;
    bool isFolder;
    // A name ending in a slash is made as a folder, any other as an empty file.
    QStringList existing;
    QString expected;
};

TEST_F(TemplateStoreTest, CopiesTakeTheLowestFreeUntitledName) {
    // The first number that is free wins: with the plain name and number 3 taken, the copy gets 2.
    // For files the number goes before the extension, for folders after the whole name, giving
    // "Site.antigo 2". A folder holding the wanted name blocks it just as a file does.
    const std::vector<NamingCase> cases{
        {"Markdown.md", false, {}, "sem título.md"},
        {"Markdown.md", false, {"sem título.md"}, "sem título 2.md"},
        {"Markdown.md", false, {"sem título.md", "sem título 3.md"}, "sem título 2.md"},
        {"Makefile", false, {}, "sem título"},
        {"Makefile", false, {"sem título"}, "sem título 2"},
        {"Projeto", true, {}, "Projeto"},
        {"Projeto", true, {"Projeto"}, "Projeto 2"},
        {"Site.antigo", true, {"Site.antigo"}, "Site.antigo 2"},
        {"Texto.txt", false, {"sem título.txt/"}, "sem título 2.txt"},
    };
    tool->settings().defaults()->set("seeded", true);
    int round = 0;
    for (const NamingCase& row : cases) {
        const QString source = templatesFolder() + "/" + row.templateName;
        if (row.isFolder)
            QDir().mkpath(source + "/sub");
        else if (!QFile::exists(source))
            write(source, "conteúdo");
        // Each row gets its own destination, so copies from earlier rows cannot take a name.
        const QString destination = folder(QString("dest%1").arg(++round));
        for (const QString& item : row.existing) {
            if (item.endsWith('/'))
                QDir(destination).mkpath(item);
            else
                write(destination + "/" + item, "");
        }
        // The template is built from its path directly, so no reload is needed to list it first.
        const TemplateStore::Made made = instantiateNow({source, row.isFolder}, destination);
        ASSERT_TRUE(made.result.ok) << made.result.message.toStdString();
        EXPECT_EQ(made.path, destination + "/" + row.expected) << row.templateName.toStdString();
        if (row.isFolder)
            EXPECT_TRUE(QFileInfo(made.path + "/sub").isDir());
        else
            EXPECT_EQ(read(made.path), QByteArray("conteúdo"));
    }
}

TEST_F(TemplateStoreTest, ANewItemIsDatedWhenItWasMadeNotWhenItsTemplateWas) {
    tool->store().reload();
    const FileTemplate markdown = templateNamed("Markdown.md");
    // Three days on the simulated clock separate the moment of copying from the moment of seeding.
    sim.scheduler->advance(std::chrono::hours(72));
    const TemplateStore::Made made = instantiateNow(markdown, folder("Docs"));
    ASSERT_TRUE(made.result.ok);
    const QDateTime now = sim.scheduler->now();
    EXPECT_EQ(sim.fileSystem->creationDate(made.path), now);
    // The modification time comes from the file on disk and is compared in whole seconds, so
    // fractions do not matter.
    EXPECT_EQ(QFileInfo(made.path).lastModified().toSecsSinceEpoch(), now.toSecsSinceEpoch());
}

TEST_F(TemplateStoreTest, AFailedCopyIsReportedAndMakesNothing) {
    tool->store().reload();
    const FileTemplate text = templateNamed("Texto.txt");
    // The failure is armed for this one source path, after seeding and just before the copy that
    // should meet it.
    sim.fileSystem->failNextCopy(text.path);
    const QString destination = folder("Docs");
    const TemplateStore::Made made = instantiateNow(text, destination);
    EXPECT_FALSE(made.result.ok);
    EXPECT_TRUE(QDir(destination).isEmpty());
}

} // namespace
} // namespace orbel::newfile::test
