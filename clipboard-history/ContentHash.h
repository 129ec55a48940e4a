#pragma once

#include <QByteArray>
#include <QString>

namespace orbel::ambrix {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits: the key that recognises a repeated copy.
QString contentHash(const QByteArray& bytes);

} // namespace orbel::ambrix
