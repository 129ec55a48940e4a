/*
 * Keeps the folded texts of entries by id and answers substring queries on them, using 64-bit
 * character masks to skip texts that cannot match. entry() builds an item's record on first
 * request and returns the stored one after that, without reading the item's other fields again.
 * Queries must arrive already folded.
 */
#include "SearchIndex.h"

#include <QSet>

namespace orbel::ambrix {

namespace {

// Finds the needle's first character with the vectorised character search and compares only
// there: long texts are read at memory speed instead of character by character.
bool containsText(QStringView haystack, QStringView needle) {
    // front() needs a needle of at least one character. A needle longer than the haystack makes
    // last negative, so the loop does not run.
    const QChar first = needle.front();
    const qsizetype last = haystack.size() - needle.size();
    for (qsizetype from = 0; from <= last; ++from) {
        from = haystack.indexOf(first, from);
        if (from < 0 || from > last)
            return false;
        if (haystack.sliced(from, needle.size()) == needle)
            return true;
    }
    return false;
}

} // namespace

quint64 SearchIndex::mask(QStringView text) {
    // The shift by 26 leaves six bits, a position from 0 to 63. Different characters can share a
    // bit, so a missing bit rules a text out, but a full set still needs the comparison.
    quint64 bits = 0;
    for (const QChar c : text)
        bits |= quint64(1) << ((quint32(c.unicode()) * 2654435761u) >> 26);
    return bits;
}

bool SearchIndex::Entry::matches(const QString& foldedQuery, quint64 queryMask) const {
    if ((mask & queryMask) != queryMask)
        return false;
    // The union can pass when no single text does: with texts "ab" and "cd", the query "bc" has
    // its bits in the union, yet neither text contains it.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if ((masks[i] & queryMask) == queryMask && containsText(texts[i], foldedQuery))
            return true;
    }
    return false;
}

const SearchIndex::Entry& SearchIndex::entry(const ClipItem& item) {
    auto it = m_entries.find(item.id);
    if (it != m_entries.end())
        return it->second;
    // Short texts first: a match there spares reading a long text.
    Entry entry;
    if (item.sourceAppName)
        entry.texts << fold(*item.sourceAppName);
    for (const QString& path : item.filePaths.value_or(QStringList()))
        entry.texts << fold(path);
    if (item.text)
        entry.texts << fold(*item.text);
    if (item.kind == ClipKind::image)
        entry.texts << "imagem"
                    << "image";
    for (const QString& text : entry.texts) {
        entry.masks << mask(text);
        entry.mask |= entry.masks.last();
    }
    return m_entries.emplace(item.id, std::move(entry)).first->second;
}

bool SearchIndex::matches(const ClipItem& item, const QString& foldedQuery) {
    return entry(item).matches(foldedQuery, mask(foldedQuery));
}

void SearchIndex::keepOnly(const QList<ClipItem>& items) {
    QSet<QUuid> ids;
    for (const ClipItem& item : items)
        ids.insert(item.id);
    // References handed out by entry() for the dropped ids end here.
    std::erase_if(m_entries, [&ids](const auto& entry) { return !ids.contains(entry.first); });
}

} // namespace orbel::ambrix
