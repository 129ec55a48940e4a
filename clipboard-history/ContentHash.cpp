#include "ContentHash.h"

#include <QCryptographicHash>

namespace orbel::ambrix {

QString contentHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace orbel::ambrix
