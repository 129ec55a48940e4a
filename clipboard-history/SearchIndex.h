#pragma once

#include "ClipItem.h"

#include <QHash>
#include <QStringList>

namespace orbel::ambrix {

// The searchable texts of the history's entries, case-folded once per entry, so that a keystroke
// in the search field compares folded texts instead of folding 10,000 entries again. Answers as
// ClipItem::matches does. An entry's texts never change, so they are kept by its id.
class SearchIndex {
public:
    // `foldedQuery`: the trimmed, non-empty query passed through fold().
    bool matches(const ClipItem& item, const QString& foldedQuery);
    static QString fold(const QString& text) { return text.toCaseFolded(); }
    // Forgets the entries that are no longer in the history.
    void keepOnly(const QList<ClipItem>& items);

private:
    const QStringList& foldedTexts(const ClipItem& item);

    QHash<QUuid, QStringList> m_texts;
};

} // namespace orbel::ambrix
