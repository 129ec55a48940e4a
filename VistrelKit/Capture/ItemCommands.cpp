/*
 * Takes one capture through its commands in the same steps: get an export from the store, hand it
 * to the file system, the save dialog or the clipboard, then show a toast. Copying goes through
 * copyExport and plain saving through saveCopy; both report the outcome by return value, so
 * callers add their own success toast. Text reading and hiding work on the capture's edit document
 * instead: the first renders a reduced copy of it, the second adds redactions and then copies
 * again. Text recognition answers through a callback, which is guarded by the object's lifetime
 * token.
 */
#include "ItemCommands.h"
#include "FailureSymbol.h"

#include "ImageFileScale.h"

#include "CaptureClipboard.h"
#include "OrbelCore/OrbelToast.h"
#include "Platform/Dialogs.h"
#include "Platform/FileSystem.h"
#include "Platform/Pasteboard.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/CaptureRecord.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/Editor/SensitiveDetector.h"
#include "VistrelKit/Editor/TextRecognizer.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/ByteCountText.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/Recording/FreeFilePath.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QScrollArea>

#include <cmath>

namespace orbel::vistrel {

namespace {

constexpr double kToastSeconds = 1.8;
// Longer than the other toasts, because this message also asks the user to check the result.
constexpr double kHiddenToastSeconds = 3;

platform::FileSystem& files() {
    return platform::service<platform::FileSystem>();
}

} // namespace

// Keeps references only, so the settings, the store and the toast must outlive this object.
ItemCommands::ItemCommands(AppSettings& settings, VaralStore& store, OrbelToast& toast)
    : m_settings(settings), m_store(store), m_toast(toast) {}

// Only a lone "~" or a leading "~/" is expanded; a path such as "~ana/x" comes back as it stands.
QString ItemCommands::saveFolder() const {
    const QString path = m_settings.values().saveFolderPath;
    const QString home = files().homeDirectory();
    if (path == QStringLiteral("~"))
        return home;
    // Dropping just the "~" keeps the slash: "~/Imagens" becomes the home directory followed by
    // "/Imagens".
    if (path.startsWith(QStringLiteral("~/")))
        return home + path.mid(1);
    return path;
}

// Shared by copy and hideSensitive, which show different toasts; false means that the clipboard
// was not touched.
bool ItemCommands::copyExport(CaptureItem& item) {
    const std::optional<ExportResult> result = m_store.refreshExport(item);
    if (!result)
        return false;
    // A staged file is asked for only while the settings say JPEG; with another format the
    // clipboard gets the export result alone.
    const std::optional<QString> staged =
        m_settings.values().format == ImageFormat::jpeg ? m_store.stagedCopy(item) : std::nullopt;
    copyToClipboard(*result, staged);
    return true;
}

void ItemCommands::copy(CaptureItem& item) {
    if (!copyExport(item))
        return;
    // Read after copyExport, so the figures come from the refreshed export. Without any info the
    // toast would show zeros rather than read an empty optional.
    const ExportInfo info = item.exportInfo().value_or(ExportInfo{});
    m_toast.show(QStringLiteral("Copiado · %1 × %2 · %3")
                     .arg(info.pixelWidth)
                     .arg(info.pixelHeight)
                     .arg(byteCountText(info.byteCount)),
                 QStringLiteral("doc.on.doc.fill"), std::nullopt, kToastSeconds);
}

// Answers the path really written, which may differ from the export's own name when that one is
// taken in the folder.
std::optional<QString> ItemCommands::saveCopy(CaptureItem& item, const QString& folder) {
    const std::optional<QString> source = m_store.ensureExported(item);
    if (!source)
        return std::nullopt;
    // Both file steps below fail the same way: a toast naming the last part of the folder's path,
    // and no result.
    const auto failed = [&]() -> std::optional<QString> {
        m_toast.show(QStringLiteral("Não foi possível salvar em %1.").arg(QFileInfo(folder).fileName()),
                     kFailureSymbol, std::nullopt, kToastSeconds);
        return std::nullopt;
    };
    if (!files().makeDirectories(folder))
        return failed();
    const QFileInfo sourceInfo(*source);
    // Split at the last dot, so "tela 10.30.png" gives "tela 10.30" and "png" and a number added
    // to the name goes before the real extension.
    const QString destination = freeFilePath(folder, sourceInfo.completeBaseName(), sourceInfo.suffix());
    if (!files().copyItem(*source, destination))
        return failed();
    return destination;
}

void ItemCommands::save(CaptureItem& item) {
    const std::optional<QString> saved = saveCopy(item, saveFolder());
    if (!saved)
        return;
    // The folder name is taken from the written path, not from the setting, so "~" never appears
    // in the message.
    m_toast.show(QStringLiteral("Salvo em ") + QFileInfo(*saved).absoluteDir().dirName(),
                 QStringLiteral("square.and.arrow.down.fill"), std::nullopt, kToastSeconds);
}

// The export is made before the dialog opens, since the proposed name comes from it. A successful
// save shows no toast here.
void ItemCommands::saveAs(CaptureItem& item) {
    const std::optional<QString> source = m_store.ensureExported(item);
    if (!source)
        return;
    const bool jpeg = m_settings.values().format == ImageFormat::jpeg;
    platform::Dialogs::SaveFileRequest request{
        .startFolder = saveFolder(),
        .proposedName = QFileInfo(*source).fileName(),
        .mimeType = jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"),
    };
    const std::optional<QString> target = platform::service<platform::Dialogs>().chooseSaveFile(request);
    // No target means that nothing was chosen: end quietly, with nothing written.
    if (!target)
        return;
    // Written beside the target and renamed over it: a failed write leaves the user's file whole.
    const std::optional<QByteArray> data = files().readOwn(*source, CaptureRecord::kMaxImageFileBytes);
    // When the read gives nothing the write is not tried, so the target stays untouched; either
    // failure shows the same toast.
    if (!data || !files().writeAtomically(*target, *data))
        m_toast.show(QStringLiteral("Não foi possível salvar."), kFailureSymbol, std::nullopt, kToastSeconds);
}

// Renders a reduced document rather than the capture as edited, so that words in other annotations
// are not read as part of the image. The answer comes later, in the callback.
void ItemCommands::copyText(const std::shared_ptr<CaptureItem>& item) {
    EditDocument document;
    // Redactions must be carried over: without them the recognizer would read the text they hide.
    for (const Annotation& annotation : item->document().annotations)
        if (annotation.kind == AnnotationKind::redact)
            document.annotations.append(annotation);
    document.crop = item->document().crop;
    document.frame = item->document().frame;
    // The frame's settings are copied but switched off, leaving just the cropped picture to read.
    document.frame.enabled = false;
    const std::optional<QImage> image =
        Exporter::render(item->image(), item->pixelScale(), document, item->pixelScale(), false);
    if (!image)
        return;
    // The weak pointer expires when this object is destroyed and its token goes with it. The check
    // has to come before any use of m_toast, because `this` would be dangling by then.
    TextRecognizer::text(*image, [this, lifetime = std::weak_ptr<int>(m_lifetime)](const QString& text) {
        if (lifetime.expired())
            return;
        // With no text found the clipboard keeps what it had.
        if (text.isEmpty()) {
            m_toast.show(QStringLiteral("Nenhum texto encontrado."), kFailureSymbol, std::nullopt,
                         kToastSeconds);
            return;
        }
        platform::service<platform::Pasteboard>().write({platform::PasteboardItem::text(text)});
        m_toast.show(QStringLiteral("Texto copiado"), QStringLiteral("text.viewfinder"), std::nullopt,
                     kToastSeconds);
    });
}

// Adds covers through the open editor's model or straight into the document, then runs the same
// closing steps for both. Findings not yet known count as none.
void ItemCommands::hideSensitive(CaptureItem& item, EditorModel* openEditor) {
    const QList<SensitiveFinding> findings = item.sensitiveFindings().value_or(QList<SensitiveFinding>());
    qsizetype added = 0;
    if (openEditor) {
        // Text being typed is ended first, before the model gains the new redactions.
        if (EditorCanvas* canvas = openEditor->canvas())
            canvas->endTextEditing();
        added = openEditor->coverSensitiveData(findings);
    } else {
        // The existing annotations are passed in so that findings already covered give no second
        // redaction.
        const QList<Annotation> suggested =
            SensitiveDetector::suggestions(findings, item.document().annotations);
        added = suggested.size();
        if (added > 0)
            item.updateDocument([&](EditDocument& document) { document.annotations.append(suggested); });
    }
    // Nothing new was covered: no edit is reported, the clipboard is left alone and no toast
    // appears.
    if (added == 0)
        return;
    // The store is told of the edit before copyExport refreshes the export, so the copy is made
    // from the covered document.
    m_store.didEdit(item);
    copyExport(item);
    m_toast.show(
        QStringLiteral("%1 dado(s) ocultado(s) e cópia atualizada. Confira antes de enviar.").arg(added),
        QStringLiteral("eye.slash.fill"), std::nullopt, kHiddenToastSeconds);
}

std::shared_ptr<CaptureItem> ItemCommands::readImageFile(const QString& path) {
    // Not waiting on a FIFO or a device the user picked, nor taking in more than an image can be.
    std::optional<QByteArray> data = files().read(path, CaptureRecord::kMaxImageFileBytes);
    if (!data)
        return nullptr;
    // The buffer reads from `data` without owning it, so `data` has to live until the reader is
    // done.
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoded from the bytes in memory, so the format is found from the content and not from the
    // file's name.
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    // A file that states no resolution reads as Qt's screen default, which rounds to 1.
    return std::make_shared<CaptureItem>(image, pixelScaleOf(image), QFileInfo(path).fileName());
}

} // namespace orbel::vistrel
