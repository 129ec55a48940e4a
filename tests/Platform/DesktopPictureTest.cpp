/*
 * Checks how the desktop's background picture is found in the settings of GNOME, Xfce and Plasma,
 * and how it becomes an image the size of one screen. The settings tests hand text straight to the
 * three parsers and compare an optional PictureSetting, where nullopt means that no picture is
 * shown. The reader tests write such settings into a temporary folder and let DesktopPictureReader
 * choose the source by desktop name, then load and lay out the picture. Both layout and reader
 * tests use halves(), so a single pixel tells which part of the picture landed where.
 */
#include "Platform/Linux/DesktopPictureReader.h"
#include "Platform/Linux/DesktopPictureSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orbel::platform::linuxbackend {
namespace {

using Fit = PictureFit;

TEST(DesktopPictureSettingsTest, GnomesLinkAndOptionsNameThePictureAndItsLayout) {
    struct Case {
        const char* uri;
        const char* options;
        std::optional<PictureSetting> expected;
    };
    const Case cases[] = {
        {"file:///usr/share/backgrounds/a.jpg", "zoom",
         PictureSetting{"/usr/share/backgrounds/a.jpg", Fit::fill}},
        {"file:///home/ana/Fotos/mar%20azul.png", "spanned",
         PictureSetting{"/home/ana/Fotos/mar azul.png", Fit::span}},
        {"/srv/a.png", "wallpaper", PictureSetting{"/srv/a.png", Fit::tile}},
        {"file:///a.png", "centered", PictureSetting{"/a.png", Fit::centre}},
        {"file:///a.png", "scaled", PictureSetting{"/a.png", Fit::fit}},
        {"file:///a.png", "stretched", PictureSetting{"/a.png", Fit::stretch}},
        {"file:///a.png", "something-new", PictureSetting{"/a.png", Fit::fill}},
        {"file:///a.png", "none", std::nullopt},
        {"", "zoom", std::nullopt},
        {"https://example.com/a.png", "zoom", std::nullopt},
        {"a.png", "zoom", std::nullopt},
        // Only an absolute path on this machine names a picture.
        {"file:x.png", "zoom", std::nullopt},
        {"file:pasta/x.png", "zoom", std::nullopt},
        {"file://host/x.png", "zoom", std::nullopt},
        {"file:////host/x.png", "zoom", std::nullopt},
        {"//host/x.png", "zoom", std::nullopt},
        {"file://localhost/srv/a.png", "zoom", PictureSetting{"/srv/a.png", Fit::fill}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gnomeBackground(c.uri, c.options), c.expected) << c.uri << " " << c.options;
}

TEST(DesktopPictureSettingsTest, XfcesChannelFileGivesTheMonitorsPictureElseTheFirstListed) {
    // The monitors list image-style and last-image in different orders, so a reader may not rely
    // on either coming first. Virtual-1 also has a second workspace whose picture must not replace
    // the one of workspace0.
    const QByteArray channel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorVirtual-1" type="empty">
        <property name="workspace0" type="empty">
          <property name="image-style" type="int" value="4"/>
          <property name="last-image" type="string" value="/usr/share/backgrounds/xfce/azul.png"/>
        </property>
        <property name="workspace1" type="empty">
          <property name="last-image" type="string" value="/other-workspace.png"/>
        </property>
      </property>
      <property name="monitorHDMI-1" type="empty">
        <property name="workspace0" type="empty">
          <property name="last-image" type="string" value="/hdmi.png"/>
          <property name="image-style" type="int" value="2"/>
        </property>
      </property>
      <property name="monitorDP-2" type="empty">
        <property name="workspace0" type="empty">
          <property name="last-image" type="string" value="/dp.png"/>
          <property name="image-style" type="int" value="0"/>
        </property>
      </property>
    </property>
  </property>
</channel>)";
    // Style 2 tiles. The monitor asked for wins although Virtual-1 is listed before it.
    EXPECT_EQ(xfceBackground(channel, "HDMI-1"), (PictureSetting{"/hdmi.png", Fit::tile}));
    // Style 4 is fit, and the picture is the one of workspace0, not the later
    // /other-workspace.png.
    EXPECT_EQ(xfceBackground(channel, "Virtual-1"),
              (PictureSetting{"/usr/share/backgrounds/xfce/azul.png", Fit::fit}));
    // eDP-1 is not in the file, so the first monitor listed, Virtual-1, answers for it.
    EXPECT_EQ(xfceBackground(channel, "eDP-1"),
              (PictureSetting{"/usr/share/backgrounds/xfce/azul.png", Fit::fit}));
    // DP-2 is listed, so its own setting holds: the fallback to the first monitor is for unknown
    // names, not for a monitor that shows no picture.
    EXPECT_EQ(xfceBackground(channel, "DP-2"), std::nullopt) << "style 0 shows no picture";
    // Half a document followed by stray brackets is not well-formed XML, and nothing is taken from
    // the part before the break.
    EXPECT_EQ(xfceBackground(channel.left(channel.size() / 2) + "<<<", "HDMI-1"), std::nullopt);
    EXPECT_EQ(xfceBackground("", "HDMI-1"), std::nullopt);
}

TEST(DesktopPictureSettingsTest, PlasmasAppletsFileGivesTheFirstImageWallpaper) {
    // The panel comes first and has no wallpaper group, so the search has to go on past it.
    // FillMode=1 stands for fit.
    const QByteArray applets = R"([Containments][12]
activityId=
formfactor=2
plugin=org.kde.panel

[Containments][1]
activityId=5a1f
plugin=org.kde.plasma.folder
wallpaperplugin=org.kde.image

[Containments][1][Wallpaper][org.kde.image][General]
FillMode=1
Image=file:///home/ana/.local/share/wallpapers/serra.jpg
SlidePaths=/usr/share/wallpapers/
)";
    EXPECT_EQ(plasmaBackground(applets),
              (PictureSetting{"/home/ana/.local/share/wallpapers/serra.jpg", Fit::fit}));
    // Without a FillMode line the layout is fill, not the fit that the unchanged text gives.
    QByteArray byDefault = applets;
    byDefault.replace("FillMode=1\n", "");
    EXPECT_EQ(plasmaBackground(byDefault),
              (PictureSetting{"/home/ana/.local/share/wallpapers/serra.jpg", Fit::fill}));
    EXPECT_EQ(plasmaBackground("[Containments][1]\nplugin=org.kde.plasma.folder\n"), std::nullopt);
    // An Image key that is there but empty counts as no picture.
    EXPECT_EQ(plasmaBackground("[Containments][1][Wallpaper][org.kde.image][General]\nImage=\n"),
              std::nullopt);
    EXPECT_EQ(
        plasmaBackground("[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:fundo.png\n"),
        std::nullopt)
        << "a relative picture path";
}

