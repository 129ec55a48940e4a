#pragma once

#include "Platform/Preferences.h"
#include "VistrelInfo.h"
#include "VistrelKit/Editor/DocumentEnums.h"
#include "VistrelKit/Editor/EditDocument.h"
#include "VistrelKit/Editor/ExportOptions.h"
#include "VistrelKit/Editor/FrameStyle.h"
#include "VistrelKit/Editor/RGBA.h"

#include <QObject>

#include <memory>

namespace orbel {
class AppContext;
}

namespace orbel::vistrel {

// The screenshot tool's settings, kept in its preferences suite. Values are read once, when the
// object is made (with registered defaults, clamps and fallbacks); from then on the object is the
// only source of the settings. Every assignment stores the value, writes it to the suite at once
// (also when it is unchanged) and emits the property's change signal only when it differs. No clamp
// applies on assignment: an out-of-range value is kept and written, and clamped at the next start.
// Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
public:
    // Reads the tool's suite (the standard suite when it cannot be opened). The program's one
    // instance is the context's: context.model<AppSettings>().
    explicit AppSettings(AppContext& context, QObject* parent = nullptr);

    const std::shared_ptr<platform::PreferenceSuite>& defaults() const { return m_defaults; }

    // Export density when a document has none of its own.
    OutputScale outputScale() const { return m_outputScale; }
    void setOutputScale(OutputScale scale);
    // Limit in pixels on the longer side of an export; 0 = no limit.
    qint64 maxLongEdge() const { return m_maxLongEdge; }
    void setMaxLongEdge(qint64 pixels);
    ImageFormat format() const { return m_format; }
    void setFormat(ImageFormat format);
    // Compression quality of JPEG exports, 0.3 to 1.0.
    double jpegQuality() const { return m_jpegQuality; }
    void setJpegQuality(double quality);

    // The frame given to new captures; the editor keeps it up to date when the user adjusts a frame.
    const FrameStyle& defaultFrame() const { return m_defaultFrame; }
    void setDefaultFrame(const FrameStyle& frame);
    // The colour and stroke size a new editor starts with; the editor stores the user's choice here.
    const RGBA& editorColor() const { return m_editorColor; }
    void setEditorColor(const RGBA& color);
    StrokeSize editorSize() const { return m_editorSize; }
    void setEditorSize(StrokeSize size);

    // Whether the varal's captures stay on disk across launches.
    bool varalPersist() const { return m_varalPersist; }
    void setVaralPersist(bool persist);
    // The most captures the varal keeps, 1 to 30 when read from the suite.
    qint64 varalMaxItems() const { return m_varalMaxItems; }
    void setVaralMaxItems(qint64 count);

    // The options of an export: the document's own output scale when it has one, else the setting.
    ExportOptions exportOptions() const;
    ExportOptions exportOptions(const EditDocument& document) const;

signals:
    void outputScaleChanged();
    void maxLongEdgeChanged();
    void formatChanged();
    void jpegQualityChanged();
    void defaultFrameChanged();
    void editorColorChanged();
    void editorSizeChanged();
    void varalPersistChanged();
    void varalMaxItemsChanged();

private:
    void registerDefaults();
    void load();

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    OutputScale m_outputScale = OutputScale::points;
    qint64 m_maxLongEdge = 0;
    ImageFormat m_format = ImageFormat::png;
    double m_jpegQuality = 0.85;
    FrameStyle m_defaultFrame;
    RGBA m_editorColor = RGBA::red;
    StrokeSize m_editorSize = StrokeSize::medium;
    bool m_varalPersist = true;
    qint64 m_varalMaxItems = 8;
};

} // namespace orbel::vistrel
