/*
 * Turns an entry's raw data into the colours, short texts and sizes that a card displays. The
 * functions share no mutable state, and the current time is passed in, so equal arguments give
 * equal results. The age text and the wait until it changes are worked out separately from the
 * same thresholds: a change to the steps in one must be made in the other, or a displayed age
 * would go stale.
 */
#include "ClipFormatting.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace orbel::ambrix::formatting {

namespace {

constexpr qsizetype kLongText = 140;
constexpr qsizetype kPreviewLength = 700;
constexpr double kImageMaxWidth = 356;
constexpr double kImageMaxHeight = 140;
constexpr double kImageMinSide = 24;
constexpr qint64 kJustNowSeconds = 10;

// Below U+0300 (ASCII and Latin letters with precomposed accents) no character joins the next
// into one grapheme except CR before LF, so such text, however long, is counted in one quick pass
// instead of the boundary search.
std::optional<qsizetype> latinGraphemeCount(QStringView text) {
    // Each CR LF pair takes two units but is one character, so it is subtracted once: "a", CR, LF,
    // "b" has size 4 and counts as 3.
    qsizetype joined = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x300)
            return std::nullopt;
        if (c == '\n' && i > 0 && text[i - 1] == '\r')
            ++joined;
    }
    return text.size() - joined;
}

// Counts the user-perceived characters of the whole text. The walk goes on past stopAfter, which
// only marks the count at which endOfFirst receives its position. If the text has fewer
// characters, endOfFirst is left untouched, so the caller must set it beforehand.
qsizetype graphemeCount(const QString& text, qsizetype stopAfter, qsizetype* endOfFirst = nullptr) {
    // The quick pass yields a count but no position, so it serves only callers that pass no
    // endOfFirst.
    if (!endOfFirst) {
        if (const auto count = latinGraphemeCount(text))
            return *count;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == stopAfter && endOfFirst)
            *endOfFirst = finder.position();
    }
    return count;
}

QString plural(qint64 n, const char* one, const char* many) {
    return QString("há %1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

std::optional<QColor> hexColor(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith('#'))
        digits.remove(0, 1);
    // Each digit of the short form is doubled: "1af" becomes "11aaff".
    if (digits.size() == 3)
        digits = QString("%1%1%2%2%3%3").arg(digits[0]).arg(digits[1]).arg(digits[2]);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // Read as one unsigned number: one leading "+" is allowed, nothing else but hex digits.
    QStringView number(digits);
    if (number.startsWith('+'))
        number = number.sliced(1);
    const auto isHexDigit = [](QChar c) {
        return (c >= '0' && c <= '9') || (c.toLower() >= 'a' && c.toLower() <= 'f');
    };
    if (number.isEmpty() || !std::all_of(number.begin(), number.end(), isHexDigit))
        return std::nullopt;
    const quint64 value = number.toULongLong(nullptr, 16);
    // Alpha is the lowest byte. Six digits have none, so they are shifted up and made opaque:
    // FF8000 becomes FF8000FF.
    const quint64 rgba = digits.size() == 8 ? value : (value << 8) | 0xFF;
    return QColor::fromRgb(int((rgba >> 24) & 0xFF), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF),
                           int(rgba & 0xFF));
}

std::optional<QString> detail(const ClipItem& item) {
    switch (item.kind) {
    case ClipKind::text: {
        if (!item.text)
            return std::nullopt;
        // No position is wanted here, so -1, which no count ever equals, is passed and the quick
        // pass can be used.
        const qsizetype count = graphemeCount(*item.text, -1);
        if (count <= kLongText)
            return std::nullopt;
        // Brazilian grouping puts a point between thousands: 1500 reads "1.500 caracteres". A text
        // of exactly 140 characters has already returned without a detail.
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(count) + " caracteres";
    }
    case ClipKind::image:
        if (item.imageWidth && item.imageHeight)
            return QString("%1 × %2").arg(*item.imageWidth).arg(*item.imageHeight);
        return std::nullopt;
    case ClipKind::file:
        if (item.filePaths && item.filePaths->size() >= 2)
            return QString("%1 itens").arg(item.filePaths->size());
        return std::nullopt;
    case ClipKind::link:
    case ClipKind::color:
        break;
    }
    return std::nullopt;
}

