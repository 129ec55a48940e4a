#include "SensitiveDetector.h"

#include "CaptureItem.h"
#include "DocumentGeometry.h"
#include "TextRecognizer.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace orbel::vistrel {

namespace {

using Kind = SensitiveFinding::Kind;
using platform::RecognizedText;
using platform::TextObservation;

struct Pattern {
    Kind kind;
    QRegularExpression regex;
    // Extra test of the matched text; a match that fails it is not reported.
    bool (*validate)(const QString& text) = nullptr;
};

// The numeric value of every digit of `text`, of any script, in order; everything else is ignored.
std::vector<int> digits(const QString& text) {
    std::vector<int> values;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isDigit(c))
            values.push_back(QChar::digitValue(c));
    }
    return values;
}

bool allEqual(const std::vector<int>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// Sum of the first `weights.size()` digits times their weights.
template <std::size_t N> int weightedSum(const std::vector<int>& values, const std::array<int, N>& weights) {
    return std::inner_product(weights.begin(), weights.end(), values.begin(), 0);
}

bool validCnpjDigits(const std::vector<int>& d) {
    if (d.size() != 14 || allEqual(d))
        return false;
    constexpr std::array<int, 12> first{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    constexpr std::array<int, 13> second{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const auto check = [](int sum) {
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return check(weightedSum(d, first)) == d[12] && check(weightedSum(d, second)) == d[13];
}

// A formatted number with a slash is taken for a CNPJ even with a mistyped check digit.
bool isCnpj(const QString& text) {
    return validCnpjDigits(digits(text)) || text.contains(QLatin1Char('/'));
}

bool validCpfDigits(const std::vector<int>& d) {
    if (d.size() != 11 || allEqual(d))
        return false;
    constexpr std::array<int, 9> first{10, 9, 8, 7, 6, 5, 4, 3, 2};
    constexpr std::array<int, 10> second{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const auto check = [](int sum) { return sum * 10 % 11 % 10; };
    return check(weightedSum(d, first)) == d[9] && check(weightedSum(d, second)) == d[10];
}

// Written the usual way ("000.000.000-00") it is a CPF whatever its check digits.
bool isCpf(const QString& text) {
    return validCpfDigits(digits(text)) ||
           (text.contains(QLatin1Char('-')) && text.contains(QLatin1Char('.')));
}

bool isCard(const QString& text) {
    const std::vector<int> d = digits(text);
    if (d.size() < 13 || d.size() > 19)
        return false;
    int total = 0;
    bool doubled = false;
    for (auto it = d.rbegin(); it != d.rend(); ++it, doubled = !doubled) {
        int value = doubled ? *it * 2 : *it;
        if (value > 9)
            value -= 9;
        total += value;
    }
    return total % 10 == 0;
}

// Without any separator a run of digits is more likely an id or an amount than a telephone number.
bool isPhone(const QString& text) {
    const std::size_t count = digits(text).size();
    if (count < 10 || count > 13)
        return false;
    for (const QChar c : {QLatin1Char('-'), QLatin1Char('('), QLatin1Char('+'), QLatin1Char(' ')}) {
        if (text.contains(c))
            return true;
    }
    return false;
}

// Well-known shapes of API keys and access tokens, then the generic shapes of secrets.
const char* const kSecretPattern = R"(\b(?:)"
                                   // AI services
                                   R"(sk-ant-[A-Za-z0-9_\-]{20,})"
                                   R"(|sk-(?:proj-|svcacct-|admin-)?[A-Za-z0-9_\-]{20,})"
                                   R"(|hf_[A-Za-z0-9]{30,})"
                                   R"(|gsk_[A-Za-z0-9]{30,})"
                                   R"(|xai-[A-Za-z0-9]{30,})"
                                   R"(|pplx-[A-Za-z0-9]{30,})"
                                   R"(|r8_[A-Za-z0-9]{30,})"
                                   // code hosting and package registries
                                   R"(|gh[pousr]_[A-Za-z0-9]{30,})"
                                   R"(|github_pat_[A-Za-z0-9_]{30,})"
                                   R"(|glpat-[A-Za-z0-9_\-]{20,})"
                                   R"(|npm_[A-Za-z0-9]{30,})"
                                   // chat
                                   R"(|xox[abposr]-[A-Za-z0-9\-]{10,})"
                                   // cloud and payments
                                   R"(|(?:AKIA|ASIA|ABIA|ACCA)[A-Z0-9]{16})"
                                   R"(|AIza[A-Za-z0-9_\-]{30,})"
                                   R"(|ya29\.[A-Za-z0-9_\-]{20,})"
                                   R"(|(?:sk|rk|pk)_(?:live|test)_[A-Za-z0-9]{20,})"
                                   R"(|SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})"
                                   // a JSON Web Token: its header starts with the encoding of '{"'
                                   R"(|eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{5,})"
                                   // long hexadecimal and base64 runs
                                   R"(|[0-9a-f]{32,})"
                                   R"(|[A-Za-z0-9+/_\-]{40,}={0,2})"
                                   R"()\b)";

QRegularExpression compiled(const char* pattern) {
    // Unicode properties: \d takes digits of any script, \s any white space, \b Unicode words.
    QRegularExpression regex(QString::fromUtf8(pattern), QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(regex.isValid());
    regex.optimize();
    return regex;
}

// In detection order: on a line, what an earlier pattern took is not reported again by a later one.
const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> table = [] {
        std::vector<Pattern> list;
        list.push_back({Kind::email, compiled(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})")});
        list.push_back({Kind::secret, compiled(kSecretPattern)});
        list.push_back({Kind::cnpj, compiled(R"(\b\d{2}\.?\d{3}\.?\d{3}/?\d{4}-?\d{2}\b)"), isCnpj});
        list.push_back({Kind::cpf, compiled(R"(\b\d{3}\.?\d{3}\.?\d{3}-?\d{2}\b)"), isCpf});
        list.push_back({Kind::card, compiled(R"(\b(?:\d[ \-]?){12,18}\d\b)"), isCard});
        list.push_back({Kind::phone,
                        compiled(R"((?:\+\d{1,3}[\s.\-]?)?\(?\b\d{2}\)?[\s.\-]?9?\d{4}[\s.\-]?\d{4}\b)"),
                        isPhone});
        list.push_back(
            {Kind::ip, compiled(R"(\b(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)\b)")});
        return list;
    }();
    return table;
}

// An e-mail address on a line that the capture's top or bottom edge cuts through: the cut takes
// the dots (they sit on the baseline) and blurs letters into others, accented ones and symbols
// among them, so the address reads as words joined by spaces around an "@". The words on either
// side that could belong to it (no punctuation that ends an address) are taken with it.
const QRegularExpression& cutLineEmail() {
    static const QRegularExpression regex =
        compiled(R"((?:[^\s:;,()<>\[\]"'@]+ )*[^\s:;,()<>\[\]"'@]*[\p{L}\p{N}])"
                 R"(@[\p{L}\p{N}][^\s:;,()<>\[\]"'@]*(?: [^\s:;,()<>\[\]"'@]+)*)");
    return regex;
}

// How near the top or bottom edge of the capture, in points, a line's box must come to be cut by it.
constexpr double kCutLineReach = 1;

// A line whose place is not known is taken as whole.
bool isCutByEdge(const QRectF& normalised, const QSizeF& size) {
    if (normalised.isEmpty())
        return false;
    return normalised.top() * size.height() <= kCutLineReach ||
           (1.0 - normalised.bottom()) * size.height() <= kCutLineReach;
}

struct Range {
    qsizetype start;
    qsizetype end;

    // Each starts before the other ends; an empty range overlaps nothing.
    bool overlaps(const Range& other) const {
        return start < end && other.start < other.end && start < other.end && other.start < end;
    }
};

// A recognised box (normalised, origin bottom-left, y up) in capture points (origin top-left,
// y down), grown so that a redaction over it leaves no ink showing.
QRectF pointRect(const QRectF& normalised, const QSizeF& size) {
    const QRectF points(normalised.left() * size.width(), (1.0 - normalised.bottom()) * size.height(),
                        normalised.width() * size.width(), normalised.height() * size.height());
    return points.adjusted(-SensitiveDetector::kHorizontalGrowth, -SensitiveDetector::kVerticalGrowth,
                           SensitiveDetector::kHorizontalGrowth, SensitiveDetector::kVerticalGrowth);
}

void scanLine(const RecognizedText& line, const QSizeF& size, bool cut, QList<SensitiveFinding>& found) {
    const QString& text = line.string();
    std::vector<Range> taken;
    for (const Pattern& pattern : patterns()) {
        const QRegularExpression& regex = cut && pattern.kind == Kind::email ? cutLineEmail() : pattern.regex;
        QRegularExpressionMatchIterator matches = regex.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Positions are UTF-16 units, as the boxes of recognised text count them.
            const Range range{match.capturedStart(), match.capturedEnd()};
            if (range.start < 0 || range.end > text.size() || range.end <= range.start)
                continue;
            if (std::any_of(taken.begin(), taken.end(), [&](const Range& r) { return r.overlaps(range); }))
                continue;
            const QString matched = match.captured();
            if (pattern.validate && !pattern.validate(matched))
                continue;
            const std::optional<QRectF> box = line.boundingBox(range.start, range.end - range.start);
            if (!box)
                continue;
            taken.push_back(range);
            found.append(SensitiveFinding{pattern.kind, pointRect(*box, size), matched});
        }
    }
}

QString label(Kind kind) {
    switch (kind) {
    case Kind::email:
        return QStringLiteral("e-mail");
    case Kind::cpf:
        return QStringLiteral("CPF");
    case Kind::cnpj:
        return QStringLiteral("CNPJ");
    case Kind::phone:
        return QStringLiteral("telefone");
    case Kind::card:
        return QStringLiteral("cartão");
    case Kind::secret:
        return QStringLiteral("chave ou token");
    case Kind::ip:
        return QStringLiteral("endereço IP");
    }
    return {};
}

} // namespace

