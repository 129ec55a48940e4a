#pragma once

#include "ClipFilter.h"
#include "ClipItem.h"
#include "SearchIndex.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QObject>

#include <optional>
#include <vector>

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;
class PanelActions;

// The history panel's state shared by its controller and its views: the query, the filter, the
// selected entry, the reference time of the entries' ages and whether pasting can type. The
// listed entries are derived from the store once after each change of the query, the filter or
// the history, since every keystroke and open reads them several times.
class PanelModel : public QObject {
    Q_OBJECT
public:
    PanelModel(HistoryStore& store, AppSettings& settings);

    const QString& query() const { return m_query; }
    ClipFilter filter() const { return m_filter; }
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    int openToken() const { return m_openToken; }
    bool accessibilityTrusted() const { return m_accessibilityTrusted; }
    const QDateTime& now() const { return m_now; }
    // The icon of an entry's source application, looked up once per opening: finding an
    // application's entry reads the desktop's folders.
    QIcon sourceIcon(const std::optional<QString>& bundleID) const;
    HistoryStore& store() const { return m_store; }
    // Null once the controller is gone; the views then do nothing.
    PanelActions* actions() const { return m_actions; }

    void setQuery(const QString& query);
    void setFilter(ClipFilter filter);
    void setSelectedID(const std::optional<QUuid>& id);
    void setActions(PanelActions* actions) { m_actions = actions; }

    // The entries the panel lists, in the store's order.
    QList<ClipItem> visibleItems() const;
    std::optional<ClipItem> selectedItem() const;

    // Resets query, filter and selection, renews the clock and the trust flag, and tells the
    // views that the panel opened again.
    void prepareForOpen();
    // Renews the clock the ages are told from, while the panel stays open.
    void refreshNow();
    // Seconds until the age of one of the first listed entries reads differently.
    qint64 secondsUntilAgesChange() const;
    // Moves the selection without wrapping; from no selection `delta` counts from before the first.
    void moveSelection(int delta);
    void cycleFilter(bool forward);
    void selectFirst();
    // Keeps the selection while its entry is still listed.
    void ensureSelection();

signals:
    void queryChanged();
    void filterChanged();
    void selectedIDChanged();
    void openTokenChanged();
    void accessibilityTrustedChanged();
    void nowChanged();

private:
    HistoryStore& m_store;
    AppSettings& m_settings;
    PanelActions* m_actions = nullptr;
    QString m_query;
    ClipFilter m_filter = ClipFilter::all;
    std::optional<QUuid> m_selectedID;
    int m_openToken = 0;
    bool m_accessibilityTrusted = true;
    QDateTime m_now;
    mutable QHash<QString, QIcon> m_sourceIcons;
    mutable std::optional<QList<ClipItem>> m_visible;
    // The last list worked out and its folded query, kept across a change of the query: a query
    // that holds it can only match among its entries, so a letter typed after another searches
    // those alone. Forgotten when the filter or the history changes.
    mutable std::optional<QList<ClipItem>> m_lastVisible;
    mutable QString m_lastQuery;
    // The search entries of the store's items and of the last list worked out for a query, row
    // by row: a keystroke then looks no entry up by its id. Forgotten with the history.
    mutable std::vector<const SearchIndex::Entry*> m_storeEntries;
    mutable std::vector<const SearchIndex::Entry*> m_lastEntries;
};

} // namespace orbel::ambrix
