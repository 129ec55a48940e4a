/*
 * Tests how names and pictures of Chromium profiles are read from a browser's data folder, cached,
 * and turned into the face a target shows. Each test writes a small data folder into the simulated
 * file system, refreshes the cache and compares what it then returns. A refresh reports through a
 * callback run by the scheduler, so the helpers drain it before looking at the result. Names come
 * from the Local State file, while pictures come from files inside each profile's own folder.
 */
#include "BrowserFixture.h"

#include "BrowserKit/ChromiumProfiles.h"
#include "BrowserKit/ProfileCache.h"
#include "BrowserKit/TargetFace.h"
#include "OrbelCore/Orbel.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbel::browser {
namespace {

// A Chrome data folder in the test's home with two profiles, and the router's cache over it.
class ProfileCacheTest : public test::BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        chrome = install("google-chrome.desktop", "google-chrome", "Google Chrome");
        folder = home() + "/.config/google-chrome";
        secret = png(Qt::red);
        // A valid picture just outside the data folder. Because it decodes, a read that escaped
        // the profile folder would show up as a red picture instead of failing unnoticed.
        write(home() + "/.config/secret.png", secret);
    }

    // The image has a single colour, so one pixel is enough to tell which file a cached picture
    // came from.
    static QByteArray png(QColor color) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    void write(const QString& path, const QByteArray& contents) {
        // section with 0 and -2 drops the last part of the path: "/a/b/c.png" gives "/a/b", the
        // directory that has to exist before the write.
        sim.fileSystem->makeDirectories(path.section('/', 0, -2));
        ASSERT_TRUE(sim.fileSystem->writeAtomically(path, contents).ok);
    }
    // Replaces the whole Local State file, so a test passes all its profiles in one call.
    void localState(const QJsonObject& infoCache) {
        write(folder + "/Local State",
              QJsonDocument(QJsonObject{{"profile", QJsonObject{{"info_cache", infoCache}}}}).toJson());
    }
    // The label has the default form, "Chrome · " and the profile. TargetFace replaces such a
    // label with the stored name but leaves one the user typed alone.
    BrowserTarget target(const QString& profile) const {
        return {QUuid::createUuid(), chrome, profile, "Chrome · " + profile};
    }
    ProfileCache::RefreshResult refreshReporting(ProfileCache& cache,
                                                 const std::vector<BrowserTarget>& targets) {
        std::optional<ProfileCache::RefreshResult> result;
        cache.refresh(targets, [&](const ProfileCache::RefreshResult& outcome) { result = outcome; });
        // The callback writes to a local variable by reference, so it has to run before this
        // function returns. If it did not, the test is marked as failed and an empty result is
        // handed back.
        sim.scheduler->drain();
        EXPECT_TRUE(result.has_value());
        return result.value_or(ProfileCache::RefreshResult{});
    }
    bool refresh(ProfileCache& cache, const std::vector<BrowserTarget>& targets) {
        return refreshReporting(cache, targets).anyRead;
    }
    QString stored(const QString& key) const { return Orbel::dataDirectory("Perfis") + "/" + key + ".png"; }

    QString chrome, folder;
    QByteArray secret;
};

TEST_F(ProfileCacheTest, KeysNeverShareOneTargetsFile) {
    // Turning the space into an underscore would give both profiles the same key, and one picture
    // would overwrite the other.
    const auto spaced = ProfileCache::key(target("Profile 1"));
    const auto underscored = ProfileCache::key(target("Profile_1"));
    ASSERT_TRUE(spaced && underscored);
    EXPECT_NE(*spaced, *underscored);
    const QString dashed = install("a-b.desktop", "a-b", "A");
    const QString plain = install("a.desktop", "a", "A");
    // Joined with a plain dash, "a-b" with "c" and "a" with "b-c" would both read "a-b-c".
    EXPECT_NE(ProfileCache::key({QUuid::createUuid(), dashed, QString("c"), "x"}),
              ProfileCache::key({QUuid::createUuid(), plain, QString("b-c"), "x"}));
    // The key becomes a file name in stored, so a slash in it would lead out of the picture
    // directory.
    EXPECT_FALSE(ProfileCache::key(target("../../x"))->contains('/'));
    EXPECT_EQ(ProfileCache::key({QUuid::createUuid(), chrome, std::nullopt, "Chrome"}), std::nullopt);
}

