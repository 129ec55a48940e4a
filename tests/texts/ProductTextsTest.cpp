// Reads the program's own sources, the way a reviewer would: every text it shows and every
// symbol it draws.
#include "Platform/Shared/BootstrapSymbolImages.h"
#include "Platform/Sim/SimLog.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace orbel {
namespace {

// The program's folders; tests, benchmarks and galleries are not shown to users.
const QStringList kProductFolders{
    "OrbelCore",       "TavrinOrbel", "VistrelKit", "clipboard-history", "BrowserKit",
    "window-snapping", "SpacesKit",   "HalvexKit",  "AwakeKit",          "ColorPickerKit",
    "PresentationKit", "NewFileKit",  "Platform",   "Resources",
};

struct Literal {
    QString text;
    QString where;
    // What comes before the text in its statement: its own line up to it and, where the text
    // opens its line, the lines of the call it continues.
    QString lead;
};

// The code before a literal that opens a continuation line: the earlier lines of its statement.
QString statementBefore(const QStringList& lines, qsizetype index) {
    static const QRegularExpression statementEnd(R"([;{}]\s*$)");
    QStringList before;
    for (qsizetype k = index - 1; k >= 0 && !statementEnd.match(lines[k]).hasMatch(); --k)
        before.prepend(lines[k]);
    return before.join('\n');
}

// Every string literal of the product's sources outside comments and includes, and every line of
// its desktop entries.
std::vector<Literal> productLiterals() {
    static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    // Only a wrapper or a condition before the text: it continues a call begun above.
    static const QRegularExpression continuation(R"(^[^(=]*$)");
    std::vector<Literal> literals;
    for (const QString& folder : kProductFolders) {
        QDirIterator files(QStringLiteral(ORBEL_SOURCE_DIR "/") + folder, {"*.cpp", "*.h", "*.desktop"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            const QString name = path.mid(qstrlen(ORBEL_SOURCE_DIR) + 1);
            const bool desktopEntry = path.endsWith(".desktop");
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString line = lines[i].trimmed();
                const QString where = name + ':' + QString::number(i + 1);
                if (desktopEntry) {
                    literals.push_back({line, where, {}});
                    continue;
                }
                if (line.startsWith("//") || line.startsWith("#include"))
                    continue;
                for (const auto& match : literal.globalMatch(line)) {
                    QString lead = line.left(match.capturedStart());
                    if (continuation.match(QString(lead).remove("QStringLiteral(").remove("QString("))
                            .hasMatch())
                        lead.prepend(statementBefore(lines, i) + '\n');
                    literals.push_back({match.captured(1), where, lead});
                }
            }
        }
    }
    return literals;
}

TEST(ProductTextsTest, TextsSpeakOfThisDesktop) {
    // Linux has no menu bar of ours (the icons are in the notification area) and calls the
    // desktop "área de trabalho", not "mesa"; dense screens are HiDPI, not "Retina"; its
    // keyboards name the key Enter, not Return, and Alt, with no Option glyph.
    static const QRegularExpression otherPlatform(
        R"(\bmacOS\b|\bMac\b|\bFinder\b|\bDock\b|\bRetina\b|Itens de Início|[Bb]arra de menus|\b[Mm]esa\b|\(Return\)|⌥)");
    const auto literals = productLiterals();
    ASSERT_GT(literals.size(), 1000u) << "the sources were not found under " ORBEL_SOURCE_DIR;
    for (const Literal& literal : literals)
        EXPECT_FALSE(otherPlatform.match(literal.text).hasMatch())
            << literal.where.toStdString() << ": " << literal.text.toStdString();
}

TEST(ProductTextsTest, ADesktopIsCalledAnAreaOfWorkNotASpace) {
    // Linux desktops in Portuguese call a virtual desktop "área de trabalho" (GNOME, Cinnamon) or
    // "espaço de trabalho" (Xfce). A bare "Espaço" is another word: the space bar, room for
    // something, or the desktop tool's own name.
    static const QRegularExpression word(R"(\bEspaços?\b)", QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaceBar(R"((\+|\b(segure|aperte|tecla) )$)");
    static const QRegularExpression room(R"(^ (entre|livre|em [Dd]isco)\b)");
    for (const Literal& literal : productLiterals()) {
        for (const auto& match : word.globalMatch(literal.text)) {
            const QString before = literal.text.left(match.capturedStart());
            const QString after = literal.text.mid(match.capturedEnd());
            const bool key = match.captured() == "Espaço" &&
                             (literal.text == "Espaço" || spaceBar.match(before).hasMatch());
            const bool roomFor = before.isEmpty() && room.match(after).hasMatch();
            const bool toolName =
                match.captured() == "Espaços" && before.isEmpty() && (after.isEmpty() || after.startsWith(" ("));
            EXPECT_TRUE(key || roomFor || toolName)
                << literal.where.toStdString() << ": " << literal.text.toStdString();
        }
    }
}

TEST(ProductTextsTest, EverySymbolTheCodeNamesHasAnImage) {
    // Symbol names are lower-case words joined by dots, handed to whatever draws them. The
    // platform layer holds the table itself, not names to draw.
    static const QRegularExpression symbolName(R"(^[a-z][a-z0-9]*(\.[a-z0-9]+)*$)");
    static const QRegularExpression drawn(
        R"(symbol|Symbol|icon\(|Icon\(|pixmap|toast|Button\(|Label\(|Tile\(|Chip\(|Row\(|show\()");
    // Literals beside a drawing call that are no symbol: a part of names, a scheme, a cache key.
    const QStringList notSymbols{"exclamation", "https", "orbel.symbol"};

    auto log = std::make_shared<platform::sim::SimLog>();
    platform::BootstrapSymbolImages images(platform::BootstrapSymbolImages::kInstalledFolder, log);
    std::map<QString, QString> checked;
    for (const Literal& literal : productLiterals()) {
        if (literal.where.startsWith("Platform/") || !symbolName.match(literal.text).hasMatch() ||
            !drawn.match(literal.lead).hasMatch() || notSymbols.contains(literal.text) ||
            checked.contains(literal.text))
            continue;
        checked[literal.text] = literal.where;
        const auto image = images.svgPath(literal.text);
        EXPECT_TRUE(image.has_value()) << literal.where.toStdString() << ": no image for "
                                       << literal.text.toStdString();
        // Alt's keys carry no ⌥ here: a symbol drawn as one means nothing to the user.
        EXPECT_FALSE(image && QFileInfo(*image).baseName() == "option")
            << literal.where.toStdString() << ": " << literal.text.toStdString() << " draws the ⌥ glyph";
    }
    // The names the code uses most must have been found, or the walk proves nothing.
    for (const char* known : {"gearshape", "camera.viewfinder", "doc.on.doc.fill", "eye", "qrcode.viewfinder",
                              "square.and.arrow.down.fill", "pin.fill", "trash"})
        EXPECT_TRUE(checked.contains(known)) << known;
}

} // namespace
} // namespace orbel
