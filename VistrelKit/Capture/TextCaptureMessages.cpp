/*
 * Builds the short notices from the number of codes, the first code's length or the number of
 * non-empty lines.
 */
#include "TextCaptureMessages.h"

namespace orbel::vistrel::textcapture {

namespace {
constexpr qsizetype kLongestShownCode = 48;
constexpr qsizetype kShortenedCode = 45;
} // namespace

QString barcodeMessage(const QStringList& codes) {
    if (codes.size() >= 2)
        return QString::number(codes.size()) + QStringLiteral(" códigos copiados");
    // value(0) gives an empty string for an empty list, so no codes yield the bare prefix.
    QString shown = codes.value(0);
    if (shown.size() > kLongestShownCode)
        shown = shown.left(kShortenedCode) + QStringLiteral("…");
    return QStringLiteral("QR code copiado: ") + shown;
}

QString textMessage(const QString& text) {
    const qsizetype lines = text.split('\n', Qt::SkipEmptyParts).size();
    if (lines < 2)
        return QStringLiteral("Texto copiado");
    return QStringLiteral("Texto copiado (%1 linhas)").arg(lines);
}

} // namespace orbel::vistrel::textcapture