void SensitiveDetector::analyze(const QImage& image, double pixelScale,
                                std::function<void(QList<SensitiveFinding>)> done,
                                platform::RecognitionUse use, platform::Recognition::Cancellation cancelled) {
    if (!done)
        return;
    const QSizeF size = geometry::pointSize(image, CaptureItem::sanitizedPixelScale(pixelScale));
    TextRecognizer::observations(
        image,
        [size, done = std::move(done)](std::vector<TextObservation> lines) { done(findings(lines, size)); },
        use, std::move(cancelled));
}

QList<SensitiveFinding> SensitiveDetector::findings(const std::vector<TextObservation>& lines,
                                                    const QSizeF& pointSize) {
    QList<SensitiveFinding> found;
    for (const TextObservation& line : lines) {
        if (const RecognizedText* best = line.topCandidate())
            scanLine(*best, pointSize, isCutByEdge(line.boundingBox, pointSize), found);
    }
    return found;
}

// Pixelation can leave a short run of digits or a key readable, so numbers that identify a
// person or a card, and secrets, get a solid bar.
RedactStyle SensitiveDetector::suggestedStyle(Kind kind) {
    switch (kind) {
    case Kind::card:
    case Kind::cpf:
    case Kind::cnpj:
    case Kind::secret:
        return RedactStyle::solid;
    default:
        return RedactStyle::pixelate;
    }
}