TEST_F(ProfileCacheTest, ARefreshStoresEachProfilesNameAndPicture) {
    write(folder + "/Default/Google Profile Picture.png", png(Qt::blue));
    write(folder + "/Profile 1/conta.png", png(Qt::green));
    // The first candidate exists but cannot be decoded, so the refresh must go on to the Edge
    // file. The empty name in Local State counts as no name.
    write(folder + "/Profile 2/Google Profile Picture.png", "not an image");
    write(folder + "/Profile 2/Edge Profile Picture.png", png(Qt::yellow));
    write(folder + "/Profile 3/Google Profile Picture.png", "not an image");
    localState(
        {{"Default", QJsonObject{{"name", "Pessoal"}}},
         {"Profile 1", QJsonObject{{"name", "Trabalho"}, {"gaia_picture_file_name", "conta.png"}}},
         {"Profile 2", QJsonObject{{"name", ""}}},
         {"Profile 3", QJsonObject{{"name", "Sem foto"}, {"gaia_picture_file_name", "../../secret.png"}}}});
    ProfileCache& cache = context().model<ProfileCache>();
    const std::vector<BrowserTarget> targets{target("Default"), target("Profile 1"), target("Profile 2"),
                                             target("Profile 3")};
    // An older picture is planted before the refresh, so its absence afterwards proves removal and
    // not just that nothing was written.
    write(stored(*ProfileCache::key(targets[3])), png(Qt::black));
    ASSERT_TRUE(refresh(cache, targets));

    struct Row {
        std::optional<QString> name;
        std::optional<QColor> picture;
    };
    const Row expected[] = {{"Pessoal", QColor(Qt::blue)},
                            {"Trabalho", QColor(Qt::green)},
                            {std::nullopt, QColor(Qt::yellow)},
                            {"Sem foto", std::nullopt}};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].profile->toStdString());
        EXPECT_EQ(cache.name(targets[i]), expected[i].name);
        const auto picture = cache.picture(targets[i]);
        // Stops the test when one side has a picture and the other does not, since both are
        // dereferenced below.
        ASSERT_EQ(picture.has_value(), expected[i].picture.has_value());
        if (picture) {
            EXPECT_EQ(picture->pixelColor(0, 0), *expected[i].picture);
        }
    }
    EXPECT_FALSE(sim.fileSystem->exists(stored(*ProfileCache::key(targets[3]))))
        << "a picture outside the profile's folder is never read, and the old copy goes";
    EXPECT_TRUE(cache.allowed());
}

TEST_F(ProfileCacheTest, AProfileFolderThatLeavesTheDataFolderIsNeverRead) {
    // Local State can be read, so the two refusals come from the folder names alone. "Profile 1"
    // is accepted although it has neither a folder nor an entry.
    write(folder + "/Local State", R"({"profile":{}})");
    EXPECT_EQ(ChromiumProfiles::read(folder, "../.."), std::nullopt);
    EXPECT_EQ(ChromiumProfiles::read(folder, "a/b"), std::nullopt);
    EXPECT_TRUE(ChromiumProfiles::read(folder, "Profile 1").has_value());
}

TEST_F(ProfileCacheTest, ARefusedReadKeepsWhatWasStoredAndReportsNothingRead) {
    const BrowserTarget work = target("Profile 1");
    // The stored name is in the preferences before the cache is first asked for, so it is there
    // when the cache loads.
    sim.preferences->preload(kDomain, {{"profileNames", QVariantMap{{*ProfileCache::key(work), "Antigo"}}}});
    ProfileCache& cache = context().model<ProfileCache>();
    const ProfileCache::RefreshResult refused = refreshReporting(cache, {work, target("Profile 2")});
    EXPECT_FALSE(refused.anyRead) << "no Local State to read";
    EXPECT_EQ(refused.unreadFolders, QStringList{folder}) << "the folder is named once for its two profiles";
    EXPECT_EQ(cache.name(work), "Antigo");
    EXPECT_FALSE(cache.allowed());

    const QString firefox = install("firefox.desktop", "firefox", "Firefox");
    // The other way to get anyRead false: nothing was tried. The empty unreadFolders is what tells
    // it apart from the failed read above.
    const ProfileCache::RefreshResult none =
        refreshReporting(cache, {{QUuid::createUuid(), firefox, QString("x"), "Firefox · x"}});
    EXPECT_FALSE(none.anyRead);
    EXPECT_TRUE(none.unreadFolders.isEmpty()) << "a browser we cannot read profiles of gives no job at all";
}

TEST_F(ProfileCacheTest, TheFaceShowsTheStoredNameOnlyWhileTheLabelIsTheDefaultOne) {
    write(folder + "/Profile 1/Google Profile Picture.png", png(Qt::green));
    localState(
        {{"Profile 1", QJsonObject{{"name", "Trabalho"}}}, {"Profile 2", QJsonObject{{"name", "Casa"}}}});
    ProfileCache& cache = context().model<ProfileCache>();
    BrowserTarget withPicture = target("Profile 1");
    BrowserTarget withoutPicture = target("Profile 2");
    ASSERT_TRUE(refresh(cache, {withPicture, withoutPicture}));
    // With a picture the profile name stands alone; without one the browser's name stays in front,
    // as in "Chrome · Casa".
    EXPECT_EQ(TargetFace::of(withPicture, cache).name, "Trabalho");
    EXPECT_EQ(TargetFace::of(withoutPicture, cache).name, "Chrome · Casa");
    // No refresh is needed after the change, because the face is worked out from the target as
    // passed in.
    withPicture.label = "Meu trabalho";
    EXPECT_EQ(TargetFace::of(withPicture, cache).name, "Meu trabalho");
}

} // namespace
} // namespace orbel::browser
