#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace orbel::platform::linuxbackend {

// A compiled gettext catalogue (a .mo file): the texts another library translates, read in a
// language this process need not run in. Plural forms give their singular; entries with a
// context are left out.
class MessageCatalog {
public:
    // Larger files are no catalogue of a library's texts and are not read.
    static constexpr qint64 kLargestFile = 4 * 1024 * 1024;

    // Empty for data that is no catalogue; entries that lie outside the data are left out.
    static MessageCatalog fromData(QByteArrayView data);
    // Empty when the file is missing, unreadable or too large.
    static MessageCatalog fromFile(const QString& path);

    // The translation of `original`; empty when the catalogue has none.
    QString translate(QByteArrayView original) const { return m_translations.value(original.toByteArray()); }
    qsizetype size() const { return m_translations.size(); }

private:
    QHash<QByteArray, QString> m_translations;
};

} // namespace orbel::platform::linuxbackend
