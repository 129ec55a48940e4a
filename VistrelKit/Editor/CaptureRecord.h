#pragma once

#include "EditDocument.h"
#include "Platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orbel::vistrel {

// A capture as kept on disk beside its "original.png", without its pixels.
struct CaptureRecord {
    QUuid id;
    QDateTime createdAt;
    double pixelScale = 1;
    std::optional<QString> sourceName;
    EditDocument document;

    static inline const QString kFileName = QStringLiteral("item.json");
    // Far above any record of marks and findings; a larger file is no record of ours.
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
    // The largest image file read as a capture ("original.png", an image opened in the editor):
    // Qt decodes no image past 128 MB of pixels, and its file is smaller than that.
    static constexpr qint64 kMaxImageFileBytes = 256LL * 1024 * 1024;

    // "id" upper case, "createdAt" in UTC without fractions, "sourceName" only when present;
    // nullopt when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // All or nothing; unknown keys are ignored and "sourceName" may be absent or null.
    static std::optional<CaptureRecord> fromJson(const QJsonValue& value);

    std::optional<QByteArray> encode() const;
    static std::optional<CaptureRecord> decode(const QByteArray& bytes);

    // Writes <folder>/item.json in one step through the platform's files.
    platform::Result save(const QString& folder) const;
    // Reads <folder>/item.json; nullopt when it is missing, not a regular file (a link included),
    // larger than kMaxFileBytes or does not decode.
    static std::optional<CaptureRecord> load(const QString& folder);

    friend bool operator==(const CaptureRecord&, const CaptureRecord&) = default;
};

} // namespace orbel::vistrel
