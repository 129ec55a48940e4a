#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orbel::ambrix {

// What the user deleted from the history, so that the clipboard still holding it at the next
// start does not bring it back. Each content is kept as a salted digest of its content hash,
// never the content nor the hash itself (a password's plain hash could be looked up), and only
// the latest kCapacity deletions are kept. Stored as "deleted.bin": the salt, then the digests,
// oldest first.
class DeletedContents {
public:
    static constexpr qsizetype kCapacity = 64;
    static constexpr qsizetype kDigestBytes = 32;

    // Anything that is not such a file reads as nothing deleted.
    static DeletedContents decode(const QByteArray& bytes);
    // Empty while nothing is remembered.
    QByteArray encode() const;

    bool isEmpty() const { return m_digests.isEmpty(); }
    qsizetype size() const { return m_digests.size(); }
    bool contains(const QString& contentHash) const;
    // The latest deletion; the oldest is let go beyond the capacity.
    void remember(const QString& contentHash);
    // Copied again by the user: no longer kept out. Returns whether it was remembered.
    bool forget(const QString& contentHash);

private:
    QByteArray digest(const QString& contentHash);
    QByteArray digestWith(const QString& contentHash) const;

    QByteArray m_salt;
    QList<QByteArray> m_digests;
};

} // namespace orbel::ambrix
