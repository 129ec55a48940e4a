/*
 * Turns the router's state into a compact JSON document and back. Writing builds one object per
 * entry, with absent optional values left out. Reading puts a FieldReader over each object, which
 * remembers whether a field failed: a failed entry is dropped, while a failed top-level setting
 * keeps its initial value. readState collects what survived and clears `complete` when something
 * was lost, so a caller can tell a partial reading from a whole one. The keys are spelled out
 * separately on the two sides and must change together.
 */
#include "BrowserState.h"

#include "Platform/TextBounds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace orbel::browser {

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the reference of stored dates.
constexpr qint64 kReferenceDateOffset = 978307200;

// The braces must stay off: parsedUuid accepts only the 36-character form. It takes either letter
// case, so the upper case matters only to the written document.
QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Milliseconds survive as the fraction: 978307201500 ms since 1970 becomes 1.5. A date before 2001
// comes out negative.
double referenceSeconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - static_cast<double>(kReferenceDateOffset);
}

QJsonObject targetObject(const BrowserTarget& target) {
    QJsonObject object{{"id", uuidText(target.id)}, {"appPath", target.appPath}, {"label", target.label}};
    if (target.profile)
        object.insert("profile", *target.profile);
    return object;
}

QJsonObject ruleObject(const LinkRule& rule) {
    QJsonObject object{{"id", uuidText(rule.id)},
                       {"kind", rawValue(rule.kind)},
                       {"value", rule.value},
                       {"targetID", uuidText(rule.targetID)},
                       {"enabled", rule.enabled}};
    if (rule.valueLabel)
        object.insert("valueLabel", *rule.valueLabel);
    return object;
}

QJsonObject recentObject(const RoutedLink& link) {
    // The link is written percent-encoded, since FieldReader::url parses it in strict mode.
    QJsonObject object{{"id", uuidText(link.id)},
                       {"url", QString::fromUtf8(link.url.toEncoded())},
                       {"date", referenceSeconds(link.date)}};
    if (link.targetID)
        object.insert("targetID", uuidText(*link.targetID));
    if (link.source)
        object.insert("source", *link.source);
    return object;
}

template <typename T, typename ToObject> QJsonArray arrayOf(const std::vector<T>& items, ToObject toObject) {
    // The order of the vector is kept, which `recent` needs to stay newest first.
    QJsonArray array;
    for (const T& item : items)
        array.append(toObject(item));
    return array;
}

// Reads the fields of one object; the first field that fails makes the whole object fail.
class FieldReader {
public:
    explicit FieldReader(const QJsonObject& object) : m_object(object) {}

    bool ok() const { return m_ok; }

    // An identity (a path, a rule's text, a link) that does not fit fails: cut, it would name
    // something else.
    QString string(const char* key, qsizetype limit = platform::kShownTextLimit) {
        // A missing key gives an undefined value, which is not a string, so it fails just like a
        // value of the wrong type.
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString() || !platform::fitsBound(value.toString(), limit))
            return fail<QString>();
        return value.toString();
    }
    std::optional<QString> optionalString(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // Absent and null both mean "no value" and leave the reader ok. Anything else must be a
        // valid string: a number here fails the whole object, although the optional returned then
        // holds an empty text.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return string(key);
    }
    // A text that is only shown is cut to the bound instead.
    QString shownText(const char* key) { return platform::boundedText(string(key, kWholeText)); }
    std::optional<QString> optionalShownText(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return shownText(key);
    }
    bool boolean(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isBool())
            return fail<bool>();
        return value.toBool();
    }
    double number(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isDouble())
            return fail<double>();
        return value.toDouble();
    }
    QUuid uuid(const char* key) {
        if (!m_object.value(QLatin1String(key)).isString())
            return fail<QUuid>();
        return parsedUuid(string(key));
    }
    std::optional<QUuid> optionalUuid(const char* key) {
        // Only an absent or null id gives nullopt. A present one that is malformed makes the
        // object fail, so a recent link with a broken targetID is dropped rather than kept without
        // its target.
        const auto text = optionalString(key);
        if (!text)
            return std::nullopt;
        return parsedUuid(*text);
    }
    template <typename E> E enumeration(const char* key) {
        // A text that names no value of E fails the object, so a rule of an unknown kind is
        // dropped instead of turning into another kind.
        const auto parsed = enumFromRaw<E>(string(key));
        if (!parsed)
            return fail<E>();
        return *parsed;
    }
    QUrl url(const char* key) {
        // Links have their own length bound, passed in place of the default one for shown texts.
        const QString text = string(key, platform::kLinkTextLimit);
        const QUrl parsed(text, QUrl::StrictMode);
        if (text.isEmpty() || !parsed.isValid())
            return fail<QUrl>();
        return parsed;
    }

private:
    // Lets string() accept a text of whatever length, so that shownText can cut it rather than
    // have it fail.
    static constexpr qsizetype kWholeText = std::numeric_limits<qsizetype>::max();

    template <typename T> T fail() {
        // The flag is never set back to true. Reading goes on with default values after a failure,
        // so callers need to check ok() only once, after the last field.
        m_ok = false;
        return T{};
    }
    // Only the canonical 8-4-4-4-12 form, in either letter case.
    QUuid parsedUuid(const QString& text) {
        static const QString kNil = QStringLiteral("00000000-0000-0000-0000-000000000000");
        const QUuid parsed = QUuid::fromString(text);
        // QUuid::fromString gives the null id both for text it cannot parse and for the real
        // all-zero id, so the text itself tells them apart. The length, 32 digits plus 4 hyphens,
        // shuts out the form with braces, which has 38 characters.
        if (text.size() != 36 || (parsed.isNull() && text != kNil))
            return fail<QUuid>();
        return parsed;
    }

    // Held by reference: the object must outlive the reader, so do not build one from a temporary.
    const QJsonObject& m_object;
    bool m_ok = true;
};

