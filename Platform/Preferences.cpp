/*
 * Keeps named suites of preferences in memory, each loaded from its store on construction and
 * saved whole after a change. Values pass through normalized on their way in, whether loaded, set
 * or registered as defaults, so the typed readers deal with a small set of kinds. Reads try the
 * stored values first and then the defaults, which stay out of the store. Preferences opens suites
 * on demand, shares one object per name and reports the suites whose stored data was set aside.
 */
#include "Preferences.h"

#include <QMetaType>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace orbel::platform {

namespace {

// The leading numeric part of a string, the way the platform reads "12px" as 12 and "abc" as 0.
double leadingNumber(const QString& text) {
    const QString s = text.trimmed();
    qsizetype end = 0;
    if (end < s.size() && (s[end] == '+' || s[end] == '-'))
        ++end;
    bool seenDigit = false;
    bool seenPoint = false;
    while (end < s.size()) {
        const QChar c = s[end];
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        ++end;
    }
    if (!seenDigit)
        return 0;
    // An exponent only counts when digits follow it.
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        // The exponent is scanned ahead of end, which moves only once a digit is found: "3e2m"
        // reads as 300, "3em" as 3.
        qsizetype exp = end + 1;
        if (exp < s.size() && (s[exp] == '+' || s[exp] == '-'))
            ++exp;
        qsizetype digits = exp;
        while (digits < s.size() && s[digits].isDigit() && s[digits].unicode() < 128)
            ++digits;
        if (digits > exp)
            end = digits;
    }
    bool ok = false;
    const double value = s.left(end).toDouble(&ok);
    // An overflowing number such as "1e999" clears ok and so reads as 0, not infinity.
    return ok ? value : 0;
}

double numericValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return static_cast<double>(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return leadingNumber(v.toString());
    // A missing key arrives here as an invalid variant and reads as 0, as do dates, data, lists
    // and maps.
    default:
        return 0;
    }
}

qint64 clampToInteger(double value) {
    if (std::isnan(value))
        return 0;
    // Casting a double outside the target's range is undefined, so both ends are caught first. The
    // bound is 2^63, as the largest qint64, 2^63 - 1, has no exact double. Values in between lose
    // their fraction towards zero: -2.7 gives -2.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

PreferenceSuite::PreferenceSuite(QString name, std::unique_ptr<PreferenceStore> store)
    : m_name(std::move(name)), m_store(std::move(store)) {
    // Without a store the suite lives in memory only. Loaded values that normalized rejects are
    // left out, and so are missing from the next save.
    if (m_store) {
        const QVariantMap loaded = m_store->load();
        for (auto it = loaded.begin(); it != loaded.end(); ++it) {
            const QVariant value = normalized(it.value());
            if (value.isValid())
                m_values.insert(it.key(), value);
        }
    }
}

// Reduces a value to the kinds the readers test for: integers become qint64, floats double and
// string lists variant lists. An invalid result means the value cannot be kept.
QVariant PreferenceSuite::normalized(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
        return QVariant::fromValue<qint64>(static_cast<qint64>(value.toULongLong()));
    case QMetaType::Float:
        return QVariant::fromValue<double>(value.toDouble());
    case QMetaType::QDateTime:
        // The instant stays the same, but date later returns it in UTC, not in the caller's time
        // zone.
        return QVariant::fromValue(value.toDateTime().toUTC());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            const QVariant n = normalized(item);
            // One unsupported element rejects the whole list, at any depth, rather than leaving a
            // shortened one; maps do the same.
            if (!n.isValid())
                return {};
            list.append(n);
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            const QVariant n = normalized(it.value());
            if (!n.isValid())
                return {};
            map.insert(it.key(), n);
        }
        return map;
    }
    default:
        return {};
    }
}

// With neither a stored value nor a default the result is invalid, which the readers turn into 0,
// false or no value.
QVariant PreferenceSuite::object(const QString& key) const {
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return it.value();
    return m_defaults.value(key);
}

QVariant PreferenceSuite::storedObject(const QString& key) const {
    return m_values.value(key);
}

bool PreferenceSuite::hasStoredValue(const QString& key) const {
    return m_values.contains(key);
}

