/*
 * Computes SHA-256 hashes as 64 lowercase hex digits, for raw bytes in one go and for text piece
 * by piece as UTF-8.
 */
#include "ContentHash.h"

#include <QCryptographicHash>
#include <QStringEncoder>

namespace orbel::ambrix {

QString contentHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString textContentHash(const QString& text) {
    // Encoding in pieces avoids a second full copy of a long text: 2,500,000 UTF-16 units take
    // three rounds.
    constexpr qsizetype kPieceLength = 1 << 20;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The prefix sets a text's hash apart from contentHash of the same bytes.
    hash.addData(QByteArrayView("text:"));
    // The encoder carries a character split between two pieces over to the next.
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (qsizetype at = 0; at < text.size(); at += kPieceLength) {
        const QByteArray piece = utf8.encode(QStringView(text).mid(at, kPieceLength));
        hash.addData(piece);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace orbel::ambrix
