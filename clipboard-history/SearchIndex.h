#pragma once

#include "ClipItem.h"

#include <QStringList>

#include <unordered_map>

namespace orbel::ambrix {

// The searchable texts of the history's entries, case-folded once per entry, so that a keystroke
// in the search field compares folded texts instead of folding 10,000 entries again. Answers as
// ClipItem::matches does. An entry's texts never change, so they are kept by its id.
class SearchIndex {
public:
    // An entry's folded texts, each with the mask of the characters it holds: a text whose mask
    // lacks one of the query's characters cannot hold the query and is passed over unread.
    struct Entry {
        QStringList texts;
        QList<quint64> masks;
        quint64 mask = 0; // of every text together
        // `foldedQuery`: as for SearchIndex::matches; `queryMask`: its mask().
        bool matches(const QString& foldedQuery, quint64 queryMask) const;
    };

    // `foldedQuery`: the trimmed, non-empty query passed through fold().
    bool matches(const ClipItem& item, const QString& foldedQuery);
    // The entry of an item, made on first use; it stays where it is until keepOnly().
    const Entry& entry(const ClipItem& item);
    static QString fold(const QString& text) { return text.toCaseFolded(); }
    // The characters a text holds, each as one of 64 bits (several characters share a bit).
    static quint64 mask(QStringView text);
    // Forgets the entries that are no longer in the history.
    void keepOnly(const QList<ClipItem>& items);
    // Takes the entries `other` made (on another thread, say) that this index lacks; the entries
    // already here stay where they are.
    void adopt(SearchIndex&& other) { m_entries.merge(other.m_entries); }

private:
    struct IdHash {
        std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // Node-based: an entry's address survives later insertions, so lists can point at entries.
    std::unordered_map<QUuid, Entry, IdHash> m_entries;
};

} // namespace orbel::ambrix
