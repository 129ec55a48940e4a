/*
 * Works out the panel's list on demand and keeps it until something it depends on changes. Setters
 * drop the caches their change makes stale before they emit, so a slot that calls visibleItems()
 * gets the new list. The selection is stored as an id, not a row, so it can name an entry that is
 * no longer listed; selectedItem() then gives nothing and ensureSelection() moves to the first
 * row.
 */
#include "PanelModel.h"

#include "AppSettings.h"
#include "ClipFormatting.h"
#include "HistoryStore.h"
#include "InstalledApps.h"

#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

namespace orbel::ambrix {

PanelModel::PanelModel(HistoryStore& store, AppSettings& settings)
    : m_store(store), m_settings(settings), m_now(platform::service<platform::Scheduler>().now()) {
    // Connected before any view, so the views read the new history's entries.
    connect(&store, &HistoryStore::itemsChanged, this, [this] {
        // The entry vectors hold raw pointers paired with rows by position, so they have to go
        // together with the lists. m_lastQuery may stay: it is not used for narrowing while
        // m_lastVisible is empty.
        m_visible.reset();
        m_lastVisible.reset();
        m_storeEntries.clear();
        m_lastEntries.clear();
    });
}

void PanelModel::setQuery(const QString& query) {
    if (std::exchange(m_query, query) == query)
        return;
    m_visible.reset();
    emit queryChanged();
}

void PanelModel::setFilter(ClipFilter filter) {
    if (std::exchange(m_filter, filter) == filter)
        return;
    m_visible.reset();
    // A list worked out under the old filter may lack entries the new one keeps, so narrowing from
    // it would lose them. m_storeEntries covers the unfiltered store and stays valid.
    m_lastVisible.reset();
    m_lastEntries.clear();
    emit filterChanged();
}

void PanelModel::setSelectedID(const std::optional<QUuid>& id) {
    if (std::exchange(m_selectedID, id) != id)
        emit selectedIDChanged();
}

QList<ClipItem> PanelModel::visibleItems() const {
    if (m_visible)
        return *m_visible;
    const QString query = SearchIndex::fold(m_query.trimmed());
    QList<ClipItem> visible;
    if (query.isEmpty() && m_filter == ClipFilter::all) {
        // Shares the store's list instead of copying every entry.
        visible = m_store.items();
    } else {
        // After "in", the query "inv" searches just the last matches; "iv" does not contain "in"
        // and starts again from the store. An empty last query is excluded because it leaves no
        // entries to pair with the rows.
        const bool narrows = m_lastVisible && !m_lastQuery.isEmpty() && query.contains(m_lastQuery);
        const QList<ClipItem>& from = narrows ? *m_lastVisible : m_store.items();
        // Filled for the whole store whatever the filter, so that index i means the same row in
        // both containers.
        if (!narrows && !query.isEmpty() && m_storeEntries.size() != std::size_t(from.size())) {
            m_storeEntries.clear();
            m_storeEntries.reserve(std::size_t(from.size()));
            for (const ClipItem& item : from)
                m_storeEntries.push_back(&m_store.searchIndex().entry(item));
        }
        const std::vector<const SearchIndex::Entry*>& fromEntries = narrows ? m_lastEntries : m_storeEntries;
        const quint64 queryMask = SearchIndex::mask(query);
        std::vector<const SearchIndex::Entry*> entries;
        for (qsizetype i = 0; i < from.size(); ++i) {
            const ClipItem& item = from[i];
            if (!filterKeeps(m_filter, item))
                continue;
            if (!query.isEmpty()) {
                const SearchIndex::Entry* entry = fromEntries[std::size_t(i)];
                if (!entry->matches(query, queryMask))
                    continue;
                entries.push_back(entry);
            }
            visible.append(item);
        }
        // Assigned after the loop, because fromEntries may refer to this same vector.
        m_lastEntries = std::move(entries);
    }
    if (query.isEmpty())
        m_lastEntries.clear();
    m_visible = visible;
    m_lastVisible = visible;
    m_lastQuery = query;
    return visible;
}

std::optional<ClipItem> PanelModel::selectedItem() const {
    if (!m_selectedID)
        return std::nullopt;
    const QList<ClipItem> visible = visibleItems();
    const auto it = std::find_if(visible.begin(), visible.end(),
                                 [this](const ClipItem& item) { return item.id == *m_selectedID; });
    return it == visible.end() ? std::nullopt : std::optional(*it);
}

QIcon PanelModel::sourceIcon(const std::optional<QString>& bundleID) const {
    if (!bundleID)
        return {};
    auto it = m_sourceIcons.find(*bundleID);
    if (it == m_sourceIcons.end())
        it = m_sourceIcons.insert(*bundleID, appIcon(bundleID));
    return *it;
}

void PanelModel::refreshNow() {
    const QDateTime now = platform::service<platform::Scheduler>().now();
    if (std::exchange(m_now, now) != now)
        emit nowChanged();
}

qint64 PanelModel::secondsUntilAgesChange() const {
    // The rows a user can have scrolled to; rows further down get their ages when first shown.
    constexpr qsizetype kAgedRows = 64;
    const QList<ClipItem> visible = visibleItems();
    // A day is the ceiling, so an empty list gives 86400. The ages are measured from m_now, so
    // refreshNow() has to run first for the answer to count from the present.
    qint64 soonest = 24 * 60 * 60;
    for (qsizetype i = 0; i < std::min(visible.size(), kAgedRows); ++i)
        soonest = std::min(soonest, formatting::secondsUntilAgeChanges(visible[i].lastUsedAt, m_now));
    return soonest;
}

void PanelModel::prepareForOpen() {
    // The clock first, so that views redrawing for the cleared query show the new ages already.
    const QDateTime now = platform::service<platform::Scheduler>().now();
    m_sourceIcons.clear(); // an application installed or removed since shows as it is now
    if (std::exchange(m_now, now) != now)
        emit nowChanged();
    setQuery(QString());
    setFilter(ClipFilter::all);
    // With auto-paste off nothing is typed, so the permission does not matter and the flag is
    // true.
    const bool trusted =
        !m_settings.autoPaste() || platform::service<platform::Permissions>().isAccessibilityTrusted();
    if (std::exchange(m_accessibilityTrusted, trusted) != trusted)
        emit accessibilityTrustedChanged();
    const QList<ClipItem>& items = m_store.items();
    // The store's first item is also the first row here, because query and filter were cleared
    // above.
    setSelectedID(items.isEmpty() ? std::nullopt : std::optional(items.first().id));
    ++m_openToken;
    emit openTokenChanged();
}

void PanelModel::moveSelection(int delta) {
    const QList<ClipItem> visible = visibleItems();
    if (visible.isEmpty())
        return;
    qsizetype index = -1;
    if (m_selectedID) {
        const auto it = std::find_if(visible.begin(), visible.end(),
                                     [this](const ClipItem& item) { return item.id == *m_selectedID; });
        if (it != visible.end())
            index = it - visible.begin();
    }
    // With three rows and row 1 selected, a delta of 5 gives 6, clamped to 2. If the selected
    // entry is not listed, index is still -1, so a delta of 1 lands on row 0.
    setSelectedID(visible[std::clamp<qsizetype>(index + delta, 0, visible.size() - 1)].id);
}

void PanelModel::cycleFilter(bool forward) {
    setFilter(cycledFilter(m_filter, forward));
    selectFirst();
}

void PanelModel::selectFirst() {
    const QList<ClipItem> visible = visibleItems();
    setSelectedID(visible.isEmpty() ? std::nullopt : std::optional(visible.first().id));
}

void PanelModel::ensureSelection() {
    if (m_selectedID) {
        const QList<ClipItem> visible = visibleItems();
        if (std::any_of(visible.begin(), visible.end(),
                        [this](const ClipItem& item) { return item.id == *m_selectedID; }))
            return;
    }
    selectFirst();
}

} // namespace orbel::ambrix
