#include "MessageCatalog.h"

#include <QFile>
#include <QtEndian>

#include <optional>

namespace orbel::platform::linuxbackend {

namespace {
constexpr quint32 kMagic = 0x950412de;
constexpr qsizetype kHeaderSize = 20;
constexpr qsizetype kEntrySize = 8;

class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    // False when the data opens with neither byte order's magic number.
    bool readByteOrder() {
        const auto magic = word(0);
        if (!magic)
            return false;
        if (*magic == kMagic)
            return true;
        m_swapped = true;
        return word(0) == kMagic;
    }
    std::optional<quint32> word(qsizetype offset) const {
        if (offset < 0 || offset > m_data.size() - 4)
            return std::nullopt;
        const quint32 value = qFromLittleEndian<quint32>(m_data.data() + offset);
        return m_swapped ? qbswap(value) : value;
    }
    // The string of one table entry, up to its first NUL (a plural's singular); none when the
    // entry lies outside the data.
    std::optional<QByteArrayView> string(qsizetype table, qsizetype index) const {
        const auto length = word(table + index * kEntrySize);
        const auto offset = word(table + index * kEntrySize + 4);
        if (!length || !offset || qsizetype(*offset) > m_data.size() ||
            qsizetype(*length) > m_data.size() - qsizetype(*offset))
            return std::nullopt;
        QByteArrayView text = m_data.sliced(qsizetype(*offset), qsizetype(*length));
        if (const qsizetype end = text.indexOf('\0'); end >= 0)
            text = text.first(end);
        return text;
    }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArrayView m_data;
    bool m_swapped = false;
};
} // namespace

MessageCatalog MessageCatalog::fromData(QByteArrayView data) {
    MessageCatalog catalog;
    Reader reader(data);
    if (data.size() < kHeaderSize || !reader.readByteOrder())
        return catalog;
    const qsizetype count = qsizetype(reader.word(8).value_or(0));
    const qsizetype originals = qsizetype(reader.word(12).value_or(0));
    const qsizetype translations = qsizetype(reader.word(16).value_or(0));
    // No more entries than the data can hold, whatever the header says.
    const qsizetype entries = std::min(count, data.size() / kEntrySize);
    for (qsizetype i = 0; i < entries; ++i) {
        const auto original = reader.string(originals, i);
        const auto translation = reader.string(translations, i);
        // The empty original is the catalogue's own header; \x04 joins a context to its text.
        if (!original || !translation || original->isEmpty() || original->contains('\x04') ||
            translation->isEmpty())
            continue;
        catalog.m_translations.insert(original->toByteArray(), QString::fromUtf8(*translation));
    }
    return catalog;
}

MessageCatalog MessageCatalog::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return {};
    return fromData(file.read(kLargestFile));
}

} // namespace orbel::platform::linuxbackend
