/*
 * Derives from a stored entry what menus and search need: a one-line title chosen by kind, the
 * file URLs, the answer to a query, and the id text used in file names. Nothing here modifies the
 * entry or caches a result, so each call does its work again. Text titles are cut to a bounded
 * source before they are split into lines, which keeps a huge clipping cheap.
 */
#include "ClipItem.h"

#include "Platform/TextBounds.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace orbel::ambrix {

namespace {

constexpr qsizetype kTitleSourceLength = 700;
constexpr qsizetype kTitleLength = 48;

// The first `count` user-perceived characters of `text`; `cut` tells whether anything was left out.
QString leadingGraphemes(const QString& text, qsizetype count, bool* cut = nullptr) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    // When the text runs out first, the finder's position is -1, so the text's own size is used
    // instead. A text of exactly count characters ends at its size and is not reported as cut.
    const qsizetype end = taken < count ? text.size() : finder.position();
    if (cut)
        *cut = end < text.size();
    return text.left(end);
}

// White space within a line. The characters excluded are the line breaks that textTitle splits on.
bool isBlank(QChar c) {
    return c.isSpace() && c != '\n' && c != '\r' && c != QChar(0x2028) && c != QChar(0x2029) &&
           c != QChar(0x85) && c != '\v' && c != '\f';
}

QString trimmedOfBlanks(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

QString fileTitle(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return "Arquivo";
    const QString first = QFileInfo(urls.first().path()).fileName();
    if (urls.size() == 1)
        return first;
    // The first name stands for the rest: three files starting with "a.txt" give "a.txt + 2".
    return QString("%1 + %2").arg(first).arg(urls.size() - 1);
}

QString textTitle(const std::optional<QString>& text) {
    if (!text)
        return QString();
    // Bounded in characters too: one grapheme may carry any number of combining marks.
    QString source = leadingGraphemes(platform::boundedText(text->trimmed()), kTitleSourceLength);
    source.replace('\t', "    ");
    // CR LF comes first in the pattern so that the pair matches as one break. Being static, the
    // expression is built only once.
    static const QRegularExpression lineBreak("\\r\\n|[\\n\\r\\x{2028}\\x{2029}\\x{85}\\v\\f]");
    for (const QString& line : source.split(lineBreak)) {
        const QString trimmed = trimmedOfBlanks(line);
        // Blank lines are passed over, so the title is the first line with visible content.
        if (trimmed.isEmpty())
            continue;
        bool cut = false;
        const QString title = leadingGraphemes(trimmed, kTitleLength, &cut);
        // The ellipsis comes on top of the 48 characters kept.
        return cut ? title + QChar(0x2026) : title;
    }
    return QString();
}

} // namespace

// ClipLine builds its thumbnail path from this text, so a change of case or braces would miss
// existing files wherever names are case-sensitive.
QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QList<QUrl> ClipItem::fileURLs() const {
    QList<QUrl> urls;
    for (const QString& path : filePaths.value_or(QStringList()))
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

QString ClipItem::menuTitle() const {
    switch (kind) {
    case ClipKind::file:
        return fileTitle(fileURLs());
    case ClipKind::image:
        if (imageWidth && imageHeight)
            return QString("Imagem %1 × %2").arg(*imageWidth).arg(*imageHeight);
        return "Imagem";
    // Text, links and colours share this path. The title is empty when the text is absent or
    // blank, and ClipLine::title then puts a placeholder in its place.
    default:
        return textTitle(text);
    }
}

bool ClipItem::matches(const QString& query) const {
    const auto contains = [&query](const QString& haystack) {
        return haystack.contains(query, Qt::CaseInsensitive);
    };
    if (text && contains(*text))
        return true;
    if (filePaths && std::any_of(filePaths->begin(), filePaths->end(), contains))
        return true;
    if (sourceAppName && contains(*sourceAppName))
        return true;
    // Here the fixed words are searched for the query, so a fragment such as "mag" finds every
    // image entry.
    return kind == ClipKind::image && (contains("imagem") || contains("image"));
}

} // namespace orbel::ambrix
