#pragma once

#include <QByteArray>
#include <QString>

namespace orbel::ambrix {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits: the key that recognises a repeated copy.
QString contentHash(const QByteArray& bytes);

// The key of a copied text: the hash of "text:" and the whole text in UTF-8, encoded a piece at a
// time so that a text of megabytes is not held again as one block of bytes.
QString textContentHash(const QString& text);

} // namespace orbel::ambrix
