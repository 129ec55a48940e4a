/*
 * Keeps a bounded, ordered list of salted SHA-256 digests and turns it into bytes and back.
 * Remembering, looking up and forgetting all hash through digestWith, so a content is found again
 * only under the same salt. That salt comes from the decoded bytes or is drawn at the first
 * remember, and encode writes it in front of the digests.
 */
#include "DeletedContents.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace orbel::ambrix {

DeletedContents DeletedContents::decode(const QByteArray& bytes) {
    DeletedContents deleted;
    // The salt and at least one digest are needed, so 64 to 2080 bytes in steps of 32; 70 bytes
    // give an empty object.
    if (bytes.size() < 2 * kDigestBytes || bytes.size() % kDigestBytes != 0 ||
        bytes.size() > (kCapacity + 1) * kDigestBytes)
        return deleted;
    deleted.m_salt = bytes.first(kDigestBytes);
    for (qsizetype at = kDigestBytes; at < bytes.size(); at += kDigestBytes)
        deleted.m_digests.append(bytes.mid(at, kDigestBytes));
    return deleted;
}

QByteArray DeletedContents::encode() const {
    if (m_digests.isEmpty())
        return {};
    QByteArray bytes = m_salt;
    for (const QByteArray& digest : m_digests)
        bytes += digest;
    return bytes;
}

QByteArray DeletedContents::digestWith(const QString& contentHash) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(m_salt);
    hash.addData(contentHash.toLatin1());
    return hash.result();
}

QByteArray DeletedContents::digest(const QString& contentHash) {
    // Drawn once, then kept: another salt would leave the earlier digests unmatched. Eight 32-bit
    // words fill the 32 bytes.
    if (m_salt.isEmpty()) {
        m_salt.resize(kDigestBytes);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(m_salt.data()),
                                              kDigestBytes / qsizetype(sizeof(quint32)));
    }
    return digestWith(contentHash);
}

bool DeletedContents::contains(const QString& contentHash) const {
    return !m_digests.isEmpty() && m_digests.contains(digestWith(contentHash));
}

void DeletedContents::remember(const QString& contentHash) {
    const QByteArray digest = this->digest(contentHash);
    // Deleted again: it becomes the latest deletion.
    m_digests.removeOne(digest);
    m_digests.append(digest);
    if (m_digests.size() > kCapacity)
        m_digests.removeFirst();
}

bool DeletedContents::forget(const QString& contentHash) {
    return !m_digests.isEmpty() && m_digests.removeOne(digestWith(contentHash));
}

} // namespace orbel::ambrix
