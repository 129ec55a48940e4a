/*
 * Holds one capture in memory and tells observers what changed. Each setter compares with the
 * stored value, stores a different one and only then emits, so a slot that reads the item back
 * finds the new value. Edits go through setDocument, which also raises the revision; that alone
 * makes the last export stale, since an export is current while the two revision numbers match.
 * record() takes out the persistent part, and the second constructor brings it back.
 */
#include "CaptureItem.h"

#include "DocumentGeometry.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

CaptureItem::CaptureItem(QImage image, double pixelScale, std::optional<QString> sourceName, QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid()), m_createdAt(platform::service<platform::Scheduler>().now()),
      m_image(std::move(image)), m_pixelScale(sanitizedPixelScale(pixelScale)),
      m_sourceName(std::move(sourceName)) {}

// The scale is clamped here as well because a decoded record may carry any finite number.
CaptureItem::CaptureItem(const CaptureRecord& record, QImage image, QObject* parent)
    : QObject(parent), m_id(record.id), m_createdAt(record.createdAt), m_image(std::move(image)),
      m_pixelScale(sanitizedPixelScale(record.pixelScale)), m_sourceName(record.sourceName),
      m_document(record.document) {}

double CaptureItem::sanitizedPixelScale(double scale) {
    // std::clamp would hand NaN straight back, as every comparison with it is false. Other values
    // are clamped: 0 becomes 1, 40 becomes 16.
    if (std::isnan(scale))
        return 1;
    return std::clamp(scale, 1.0, kMaxPixelScale);
}

QSizeF CaptureItem::imageSize() const {
    return geometry::pointSize(m_image, m_pixelScale);
}

void CaptureItem::setSourceName(const std::optional<QString>& name) {
    if (name == m_sourceName)
        return;
    m_sourceName = name;
    emit sourceNameChanged();
}

void CaptureItem::setDocument(const EditDocument& document) {
    if (document == m_document)
        return;
    m_document = document;
    emit documentChanged();
    // Follows documentChanged, so a directly connected slot of that signal sees the new document
    // with the old revision, and isExportCurrent() may still answer true there.
    setRevision(m_revision + 1);
}

void CaptureItem::updateDocument(const std::function<void(EditDocument&)>& change) {
    // Works on a copy: changed in place, the document would equal itself in setDocument, and
    // neither signal nor revision would follow.
    EditDocument changed = m_document;
    change(changed);
    setDocument(changed);
}

void CaptureItem::setRevision(qint64 revision) {
    if (revision == m_revision)
        return;
    m_revision = revision;
    emit revisionChanged();
}

void CaptureItem::setThumbnail(const std::optional<QImage>& thumbnail) {
    // The presence test comes first, so both optionals are filled when the keys are compared.
    // Equal pixels rendered twice have different keys and do emit.
    const bool same = thumbnail.has_value() == m_thumbnail.has_value() &&
                      (!thumbnail || thumbnail->cacheKey() == m_thumbnail->cacheKey());
    if (same)
        return;
    m_thumbnail = thumbnail;
    emit thumbnailChanged();
}

void CaptureItem::setExportURL(const std::optional<QUrl>& url) {
    if (url == m_exportURL)
        return;
    m_exportURL = url;
    emit exportURLChanged();
}

void CaptureItem::setExportInfo(const std::optional<ExportInfo>& info) {
    if (info == m_exportInfo)
        return;
    m_exportInfo = info;
    emit exportInfoChanged();
}

void CaptureItem::setExportedRevision(qint64 revision) {
    if (revision == m_exportedRevision)
        return;
    m_exportedRevision = revision;
    emit exportedRevisionChanged();
}

void CaptureItem::setSensitiveFindings(const std::optional<QList<SensitiveFinding>>& findings) {
    if (findings == m_sensitiveFindings)
        return;
    m_sensitiveFindings = findings;
    emit sensitiveFindingsChanged();
}

QRectF CaptureItem::contentRect() const {
    return m_document.contentRect(imageSize());
}

int CaptureItem::uncoveredSensitiveCount() const {
    // Unchecked captures also give 0; sensitiveFindings() tells them from clean results.
    if (!m_sensitiveFindings)
        return 0;
    return SensitiveFinding::uncoveredCount(*m_sensitiveFindings, m_document.annotations);
}

QString CaptureItem::fileName(ImageFormat format, const QTimeZone& zone) const {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Dots separate the time because Windows allows no colon in a file name. Captures of the same
    // second share a name.
    const QString stamp =
        brazil.toString(m_createdAt.toTimeZone(zone), QStringLiteral("yyyy-MM-dd 'às' HH.mm.ss"));
    return QStringLiteral("Vistrel ") + stamp + "." + fileExtension(format);
}

CaptureRecord CaptureItem::record() const {
    return CaptureRecord{m_id, m_createdAt, m_pixelScale, m_sourceName, m_document};
}

} // namespace orbel::vistrel