bool PreferenceSuite::boolValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare("YES", Qt::CaseInsensitive) == 0 || s.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare("NO", Qt::CaseInsensitive) == 0 || s.compare("false", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other strings count by their leading number: "2" is true, while "on" has no digits and is
    // false.
    return numericValue(v) != 0;
}

qint64 PreferenceSuite::integer(const QString& key) const {
    const QVariant v = object(key);
    // Returned directly because a double holds integers exactly only up to 2^53: 9007199254740993
    // would come back as 9007199254740992.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return clampToInteger(numericValue(v));
}

double PreferenceSuite::real(const QString& key) const {
    return numericValue(object(key));
}

std::optional<QString> PreferenceSuite::string(const QString& key) const {
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return QString(v.toBool() ? "1" : "0");
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits let any double be read back exactly, at the price of 0.1
        // appearing as "0.10000000000000001".
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> PreferenceSuite::data(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QDateTime> PreferenceSuite::date(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return std::nullopt;
}

std::optional<QVariantList> PreferenceSuite::array(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> PreferenceSuite::dictionary(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    return std::nullopt;
}

// Tells a real true from the number 1, which boolValue and integer treat alike.
bool PreferenceSuite::isBool(const QString& key) const {
    return object(key).typeId() == QMetaType::Bool;
}

void PreferenceSuite::set(const QString& key, const QVariant& value) {
    const QVariant n = normalized(value);
    if (!n.isValid()) {
        // Setting nothing (or a kind a property list cannot hold) removes the key.
        remove(key);
        return;
    }
    m_values.insert(key, n);
    persist();
}

// Any registered default for the key shows through again afterwards. Nothing is saved when the key
// held no stored value.
void PreferenceSuite::remove(const QString& key) {
    if (m_values.remove(key) > 0)
        persist();
}

// Adds to the defaults already there: a key registered again takes the new value, and an
// unsupported value leaves the earlier one in place.
void PreferenceSuite::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const QVariant n = normalized(it.value());
        if (n.isValid())
            m_defaults.insert(it.key(), n);
    }
}

// Swaps all stored values with a single save at the end; the defaults remain.
void PreferenceSuite::replaceAll(const QVariantMap& values) {
    m_values.clear();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant n = normalized(it.value());
        if (n.isValid())
            m_values.insert(it.key(), n);
    }
    persist();
}

void PreferenceSuite::persist() {
    if (m_store)
        m_store->save(m_values);
}

Preferences::Preferences(QString standardSuiteName) : m_standardName(std::move(standardSuiteName)) {}

std::shared_ptr<PreferenceSuite> Preferences::standard() {
    auto suite = this->suite(m_standardName);
    if (!suite) {
        // The standard suite always exists; keep its values in memory when it cannot be stored.
        suite = std::make_shared<PreferenceSuite>(m_standardName, nullptr);
        // Cached so that later calls, through suite too, share these values instead of trying the
        // store again.
        m_suites[m_standardName] = suite;
    }
    return suite;
}

std::shared_ptr<PreferenceSuite> Preferences::suite(const QString& name) {
    auto it = m_suites.find(name);
    if (it != m_suites.end())
        return it->second;
    auto store = openStore(name);
    // The failure is not remembered, so the next request for this name tries to open the store
    // again.
    if (!store)
        return nullptr;
    auto suite = std::make_shared<PreferenceSuite>(name, std::move(store));
    // Entered before the observer runs, so an observer asking for this suite gets the same object.
    m_suites[name] = suite;
    if (const auto keptAt = suite->setAside()) {
        // Recorded even with no observer set, so that observeSetAside can report it later.
        m_setAside.push_back({name, *keptAt});
        if (m_setAsideObserver)
            m_setAsideObserver(m_setAside.back());
    }
    return suite;
}

void Preferences::observeSetAside(std::function<void(const SetAsideSuite&)> observer) {
    m_setAsideObserver = std::move(observer);
    if (!m_setAsideObserver)
        return;
    // Suites set aside before the observer was installed are replayed to it now; later ones reach
    // it from suite.
    for (const SetAsideSuite& suite : m_setAside)
        m_setAsideObserver(suite);
}

} // namespace orbel::platform