QList<Annotation> SensitiveDetector::suggestions(const QList<SensitiveFinding>& findings,
                                                 const QList<Annotation>& existing) {
    QList<Annotation> suggested;
    for (const SensitiveFinding& finding : findings) {
        if (finding.isCovered(existing))
            continue;
        Annotation redaction;
        redaction.kind = AnnotationKind::redact;
        redaction.start = finding.rect.topLeft();
        redaction.end = finding.rect.bottomRight();
        redaction.color = RGBA::black;
        redaction.size = StrokeSize::medium;
        redaction.filled = false;
        redaction.text.clear();
        redaction.number = 0;
        redaction.redactStyle = suggestedStyle(finding.kind);
        redaction.suggested = true;
        suggested.append(redaction);
    }
    return suggested;
}

QString SensitiveDetector::summary(const QList<SensitiveFinding>& findings) {
    // Kinds with equal counts keep the order of the kinds.
    std::vector<std::pair<Kind, int>> counts;
    for (const auto& [kind, name] : EnumTable<Kind>::cases) {
        Q_UNUSED(name);
        const auto count = std::count_if(findings.begin(), findings.end(),
                                         [kind = kind](const SensitiveFinding& f) { return f.kind == kind; });
        if (count > 0)
            counts.emplace_back(kind, static_cast<int>(count));
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList parts;
    for (const auto& [kind, count] : counts)
        parts.append(QString::number(count) + QLatin1Char(' ') + label(kind));
    return parts.join(QStringLiteral(", "));
}

} // namespace orbel::vistrel
