/*
 * Fills the router's targets from two sources: the applications the system reports as browsers,
 * and the browsers and rules stored by another link router. Both write into the state the rest of
 * the model edits. The import handles browsers before rules, because a rule refers to its target
 * by id. On a first run load calls it ahead of the scan, so a browser it brought in, with or
 * without a profile, is not added a second time.
 */
#include "BrowserModel.h"

#include "OrbelCore/Orbel.h"
#include "Platform/FileSystem.h"
#include "Platform/Preferences.h"
#include "Platform/PropertyList.h"
#include "Platform/Services.h"
#include "Platform/TextBounds.h"
#include "Platform/Workspace.h"

#include <QRegularExpression>

#include <algorithm>

namespace orbel::browser {

namespace {

constexpr const char* kChoosyDomain = BrowserModel::kChoosyIdentity;
constexpr char kChoosyBehaviours[] = "behaviours.plist";
constexpr char kOwnIdentityPrefix[] = "br.com.tavrin.orbel";

// Only a dictionary whose keys are all text reads as one.
std::optional<QVariantMap> asDictionary(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// Paths, profile folders and predicates of the other router: one too long to be real is passed over.
std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString || !platform::fitsBound(value.toString()))
        return std::nullopt;
    return value.toString();
}

// The value of a predicate that is exactly one URL CONTAINS test of one quoted text; anything
// else (a negation, a compound, another operator) is no such test.
std::optional<QString> plainContainsValue(const QString& predicate) {
    // Anchored at both ends: URL CONTAINS[cd] "github.com" gives github.com and the bracketed
    // modifier is dropped, while a leading NOT or a second test joined by AND fails to match.
    static const QRegularExpression plain(
        R"re(^\s*URL\s+CONTAINS(?:\[[a-z]+\])?\s+"((?:[^"\\]|\\.)*)"\s*$)re");
    const QRegularExpressionMatch match = plain.match(predicate);
    if (!match.hasMatch())
        return std::nullopt;
    QString value;
    const QString escaped = match.captured(1);
    // Removes the escapes: a backslash is dropped and the character after it is taken as it
    // stands, so an escaped quote becomes a plain quote.
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == u'\\' && i + 1 < escaped.size())
            ++i;
        value += escaped[i];
    }
    // Every address contains the empty text, so a rule made from it would catch all links.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

// Link routers and terminals that the scan must pass over even when the system lists them. Only
// addInstalledBrowsers consults the set; addTarget accepts these identities.
const QSet<QString>& BrowserModel::notBrowsers() {
    static const QSet<QString> identities{
        kChoosyDomain,
        "net.kassett.finicky",
        "com.sindresorhus.Velja",
        "com.googlecode.iterm2",
        "com.apple.Terminal",
        "re.sonny.Junction",
        "org.gnome.Terminal",
        "org.gnome.Console",
        "org.kde.konsole",
        "xterm",
        "debian-xterm",
        "debian-uxterm",
    };
    return identities;
}

// Adds at most one target per application identity, without a profile. This is stricter than
// addTarget, which compares path and profile: a second copy of a listed browser at another path is
// not added here.
void BrowserModel::addInstalledBrowsers() {
    auto& workspace = platform::service<platform::Workspace>();
    const QString own = Orbel::bundleID();
    const auto add = [&](const QString& path) {
        // An application whose identity cannot be read is left out, since neither the exclusions
        // nor the duplicate test could be applied to it.
        const auto identity = workspace.applicationIdentity(path);
        if (!identity || identity->isEmpty() || *identity == own ||
            identity->startsWith(kOwnIdentityPrefix) || notBrowsers().contains(*identity))
            return;
        const bool known = std::ranges::any_of(
            m_state.targets, [&](const BrowserTarget& target) { return target.bundleID() == identity; });
        if (known)
            return;
        m_state.targets.push_back({QUuid::createUuid(), path, std::nullopt, BrowserTarget::shortName(path)});
        emit targetsChanged();
    };
    // A system application must handle both https and HTML to count as a browser; handling links
    // alone is not enough. The order of the two loops is the order of the new targets.
    const std::vector<QString> html = workspace.applicationsForContentType(QStringLiteral("text/html"));
    for (const QString& path : workspace.applicationsForScheme(QStringLiteral("https"))) {
        if (std::ranges::find(html, path) != html.end() && workspace.isSystemApplication(path))
            add(path);
    }
    // The user's own folders hold programs of every kind; only what declares itself a browser there.
    for (const QString& path : workspace.userWebBrowsers())
        add(path);
    // Does nothing when called from load, which saves once at its end.
    save();
}

// Either trace is enough, the application or preferences it left behind. The import itself needs
// the preferences and reports nothing added without them.
bool BrowserModel::choosyInstalled() {
    return platform::service<platform::Workspace>().applicationPath(kChoosyDomain).has_value() ||
           platform::service<platform::Preferences>().readForeignDomain(kChoosyDomain).has_value();
}

// Can be repeated: addTarget refuses known targets, and a text that already has a rule is passed
// over. An early return keeps what was done so far, so a missing or unreadable behaviours file
// still leaves the imported browsers in place, with both counts at zero.
BrowserModel::ImportReport BrowserModel::importFromChoosy() {
    ImportReport report;
    auto& preferences = platform::service<platform::Preferences>();
    const auto domain = preferences.readForeignDomain(kChoosyDomain);
    if (!domain)
        return report;
    const QVariant browsers = domain->value(QStringLiteral("browsers"));
    if (browsers.typeId() != QMetaType::QVariantList)
        return report;
    // All entries are checked before the first target is added, so a single malformed one ends the
    // import with nothing changed.
    std::vector<QVariantMap> browserEntries;
    for (const QVariant& entry : browsers.toList()) {
        const auto map = asDictionary(entry);
        if (!map)
            return report;
        browserEntries.push_back(*map);
    }
    for (const QVariantMap& entry : browserEntries) {
        const auto path = textOf(entry, QStringLiteral("path"));
        if (path && platform::service<platform::FileSystem>().exists(*path))
            addTarget(*path, textOf(entry, QStringLiteral("profileName")));
    }

    const auto file = preferences.readForeignFile(kChoosyDomain, kChoosyBehaviours);
    const auto root = file ? platform::PropertyList::decode(*file) : std::nullopt;
    if (!root || root->typeId() != QMetaType::QVariantList)
        return report;
    for (const QVariant& item : root->toList()) {
        const auto behaviour = asDictionary(item);
        const auto predicate = behaviour ? textOf(*behaviour, QStringLiteral("predicate")) : std::nullopt;
        const auto argument =
            behaviour ? asDictionary(behaviour->value(QStringLiteral("behaviourArgument"))) : std::nullopt;
        const auto path = argument ? textOf(*argument, QStringLiteral("path")) : std::nullopt;
        const auto value = predicate ? plainContainsValue(*predicate) : std::nullopt;
        // Counts only behaviours that cannot be expressed as a rule here. Those dropped further
        // down, as duplicates or for want of a target, appear in neither count.
        if (!path || !value) {
            ++report.skipped;
            continue;
        }
        // Brought to the form addTarget stores, or the search below would miss the target just
        // added.
        const auto profile = BrowserTarget::storedProfile(textOf(*argument, QStringLiteral("profileName")));
        addTarget(*path, profile);
        // addTarget returns nothing, so the target is looked up, whether new or already known. If
        // the profile was refused there is no match and the rule is dropped.
        const auto target = std::ranges::find_if(m_state.targets, [&](const BrowserTarget& candidate) {
            return candidate.appPath == *path && candidate.profile == profile;
        });
        // Compared by text alone: the first rule for a text stays, even when the later one names
        // another browser.
        const bool exists = std::ranges::any_of(m_state.rules, [&](const LinkRule& rule) {
            return rule.kind == LinkRule::Kind::urlContains && rule.value == *value;
        });
        if (target == m_state.targets.end() || exists)
            continue;
        // A missing value, or one that is not a boolean, counts as enabled.
        const QVariant enabled = behaviour->value(QStringLiteral("enabled"));
        m_state.rules.push_back({QUuid::createUuid(), LinkRule::Kind::urlContains, *value, std::nullopt,
                                 target->id, enabled.typeId() == QMetaType::Bool ? enabled.toBool() : true});
        emit rulesChanged();
        ++report.added;
    }
    // The rules were appended directly, so unlike the targets they have not been saved yet.
    save();
    return report;
}

} // namespace orbel::browser