// Units are tried from the smallest up and each division drops the remainder: 29 days read "há 4
// sem.", 45 days "há 1 mês" and 364 days "há 12 meses". A last use later than now gives negative
// seconds and so reads "agora".
QString age(const QDateTime& lastUsed, const QDateTime& now) {
    const qint64 seconds = lastUsed.secsTo(now);
    if (seconds < kJustNowSeconds)
        return "agora";
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (minutes < 1)
        return QString("há %1 s").arg(seconds);
    if (hours < 1)
        return QString("há %1 min").arg(minutes);
    if (days < 1)
        return QString("há %1 h").arg(hours);
    if (days < 7)
        return plural(days, "dia", "dias");
    if (days < 30)
        return QString("há %1 sem.").arg(days / 7);
    if (days < 365)
        return plural(days / 30, "mês", "meses");
    return plural(days / 365, "ano", "anos");
}

qint64 secondsUntilAgeChanges(const QDateTime& lastUsed, const QDateTime& now) {
    constexpr qint64 kMinute = 60;
    constexpr qint64 kHour = 60 * kMinute;
    constexpr qint64 kDay = 24 * kHour;
    // Where each way of telling the age begins, and the step it counts in.
    struct Span {
        qint64 from;
        qint64 step;
    };
    constexpr Span kSpans[] = {
        {kJustNowSeconds, 1}, {kMinute, kMinute},     {kHour, kHour},          {kDay, kDay},
        {7 * kDay, 7 * kDay}, {30 * kDay, 30 * kDay}, {365 * kDay, 365 * kDay}};
    const qint64 seconds = lastUsed.secsTo(now);
    // Holds for ages under ten seconds, negative ones included, since the loop below then does not
    // run.
    qint64 next = kJustNowSeconds - seconds;
    // Each span already reached overwrites the result of the one before it, so the last one
    // reached decides.
    for (std::size_t i = 0; i < std::size(kSpans) && seconds >= kSpans[i].from; ++i) {
        next = kSpans[i].step - seconds % kSpans[i].step;
        // The next unit may take over before the current step is complete. At 29.5 days the fifth
        // week is 5.5 days away, but months begin in 12 hours, so the answer is 43200 seconds.
        if (i + 1 < std::size(kSpans))
            next = std::min(next, kSpans[i + 1].from - seconds);
    }
    // The cap cuts in when the next change is weeks or months off, so the text may still read the
    // same after the wait and the caller has to ask again.
    return std::clamp<qint64>(next, 1, kDay);
}

QSizeF imageDisplaySize(double pixelWidth, double pixelHeight) {
    // Without usable dimensions the entry gets the whole box.
    if (pixelWidth < 1 || pixelHeight < 1)
        return {kImageMaxWidth, kImageMaxHeight};
    double width = pixelWidth / 2;
    double height = pixelHeight / 2;
    // One factor for both sides keeps the proportions: 1000 × 200 pixels halve to 500 × 100, the
    // factor is 356 / 500 = 0.712, and the result is 356 × 71.2.
    const double factor = std::min(kImageMaxWidth / width, kImageMaxHeight / height);
    if (factor < 1) {
        width *= factor;
        height *= factor;
    }
    // The minimum applies to each side alone and may change the proportions: 2000 × 20 pixels
    // scale to 356 × 3.56 and are given 356 × 24.
    return {std::max(width, kImageMinSide), std::max(height, kImageMinSide)};
}

QString previewText(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    qsizetype end = trimmed.size();
    // The size counts UTF-16 units, so a longer text can still have fewer than 700 characters, as
    // 400 two-unit emoji do; end then keeps the full length. The search looks at no more than the
    // first 2800 units, which bounds its cost on huge texts.
    if (trimmed.size() > kPreviewLength)
        graphemeCount(trimmed.left(kPreviewLength * 4), kPreviewLength, &end);
    QString shown = trimmed.left(end);
    // Tabs are widened after the cut, so each counts as one character towards the limit.
    shown.replace('\t', "    ");
    return shown;
}

QString linkTitle(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // An address typed without a scheme parses as a path with no host, so it falls through to the
    // trimmed text.
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    return text.trimmed();
}

} // namespace orbel::ambrix::formatting