std::optional<BrowserTarget> readTarget(const QJsonObject& object) {
    FieldReader field(object);
    BrowserTarget target{.id = field.uuid("id"),
                         .appPath = field.string("appPath"),
                         .profile = field.optionalString("profile"),
                         .label = field.shownText("label")};
    // The target may be half filled with default values at this point; it counts only if every
    // field was read.
    return field.ok() ? std::optional(target) : std::nullopt;
}

std::optional<LinkRule> readRule(const QJsonObject& object) {
    FieldReader field(object);
    LinkRule rule{.id = field.uuid("id"),
                  .kind = field.enumeration<LinkRule::Kind>("kind"),
                  .value = field.string("value"),
                  .valueLabel = field.optionalShownText("valueLabel"),
                  .targetID = field.uuid("targetID"),
                  .enabled = field.boolean("enabled")};
    return field.ok() ? std::optional(rule) : std::nullopt;
}

std::optional<RoutedLink> readRecent(const QJsonObject& object) {
    FieldReader field(object);
    RoutedLink link{.id = field.uuid("id"),
                    .url = field.url("url"),
                    .targetID = field.optionalUuid("targetID"),
                    .date = {},
                    .source = field.optionalShownText("source")};
    const double seconds = field.number("date");
    // The number is checked along with the other fields before it is converted, because rounding
    // an infinite or NaN value to an integer has no defined result.
    if (!field.ok() || !std::isfinite(seconds))
        return std::nullopt;
    // The reverse of referenceSeconds: 1.5 becomes 978307201500 ms. Rounding, rather than
    // truncating, keeps a tiny floating-point error from costing a millisecond.
    const double msecs = (seconds + static_cast<double>(kReferenceDateOffset)) * 1000.0;
    link.date = QDateTime::fromMSecsSinceEpoch(std::llround(msecs), Qt::UTC);
    return link;
}

// Appends every element that reads; tells whether all of them did.
template <typename T, typename Read>
bool readArray(const QJsonValue& value, std::vector<T>& into, Read read) {
    // A missing key ends here too, so a document without the array counts as incomplete and `into`
    // stays as it was.
    if (!value.isArray())
        return false;
    bool all = true;
    for (const QJsonValue& element : value.toArray()) {
        // An element that is not an object is lost like one that fails to read. Of three elements
        // with a bad second one, the first and third are kept in order and the result is false.
        const std::optional<T> item = element.isObject() ? read(element.toObject()) : std::nullopt;
        if (item)
            into.push_back(*item);
        else
            all = false;
    }
    return all;
}

// Reads one top-level setting on its own, so that one that fails keeps its initial value and
// leaves the others readable.
template <typename T, typename Read> bool readSetting(const QJsonObject& object, T& into, Read read) {
    // Each setting needs a fresh reader: with a shared one, the first failure would make every
    // later setting fail as well.
    FieldReader field(object);
    T value = read(field);
    if (!field.ok())
        return false;
    // Assigned only after the check, since `value` may be a mere default made by fail().
    into = std::move(value);
    return true;
}

} // namespace

QByteArray BrowserState::encoded() const {
    QJsonObject object{{"targets", arrayOf(targets, targetObject)},
                       {"rules", arrayOf(rules, ruleObject)},
                       {"behavior", rawValue(behavior)},
                       {"optionAlwaysAsks", optionAlwaysAsks},
                       {"recent", arrayOf(recent, recentObject)}};
    // Without the key, readState takes the fixed target as nullopt and still calls the document
    // complete.
    if (alwaysTargetID)
        object.insert("alwaysTargetID", uuidText(*alwaysTargetID));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

StateReading readState(const QByteArray& document) {
    StateReading reading;
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    // Text that is not JSON, or whose root is not an object, yields the initial state marked
    // incomplete.
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return {BrowserState(), false};
    const QJsonObject object = parsed.object();
    BrowserState& state = reading.state;

    bool complete = readArray(object.value("targets"), state.targets, readTarget);
    // `&=` always evaluates its right side. A short-circuiting `&&` would skip the remaining
    // arrays and settings after the first loss.
    complete &= readArray(object.value("rules"), state.rules, readRule);
    complete &= readArray(object.value("recent"), state.recent, readRecent);

    complete &= readSetting(object, state.behavior,
                            [](FieldReader& field) { return field.enumeration<NoRuleBehavior>("behavior"); });
    complete &= readSetting(object, state.optionAlwaysAsks,
                            [](FieldReader& field) { return field.boolean("optionAlwaysAsks"); });
    // The only top-level value that may be absent; a missing behavior or optionAlwaysAsks makes
    // the reading incomplete.
    complete &= readSetting(object, state.alwaysTargetID,
                            [](FieldReader& field) { return field.optionalUuid("alwaysTargetID"); });
    reading.complete = complete;
    return reading;
}

} // namespace orbel::browser
