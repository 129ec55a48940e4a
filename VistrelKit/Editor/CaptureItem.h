#pragma once

#include "CaptureRecord.h"
#include "DocumentEnums.h"
#include "EditDocument.h"
#include "ExportOptions.h"
#include "SensitiveFinding.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace orbel::vistrel {

// One screenshot: its pixels, which never change, and everything that changes around them (the
// edit document, a counter of its changes, the state of its last export, the sensitive data found
// in it). Shared by every view and controller that shows the capture; main thread only.
//
// Every observable property follows one rule: assigning a value equal to the current one stores
// it silently, a different value emits the property's change signal.
class CaptureItem : public QObject {
    Q_OBJECT
public:
    // A fresh capture: new id, created now (the platform's clock), EditDocument().
    CaptureItem(QImage image, double pixelScale, std::optional<QString> sourceName,
                QObject* parent = nullptr);
    // A capture restored from its record and its "original.png"; export state and findings start afresh.
    CaptureItem(const CaptureRecord& record, QImage image, QObject* parent = nullptr);

    // Pixel scales are raised to at least 1; anything above this is no real display's and is
    // lowered to it, so that a damaged record cannot blow up the sizes derived from it.
    static constexpr double kMaxPixelScale = 16;
    static double sanitizedPixelScale(double scale);

    const QUuid& id() const { return m_id; }
    const QDateTime& createdAt() const { return m_createdAt; }
    const QImage& image() const { return m_image; }
    // Image pixels per point, 1 ... kMaxPixelScale.
    double pixelScale() const { return m_pixelScale; }
    // The image's size in points.
    QSizeF imageSize() const;

    const std::optional<QString>& sourceName() const { return m_sourceName; }
    void setSourceName(const std::optional<QString>& name);

    const EditDocument& document() const { return m_document; }
    // Stores the document; `revision` rises by 1 exactly when it differs from the one before.
    void setDocument(const EditDocument& document);
    // Changes part of the document (only its frame, say), with the same rule as setDocument.
    void updateDocument(const std::function<void(EditDocument&)>& change);

    // How many times the document has changed.
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision);

    // Export state, written by the store after each export.
    const std::optional<QImage>& thumbnail() const { return m_thumbnail; }
    // Compared by image identity (the same shared image data), not pixel by pixel.
    void setThumbnail(const std::optional<QImage>& thumbnail);
    const std::optional<QUrl>& exportURL() const { return m_exportURL; }
    void setExportURL(const std::optional<QUrl>& url);
    const std::optional<ExportInfo>& exportInfo() const { return m_exportInfo; }
    void setExportInfo(const std::optional<ExportInfo>& info);
    // The revision the current export reflects; -1 = never exported. Current while equal to revision().
    qint64 exportedRevision() const { return m_exportedRevision; }
    void setExportedRevision(qint64 revision);
    bool isExportCurrent() const { return m_exportedRevision == m_revision; }

    // None: not checked yet; empty: checked and nothing found.
    const std::optional<QList<SensitiveFinding>>& sensitiveFindings() const { return m_sensitiveFindings; }
    void setSensitiveFindings(const std::optional<QList<SensitiveFinding>>& findings);

    // The part of the image that is output, in image points.
    QRectF contentRect() const;
    // Findings that no redaction of the document covers; computed on every call.
    int uncoveredSensitiveCount() const;
    // "Vistrel 2025-03-05 às 14.07.09.png": the creation time in pt_BR form in `zone`, by default
    // the user's current time zone.
    QString fileName(ImageFormat format, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // The persisted form of this item.
    CaptureRecord record() const;

signals:
    void sourceNameChanged();
    void documentChanged();
    void revisionChanged();
    void thumbnailChanged();
    void exportURLChanged();
    void exportInfoChanged();
    void exportedRevisionChanged();
    void sensitiveFindingsChanged();

private:
    QUuid m_id;
    QDateTime m_createdAt;
    QImage m_image;
    double m_pixelScale;
    std::optional<QString> m_sourceName;
    EditDocument m_document;
    qint64 m_revision = 0;
    std::optional<QImage> m_thumbnail;
    std::optional<QUrl> m_exportURL;
    std::optional<ExportInfo> m_exportInfo;
    qint64 m_exportedRevision = -1;
    std::optional<QList<SensitiveFinding>> m_sensitiveFindings;
};

} // namespace orbel::vistrel