// 200 × 100: the left half red, the right half blue.
QImage halves() {
    QImage picture(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return picture;
}

TEST(DesktopPictureSettingsTest, ThePictureIsLaidOutOnTheScreenAsTheDesktopDoes) {
    const QColor red(255, 0, 0), blue(0, 0, 255), back(Qt::black);
    // The point is relative to the laid-out image, hence to the screen, not to the whole desktop.
    struct Probe {
        QPoint at;
        QColor colour;
    };
    struct Case {
        const char* name;
        Fit fit;
        // Screen and desktop share one coordinate system: the screen's offset tells which part of
        // a tiled or spanned picture it shows.
        QRect screen;
        QRect desktop;
        std::vector<Probe> probes;
    };
    // Fill on 100 × 100 keeps the scale and shows picture columns 50 to 149, so x 10 is column 60,
    // red, and x 90 is column 140, blue. Fit halves the picture to 100 × 50 and leaves 25 rows
    // free above and below. Centre on 400 × 300 starts at x 100 and y 100, so x 250 is column 150,
    // blue. On the screen that begins at x 100, tiling puts desktop column 110 under x 10, again
    // blue.
    const Case cases[] = {
        {"fill crops the sides",
         Fit::fill,
         {0, 0, 100, 100},
         {0, 0, 100, 100},
         {{{10, 50}, red}, {{90, 50}, blue}, {{40, 2}, red}}},
        {"fit leaves bands",
         Fit::fit,
         {0, 0, 100, 100},
         {0, 0, 100, 100},
         {{{50, 10}, back}, {{10, 50}, red}, {{90, 50}, blue}}},
        {"stretch fills the shape",
         Fit::stretch,
         {0, 0, 100, 300},
         {0, 0, 100, 300},
         {{{10, 5}, red}, {{90, 295}, blue}}},
        {"centre keeps its size",
         Fit::centre,
         {0, 0, 400, 300},
         {0, 0, 400, 300},
         {{{50, 50}, back}, {{150, 150}, red}, {{250, 150}, blue}, {{350, 150}, back}}},
        {"tile repeats",
         Fit::tile,
         {0, 0, 400, 100},
         {0, 0, 400, 100},
         {{{10, 50}, red}, {{110, 50}, blue}, {{210, 50}, red}, {{310, 50}, blue}}},
        {"tile continues on the next screen",
         Fit::tile,
         {100, 0, 100, 100},
         {0, 0, 200, 100},
         {{{10, 50}, blue}}},
        {"span: the left screen's part",
         Fit::span,
         {0, 0, 100, 100},
         {0, 0, 200, 100},
         {{{10, 50}, red}, {{90, 50}, red}}},
        {"span: the right screen's part",
         Fit::span,
         {100, 0, 100, 100},
         {0, 0, 200, 100},
         {{{10, 50}, blue}, {{90, 50}, blue}}},
    };
    for (const Case& c : cases) {
        const QImage laid = layOutPicture(halves(), c.fit, c.screen, c.desktop, back);
        // The size comes first and ends the test when it is wrong, as the probes could otherwise
        // lie outside the image.
        ASSERT_EQ(laid.size(), c.screen.size()) << c.name;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(laid.pixelColor(probe.at), probe.colour)
                << c.name << " at " << probe.at.x() << "," << probe.at.y();
    }
}

// Gives each test a folder of its own that plays the user's configuration. write() and picture()
// fill it and reader() builds a reader that looks there, so settings have to be written before the
// reader is asked.
class DesktopPictureReaderTest : public testing::Test {
protected:
    // Creates missing parent folders and replaces a file that already exists, which lets a test
    // change a setting by writing it again. The file is closed on return, so the bytes are on disk
    // when a reader looks.
    QString write(const QString& relative, const QByteArray& contents) {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    DesktopPictureReader reader(const QString& desktop) {
        DesktopPictureReader::Options options;
        options.currentDesktop = desktop;
        options.configHome = folder.filePath("config");
        options.gsettingsKeyfile = folder.filePath("gsettings.keyfile");
        // With this off the answer has to come from the files in the folder, not from the session
        // the test happens to run in.
        options.readRootPixmap = false;
        return DesktopPictureReader(options);
    }
    // The file ending selects the format. The tests use PNG, which is lossless, so colours can be
    // compared exactly after loading.
    QString picture(const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(halves().save(path));
        return path;
    }
    QTemporaryDir folder;
    // One screen that makes up the whole desktop, so neither rectangle has an offset.
    const DesktopPictureReader::Screen screen{"HDMI-1", {0, 0, 100, 100}, {0, 0, 100, 100}};
};

TEST_F(DesktopPictureReaderTest, EachDesktopsOwnSettingsNameThePicture) {
    const QString light = picture("claro.png");
    const QString dark = picture("escuro.png");
    write("gsettings.keyfile", QString("[org/gnome/desktop/background]\n"
                                       "picture-uri='file://%1'\npicture-uri-dark='file://%2'\n"
                                       "picture-options='scaled'\n")
                                   .arg(light, dark)
                                   .toUtf8());
    // The desktop name is a list separated by colons, and GNOME is recognised as its second item.
    // With no colour scheme in the file the light picture is used.
    EXPECT_EQ(reader("ubuntu:GNOME").setting("HDMI-1"), (PictureSetting{light, Fit::fit}));
    // This text replaces the first one and has no picture-options line, so the layout expected
    // below is fill.
    write("gsettings.keyfile", QString("[org/gnome/desktop/background]\n"
                                       "picture-uri='file://%1'\npicture-uri-dark='file://%2'\n"
                                       "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n")
                                   .arg(light, dark)
                                   .toUtf8());
    EXPECT_EQ(reader("GNOME").setting("HDMI-1"), (PictureSetting{dark, Fit::fill}))
        << "the dark style's picture";

    // No image-style is given here, which again means fill.
    write("config/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml",
          QString(R"(<channel name="xfce4-desktop"><property name="backdrop"><property name="screen0">
<property name="monitorHDMI-1"><property name="workspace0"><property name="last-image" value="%1"/>
</property></property></property></property></channel>)")
              .arg(light)
              .toUtf8());
    EXPECT_EQ(reader("XFCE").setting("HDMI-1"), (PictureSetting{light, Fit::fill}));

    write("config/plasma-org.kde.plasma.desktop-appletsrc",
          QString("[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1\nFillMode=6\n")
              .arg(dark)
              .toUtf8());
    // FillMode 6 centres the picture. By now the settings of all three desktops lie in the folder,
    // so only the name passed to reader() decides which of them counts.
    EXPECT_EQ(reader("KDE").setting("HDMI-1"), (PictureSetting{dark, Fit::centre}));
    // Without a desktop name none of the three files is used, although each would give a picture.
    EXPECT_EQ(reader("").setting("HDMI-1"), std::nullopt);
}

TEST_F(DesktopPictureReaderTest, ThePictureIsReadAndLaidOutOrNothingWhenItIsNoRegularFile) {
    const QString path = picture("mar.png");
    // Image may also be a plain absolute path without the file: scheme.
    write("config/plasma-org.kde.plasma.desktop-appletsrc",
          QString("[Containments][1][Wallpaper][org.kde.image][General]\nImage=%1\n").arg(path).toUtf8());
    const QImage laid = reader("KDE").read(screen);
    ASSERT_EQ(laid.size(), QSize(100, 100));
    // Fill is the default, so the 200 × 100 picture loses its sides and both colours stay visible:
    // red on the left, blue on the right.
    EXPECT_EQ(laid.pixelColor(10, 50), QColor(255, 0, 0));
    EXPECT_EQ(laid.pixelColor(90, 50), QColor(0, 0, 255));

    // A FIFO would block the reader for good: it is not opened.
    const QString fifo = folder.filePath("fila.png");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    write("config/plasma-org.kde.plasma.desktop-appletsrc",
          QString("[Containments][1][Wallpaper][org.kde.image][General]\nImage=%1\n").arg(fifo).toUtf8());
    EXPECT_TRUE(reader("KDE").read(screen).isNull());
    write("config/plasma-org.kde.plasma.desktop-appletsrc",
          "[Containments][1][Wallpaper][org.kde.image][General]\nImage=/nowhere/at/all.png\n");
    // A path that leads nowhere gives a null image, the same answer as for the FIFO.
    EXPECT_TRUE(reader("KDE").read(screen).isNull());
}

TEST_F(DesktopPictureReaderTest, APackageGivesItsLargestPictureAndNoNameOverflowsTheArea) {
    // The small image is blue and the large one red, so one pixel tells which file was chosen. The
    // blue one is saved under every name that must not win.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(QColor(0, 0, 255));
    QImage large(16, 16, QImage::Format_RGB32);
    large.fill(QColor(255, 0, 0));
    const QString images = folder.filePath("serra/contents/images");
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_TRUE(small.save(images + "/640x480.png"));
    ASSERT_TRUE(large.save(images + "/1920x1080.png"));
    // Each side fits a 64-bit number, their product does not.
    ASSERT_TRUE(small.save(images + "/9999999999x9999999999.png"));
    // Here one side alone is too big: twenty nines are about 1e20, while an unsigned 64-bit number
    // ends near 1.8e19.
    ASSERT_TRUE(small.save(images + "/99999999999999999999x2.png"));
    // Given the package folder, the function picks among the files in contents/images by the size
    // in their names. Centre keeps the picture unscaled.
    const QImage read = readPictureFile(folder.filePath("serra"), Fit::centre, QSize(100, 100));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.pixelColor(0, 0), QColor(255, 0, 0)) << "the 1920x1080 picture";
}

TEST_F(DesktopPictureReaderTest, AHugePictureIsDecodedScaledDown) {
    QImage huge(6000, 3000, QImage::Format_RGB32);
    huge.fill(QColor(10, 200, 30));
    ASSERT_TRUE(huge.save(folder.filePath("grande.png")));
    // To fill 100 × 100 this picture needs only 200 × 100 pixels. The limit of 200 rows leaves the
    // decoder a factor of two, yet still rules out decoding all 3000.
    const QImage decoded = readPictureFile(folder.filePath("grande.png"), Fit::fill, QSize(100, 100));
    EXPECT_LE(decoded.height(), 200);
    EXPECT_EQ(decoded.pixelColor(decoded.width() / 2, decoded.height() / 2), QColor(10, 200, 30));
    // Centre draws pixel for pixel, so decoding it smaller would change what the screen shows.
    EXPECT_EQ(readPictureFile(folder.filePath("grande.png"), Fit::centre, QSize(100, 100)).size(),
              QSize(6000, 3000))
        << "a centred picture keeps its own size";
}

} // namespace
} // namespace orbel::platform::linuxbackend
