#include "SearchIndex.h"

#include <QSet>

namespace orbel::ambrix {

namespace {

// Finds the needle's first character with the vectorised character search and compares only
// there: long texts are read at memory speed instead of character by character.
bool containsText(QStringView haystack, QStringView needle) {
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

const QStringList& SearchIndex::foldedTexts(const ClipItem& item) {
    auto it = m_texts.find(item.id);
    if (it != m_texts.end())
        return *it;
    // Short texts first: a match there spares reading a long text.
    QStringList texts;
    if (item.sourceAppName)
        texts << fold(*item.sourceAppName);
    for (const QString& path : item.filePaths.value_or(QStringList()))
        texts << fold(path);
    if (item.text)
        texts << fold(*item.text);
    if (item.kind == ClipKind::image)
        texts << "imagem"
              << "image";
    return *m_texts.insert(item.id, texts);
}

bool SearchIndex::matches(const ClipItem& item, const QString& foldedQuery) {
    const QStringList& texts = foldedTexts(item);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString& text) { return containsText(text, foldedQuery); });
}

void SearchIndex::keepOnly(const QList<ClipItem>& items) {
    QSet<QUuid> ids;
    for (const ClipItem& item : items)
        ids.insert(item.id);
    m_texts.removeIf([&ids](const auto& entry) { return !ids.contains(entry.key()); });
}

} // namespace orbel::ambrix
