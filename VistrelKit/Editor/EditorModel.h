#pragma once

#include "EditDocument.h"
#include "EditorTool.h"
#include "ExportOptions.h"
#include "RGBA.h"
#include "SensitiveFinding.h"

#include "Platform/Handle.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;
class EditorCanvas;

// The editing state of one capture, shared by the editor window, the canvas that shows the capture
// and the in-place editing of the capture overlay: the tool and drawing styles, the selection, the
// crop being drawn, the undo history of the capture's document, the figures of the file an export
// would make and the state of the sensitive-data search. The document itself stays the capture's.
//
// The document changes in two ways only: committed changes, each one undo step when it really
// changes the document, and live changes inside a beginChange()/endChange() bracket, which make
// one step together. Every observed property stores an equal value silently and signals a
// different one. Main thread only.
class EditorModel : public QObject {
    Q_OBJECT
public:
    using DocumentChange = std::function<void(EditDocument&)>;
    using AnnotationChange = std::function<void(Annotation&)>;

    // The most documents the undo and redo lists hold together.
    static constexpr int kHistoryLimit = 200;
    // Quiet time after the last change before the export figures are worked out again, in seconds.
    static constexpr double kInfoDelay = 0.25;

    // Colour and size come from the settings; the first export figures follow at once.
    EditorModel(std::shared_ptr<CaptureItem> item, AppSettings& settings, QObject* parent = nullptr);
    ~EditorModel() override;

    CaptureItem& item() const { return *m_item; }
    const std::shared_ptr<CaptureItem>& sharedItem() const { return m_item; }
    AppSettings& settings() const { return m_settings; }

    // Tool and styles.
    EditorTool tool() const { return m_tool; }
    // Calls onToolChange when the tool differs; choosing the redaction tool adopts the selected
    // annotation's redaction style.
    void setTool(EditorTool tool);
    const RGBA& color() const { return m_color; }
    const RGBA& highlightColor() const { return m_highlightColor; }
    StrokeSize size() const { return m_size; }
    bool filled() const { return m_filled; }
    RedactStyle redactStyle() const { return m_redactStyle; }

    // Each stores the style for new marks and restyles the selected annotation as one step.
    void setColor(const RGBA& color);
    void setSize(StrokeSize size);
    void setFilled(bool filled);
    void setRedactStyle(RedactStyle style);

    // The selected annotation's colour; else the highlight colour with the highlight tool; else `color`.
    RGBA activeColor() const;

    // Selection.
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    // The selection alone, no style adopted.
    void setSelectedID(const std::optional<QUuid>& id);
    // Selects and adopts the selected annotation's styles into the styles for new marks.
    void select(const std::optional<QUuid>& id);
    // The first annotation with the selected id.
    std::optional<Annotation> selected() const;

    // The crop rectangle being drawn with the crop tool, in image points; not part of the document.
    const std::optional<QRectF>& pendingCrop() const { return m_pendingCrop; }
    void setPendingCrop(const std::optional<QRectF>& crop);

    // The message over the canvas.
    const std::optional<QString>& banner() const { return m_banner; }
    void setBanner(const std::optional<QString>& banner);

    // Pixel size, byte count and format of the file an export of the document would make.
    const std::optional<ExportInfo>& exportInfo() const { return m_exportInfo; }
    bool isAnalyzing() const { return m_runningAnalyses > 0; }

    // Raised after every committed change, every gesture's step, undo and redo.
    qint64 layoutRevision() const { return m_layoutRevision; }
    // Raised whenever the undo or redo list changes.
    qint64 historyRevision() const { return m_historyRevision; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    int undoCount() const { return static_cast<int>(m_undoStack.size()); }
    int redoCount() const { return static_cast<int>(m_redoStack.size()); }

    // Run with the previous tool after the tool changed; installed by the canvas.
    std::function<void(EditorTool previous)> onToolChange;

    // The canvas that shows the model; it registers itself and leaves when it goes.
    EditorCanvas* canvas() const { return m_canvas; }
    void setCanvas(EditorCanvas* canvas) { m_canvas = canvas; }

    // Committed changes: one undo step each when the document changes; true when it did.
    bool perform(const DocumentChange& change);
    // Changes the document's frame, then copies an enabled frame's looks into the default frame.
    bool setFrame(const std::function<void(FrameStyle&)>& change);
    // The document keeps a scale only when it differs from the settings'.
    bool setOutputScale(OutputScale scale);
    // Crops to the pending crop, rounded out to whole pixels and kept inside the image; a crop
    // under 4 points either way is ignored, one of the whole image removes the crop.
    bool applyCrop();
    bool resetCrop();
    bool deleteSelected();

    // Live changes, recorded by the surrounding bracket: the first annotation with the id.
    void updateAnnotation(const QUuid& id, const AnnotationChange& change);
    // Brackets a gesture; the outermost beginChange() keeps its copy of the document.
    void beginChange();
    // Records one step when the document differs from the one at beginChange().
    void endChange();

    void undo();
    void redo();

    // Finds the capture's sensitive data (once; later runs reuse the findings), covers what is
    // not covered yet as one step and says what it did in the banner.
    void hideSensitiveData();
    // Covers the findings no redaction covers yet with suggested redactions, all as one undo
    // step; the number added. For a sensitive-data hide asked for outside the editor, so that its
    // undo history stays true to the document. A host ends in-place typing first.
    int coverSensitiveData(const QList<SensitiveFinding>& findings);

    // Works out the export figures once `delay` seconds pass without another request.
    void scheduleInfoUpdate(double delay);

signals:
    void toolChanged();
    void colorChanged();
    void highlightColorChanged();
    void sizeChanged();
    void filledChanged();
    void redactStyleChanged();
    void selectedIDChanged();
    void pendingCropChanged();
    void exportInfoChanged();
    void bannerChanged();
    void isAnalyzingChanged();
    void layoutRevisionChanged();
    void historyRevisionChanged();

private:
    void pushUndo(EditDocument old);
    void stepTo(QList<EditDocument>& from, QList<EditDocument>& to);
    void documentStepped();
    void dropSelectionIfGone();
    void finishAnalysis(const QList<SensitiveFinding>& findings);
    void updateExportInfo();
    bool changeSelected(const AnnotationChange& change,
                        const std::function<bool(const Annotation&)>& applies);

    // Stores a different value and signals it; an equal one is stored silently.
    template <typename T> void store(T& field, const T& value, void (EditorModel::*changed)()) {
        if (value == field)
            return;
        field = value;
        emit(this->*changed)();
    }
    void bumpLayoutRevision();
    void bumpHistoryRevision();

    std::shared_ptr<CaptureItem> m_item;
    AppSettings& m_settings;
    EditorTool m_tool = EditorTool::arrow;
    RGBA m_color;
    RGBA m_highlightColor = RGBA::yellow;
    StrokeSize m_size = StrokeSize::medium;
    bool m_filled = false;
    RedactStyle m_redactStyle = RedactStyle::pixelate;
    std::optional<QUuid> m_selectedID;
    std::optional<QRectF> m_pendingCrop;
    std::optional<ExportInfo> m_exportInfo;
    std::optional<QString> m_banner;
    // Searches may overlap; the model is analysing while any of them runs.
    int m_runningAnalyses = 0;
    qint64 m_layoutRevision = 0;
    qint64 m_historyRevision = 0;
    EditorCanvas* m_canvas = nullptr;
    QList<EditDocument> m_undoStack;
    QList<EditDocument> m_redoStack;
    std::optional<EditDocument> m_checkpoint;
    platform::Handle m_infoWork;
};

} // namespace orbel::vistrel
