#pragma once

#include <QString>
#include <QStringList>

// What a text capture tells the user about what it copied.
namespace orbel::vistrel::textcapture {

// "QR code copiado: <first code, cut to 45 characters and … beyond 48>", or "<n> códigos copiados".
QString barcodeMessage(const QStringList& codes);
// "Texto copiado", with " (<n> linhas)" when it has two or more non-empty lines.
QString textMessage(const QString& text);

} // namespace orbel::vistrel::textcapture
