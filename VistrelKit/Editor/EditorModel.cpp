/*
 * Edits one capture by copying its document, changing the copy and putting it back whole, which
 * lets every earlier state be kept for undo. Committed edits go through perform(); a gesture goes
 * through beginChange(), updateAnnotation() and endChange(), and both paths meet in pushUndo().
 * Undo and redo move documents between two stacks in stepTo() instead, since pushUndo() would
 * empty the redo list. Each of these paths also raises the layout revision and requests new export
 * figures after a short delay. The sensitive-data search may finish later, and its redactions are
 * then committed through perform() like other edits.
 */
#include "EditorModel.h"

#include "CaptureItem.h"
#include "DocumentGeometry.h"
#include "Exporter.h"
#include "SensitiveDetector.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPointer>

#include <chrono>
#include <cmath>

namespace orbel::vistrel {
namespace {

bool sameCrop(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || geometry::exactlyEqual(*a, *b);
}

} // namespace

EditorModel::EditorModel(std::shared_ptr<CaptureItem> item, AppSettings& settings, QObject* parent)
    : QObject(parent), m_item(std::move(item)), m_settings(settings),
      m_color(settings.get(setting::editorColor)), m_size(settings.get(setting::editorSize)) {
    scheduleInfoUpdate(0);
}

EditorModel::~EditorModel() = default;

// Tool and styles.

void EditorModel::setTool(EditorTool tool) {
    const EditorTool previous = m_tool;
    if (tool != previous) {
        // Stored before the signal and the callback, so both already see the new tool and get the
        // old one only as an argument.
        m_tool = tool;
        emit toolChanged();
        if (onToolChange)
            onToolChange(previous);
    }
    // Outside the test above, so choosing the redaction tool again still picks up the style of the
    // current selection.
    if (m_tool == EditorTool::redact) {
        if (const auto annotation = selected())
            store(m_redactStyle, annotation->redactStyle, &EditorModel::redactStyleChanged);
    }
}

void EditorModel::setColor(const RGBA& color) {
    const auto current = selected();
    // The selected annotation decides before the tool does: with a highlight selected, a new
    // colour goes to the highlight colour even while the arrow tool is active. That colour is kept
    // in the model only, not in the settings.
    const bool highlight =
        current ? current->kind == AnnotationKind::highlight : m_tool == EditorTool::highlight;
    if (highlight) {
        store(m_highlightColor, color, &EditorModel::highlightColorChanged);
    } else if (!current || current->kind != AnnotationKind::redact) {
        // With a redaction selected neither colour for new marks changes; only the annotation
        // itself is recoloured below.
        store(m_color, color, &EditorModel::colorChanged);
        m_settings.set(setting::editorColor, color);
    }
    changeSelected([&](Annotation& a) { a.color = color; }, [](const Annotation&) { return true; });
}

void EditorModel::setSize(StrokeSize size) {
    store(m_size, size, &EditorModel::sizeChanged);
    m_settings.set(setting::editorSize, size);
    changeSelected([&](Annotation& a) { a.size = size; }, [](const Annotation&) { return true; });
}

void EditorModel::setFilled(bool filled) {
    store(m_filled, filled, &EditorModel::filledChanged);
    // The new fill is remembered for later marks even when the selected kind cannot be filled; the
    // document then stays equal and no undo step is made.
    changeSelected([&](Annotation& a) { a.filled = filled; },
                   [](const Annotation& a) { return supportsFill(a.kind); });
}

void EditorModel::setRedactStyle(RedactStyle style) {
    store(m_redactStyle, style, &EditorModel::redactStyleChanged);
    changeSelected([&](Annotation& a) { a.redactStyle = style; },
                   [](const Annotation& a) { return a.kind == AnnotationKind::redact; });
}

RGBA EditorModel::activeColor() const {
    if (const auto annotation = selected())
        return annotation->color;
    return m_tool == EditorTool::highlight ? m_highlightColor : m_color;
}

// Selection.

void EditorModel::setSelectedID(const std::optional<QUuid>& id) {
    store(m_selectedID, id, &EditorModel::selectedIDChanged);
}

void EditorModel::select(const std::optional<QUuid>& id) {
    setSelectedID(id);
    // An id that matches no annotation stays selected but leaves the styles as they are. The
    // styles adopted below are not written to the settings and make no undo step, so merely
    // clicking through marks changes neither.
    const auto annotation = selected();
    if (!annotation)
        return;
    if (annotation->kind == AnnotationKind::highlight)
        store(m_highlightColor, annotation->color, &EditorModel::highlightColorChanged);
    else if (annotation->kind != AnnotationKind::redact)
        store(m_color, annotation->color, &EditorModel::colorChanged);
    store(m_size, annotation->size, &EditorModel::sizeChanged);
    if (supportsFill(annotation->kind))
        store(m_filled, annotation->filled, &EditorModel::filledChanged);
    else if (annotation->kind == AnnotationKind::redact)
        store(m_redactStyle, annotation->redactStyle, &EditorModel::redactStyleChanged);
}

// Gives a copy, which stays valid when the document is replaced. Nothing comes back when the
// selected id is no longer in the document.
std::optional<Annotation> EditorModel::selected() const {
    if (!m_selectedID)
        return std::nullopt;
    for (const Annotation& annotation : m_item->document().annotations) {
        if (annotation.id == *m_selectedID)
            return annotation;
    }
    return std::nullopt;
}

void EditorModel::setPendingCrop(const std::optional<QRectF>& crop) {
    // Compared here rather than through store(), whose == on rectangles is approximate and could
    // swallow a very small drag.
    if (sameCrop(crop, m_pendingCrop))
        return;
    m_pendingCrop = crop;
    emit pendingCropChanged();
}

void EditorModel::setBanner(const std::optional<QString>& banner) {
    store(m_banner, banner, &EditorModel::bannerChanged);
}

// Committed changes.

bool EditorModel::setFrame(const std::function<void(FrameStyle&)>& change) {
    const bool stepped = perform([&](EditDocument& document) { change(document.frame); });
    const FrameStyle& frame = m_item->document().frame;
    // Reads the frame back from the capture, so an enabled frame becomes the default look even
    // when the change left the document as it was.
    if (frame.enabled) {
        // The default keeps its own switch: opening a framed capture must not frame every new one.
        FrameStyle remembered = frame;
        remembered.enabled = m_settings.get(setting::defaultFrame).enabled;
        m_settings.set(setting::defaultFrame, remembered);
    }
    return stepped;
}

bool EditorModel::setOutputScale(OutputScale scale) {
    // Picking the scale the settings already hold clears the document's own one, so the capture
    // follows later changes of that setting.
    const std::optional<OutputScale> own =
        scale == m_settings.get(setting::outputScale) ? std::nullopt : std::optional(scale);
    return perform([&](EditDocument& document) { document.outputScale = own; });
}

bool EditorModel::applyCrop() {
    if (!m_pendingCrop)
        return false;
    const QRectF bounds(QPointF(0, 0), m_item->imageSize());
    const QRectF clipped = m_pendingCrop->intersected(bounds);
    const double s = m_item->pixelScale();
    // Edges move outwards to pixel borders. At 2 pixels per point, a left edge of 10.3 is pixel
    // 20.6, floored to 20, giving 10.0; a right edge of 50.3 is 100.6, raised to 101, giving 50.5.
    const QPointF minimum(std::floor(clipped.left() * s) / s, std::floor(clipped.top() * s) / s);
    const QPointF maximum(std::ceil(clipped.right() * s) / s, std::ceil(clipped.bottom() * s) / s);
    // Clipped a second time because rounding out can pass the edge of an image whose size is not a
    // whole number of pixels.
    const QRectF rounded = QRectF(minimum, maximum).intersected(bounds);
    // Cleared before the size check, so a crop too small to apply disappears from the canvas as
    // well.
    setPendingCrop(std::nullopt);
    if (rounded.width() < 4 || rounded.height() < 4)
        return false;
    // Within half a point of the image in both directions counts as the whole image: 999.6 of 1000
    // points wide stores no crop.
    const bool wholeImage = std::abs(rounded.width() - bounds.width()) < 0.5 &&
                            std::abs(rounded.height() - bounds.height()) < 0.5;
    const std::optional<QRectF> crop = wholeImage ? std::nullopt : std::optional(rounded);
    return perform([&](EditDocument& document) { document.crop = crop; });
}

bool EditorModel::resetCrop() {
    setPendingCrop(std::nullopt);
    return perform([](EditDocument& document) { document.crop.reset(); });
}

bool EditorModel::deleteSelected() {
    if (!m_selectedID)
        return false;
    const QUuid id = *m_selectedID;
    const bool stepped = perform([&](EditDocument& document) {
        document.annotations.removeIf([&](const Annotation& a) { return a.id == id; });
    });
    // Cleared after the removal, and also when no annotation had the id, so no stale selection is
    // left.
    setSelectedID(std::nullopt);
    return stepped;
}

bool EditorModel::perform(const DocumentChange& change) {
    EditDocument old = m_item->document();
    EditDocument changed = old;
    change(changed);
    // An edit without effect must stop here, since pushUndo() would throw away the redo list for
    // nothing.
    if (changed == old)
        return false;
    // The capture gets the new document before the history and layout signals go out, so their
    // handlers read the changed state.
    m_item->setDocument(changed);
    pushUndo(std::move(old));
    bumpLayoutRevision();
    scheduleInfoUpdate(kInfoDelay);
    return true;
}

bool EditorModel::changeSelected(const AnnotationChange& change,
                                 const std::function<bool(const Annotation&)>& applies) {
    if (!m_selectedID)
        return false;
    const QUuid id = *m_selectedID;
    return perform([&](EditDocument& document) {
        for (Annotation& annotation : document.annotations) {
            if (annotation.id == id) {
                // When the change does not apply, the copy stays equal to the original and
                // perform() reports false without a step.
                if (applies(annotation))
                    change(annotation);
                return;
            }
        }
    });
}

// Live changes.

void EditorModel::updateAnnotation(const QUuid& id, const AnnotationChange& change) {
    // Nothing is added to the history here: the step comes from endChange(), which compares with
    // the checkpoint. An unknown id leaves the capture untouched.
    EditDocument document = m_item->document();
    for (Annotation& annotation : document.annotations) {
        if (annotation.id == id) {
            change(annotation);
            m_item->setDocument(document);
            return;
        }
    }
}

void EditorModel::beginChange() {
    // A nested call keeps the earlier checkpoint, so the step reaches back to the start of the
    // whole gesture.
    if (!m_checkpoint)
        m_checkpoint = m_item->document();
}

void EditorModel::endChange() {
    if (!m_checkpoint)
        return;
    EditDocument checkpoint = std::move(*m_checkpoint);
    // Moving out of an optional does not empty it, so it is reset by hand. This happens before any
    // signal, so a handler may open a new bracket.
    m_checkpoint.reset();
    // A mark dragged away and back to where it was leaves no step and keeps the redo list.
    if (checkpoint == m_item->document())
        return;
    pushUndo(std::move(checkpoint));
    bumpLayoutRevision();
    scheduleInfoUpdate(kInfoDelay);
}

// History.

void EditorModel::pushUndo(EditDocument old) {
    // Makes room before appending: with 200 steps stored, the oldest is dropped and the list stays
    // at 200.
    if (m_undoStack.size() >= kHistoryLimit)
        m_undoStack.removeFirst();
    m_undoStack.append(std::move(old));
    m_redoStack.clear();
    bumpHistoryRevision();
}

void EditorModel::undo() {
    stepTo(m_undoStack, m_redoStack);
}

void EditorModel::redo() {
    stepTo(m_redoStack, m_undoStack);
}

// Moves one saved document from `from` into the capture, keeping the current one in `to`. The two
// lists together stay within the limit, since a step only moves a document between them.
void EditorModel::stepTo(QList<EditDocument>& from, QList<EditDocument>& to) {
    if (from.isEmpty())
        return;
    // Both lists are used as stacks with the newest document last, so repeated steps walk back in
    // the order the edits were made.
    EditDocument saved = from.takeLast();
    to.append(m_item->document());
    m_item->setDocument(saved);
    // Must follow setDocument(), because selected() searches the current document. Undoing the
    // addition of the selected mark, for example, clears the selection.
    dropSelectionIfGone();
    bumpHistoryRevision();
    bumpLayoutRevision();
    scheduleInfoUpdate(kInfoDelay);
}

void EditorModel::dropSelectionIfGone() {
    if (m_selectedID && !selected())
        setSelectedID(std::nullopt);
}

// Sensitive data.

void EditorModel::hideSensitiveData() {
    ++m_runningAnalyses;
    if (m_runningAnalyses == 1)
        emit isAnalyzingChanged();
    // Known findings finish at once: the count goes up and straight down again, so with no other
    // search running isAnalyzingChanged is raised twice.
    if (const auto& known = m_item->sensitiveFindings()) {
        finishAnalysis(*known);
        return;
    }
    // The callback owns neither the model nor the capture, so a running search keeps neither
    // alive. If only the capture remains, it still receives the findings and a later editor can
    // reuse them.
    QPointer<EditorModel> self(this);
    std::weak_ptr<CaptureItem> weakItem = m_item;
    SensitiveDetector::analyze(m_item->image(), m_item->pixelScale(),
                               [self, weakItem](QList<SensitiveFinding> findings) {
                                   if (self) {
                                       self->m_item->setSensitiveFindings(findings);
                                       self->finishAnalysis(findings);
                                   } else if (const auto item = weakItem.lock()) {
                                       item->setSensitiveFindings(findings);
                                   }
                               });
}

void EditorModel::finishAnalysis(const QList<SensitiveFinding>& findings) {
    --m_runningAnalyses;
    if (m_runningAnalyses == 0)
        emit isAnalyzingChanged();
    const int added = coverSensitiveData(findings);
    if (added > 0) {
        // The number counts the redactions added just now, while the summary is given the full
        // list of findings.
        setBanner(QString::number(added) + QStringLiteral(" área(s) ocultada(s): ") +
                  SensitiveDetector::summary(findings) +
                  QStringLiteral(". Confira se faltou algo antes de enviar."));
    } else if (findings.isEmpty()) {
        setBanner(
            QStringLiteral("Nenhum dado sensível encontrado. A detecção não é perfeita: confira a imagem."));
    } else {
        setBanner(QStringLiteral("Os dados encontrados já estão ocultos."));
    }
}

int EditorModel::coverSensitiveData(const QList<SensitiveFinding>& findings) {
    // The current annotations go in too, so that findings already covered bring no new suggestion
    // and a repeated run adds nothing.
    const QList<Annotation> suggestions =
        SensitiveDetector::suggestions(findings, m_item->document().annotations);
    if (suggestions.isEmpty())
        return 0;
    perform([&](EditDocument& document) { document.annotations.append(suggestions); });
    return static_cast<int>(suggestions.size());
}

// Export figures.

void EditorModel::scheduleInfoUpdate(double delay) {
    QPointer<EditorModel> self(this);
    // The pending work is held in m_infoWork, where a new request takes the place of the earlier
    // one. The QPointer turns null with the model, so work that runs late does nothing.
    m_infoWork = platform::service<platform::Scheduler>().after(platform::Duration(delay), [self] {
        if (self)
            self->updateExportInfo();
    });
}

void EditorModel::updateExportInfo() {
    // The figures come from running the exporter with the options the settings give for this
    // document. A failed export clears them, so outdated figures do not linger.
    const auto result = Exporter::exportItem(*m_item, m_settings.exportOptions(m_item->document()));
    const std::optional<ExportInfo> info = result ? std::optional(result->info) : std::nullopt;
    store(m_exportInfo, info, &EditorModel::exportInfoChanged);
}

// Observed stores.

void EditorModel::bumpLayoutRevision() {
    // Raised before the signal so that handlers read the new number. It grows on undo too, and so
    // never returns to an earlier value along with the document.
    ++m_layoutRevision;
    emit layoutRevisionChanged();
}

void EditorModel::bumpHistoryRevision() {
    ++m_historyRevision;
    emit historyRevisionChanged();
}

} // namespace orbel::vistrel
