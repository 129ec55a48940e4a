#include "AppSettings.h"

#include "OrbelCore/AppContext.h"
#include "VistrelKit/Editor/DocumentJson.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {
// Stores `value` and tells whether it differs from what was there.
template <typename T> bool assign(T& field, const T& value) {
    const bool changed = !(field == value);
    field = value;
    return changed;
}
} // namespace

AppSettings::AppSettings(AppContext& context, QObject* parent)
    : QObject(parent), m_defaults(context.defaults(kToolId)) {
    registerDefaults();
    load();
}

void AppSettings::registerDefaults() {
    // Registered values live in memory only; an absent key reads them.
    m_defaults->registerDefaults({
        {"outputScale", rawValue(OutputScale::points)},
        {"maxLongEdge", qint64(0)},
        {"format", rawValue(ImageFormat::png)},
        {"jpegQuality", 0.85},
        {"editorSize", qint64(rawValue(StrokeSize::medium))},
        {"varalPersist", true},
        {"varalMaxItems", qint64(8)},
    });
}

void AppSettings::load() {
    const auto& d = *m_defaults;

    m_outputScale =
        d.string("outputScale") == rawValue(OutputScale::retina) ? OutputScale::retina : OutputScale::points;
    m_maxLongEdge = std::max<qint64>(d.integer("maxLongEdge"), 0);
    m_format = d.string("format") == rawValue(ImageFormat::jpeg) ? ImageFormat::jpeg : ImageFormat::png;

    // A value that is no number reads 0, and so the lowest quality; NaN counts as no number.
    const double quality = d.real("jpegQuality");
    m_jpegQuality = std::isnan(quality) ? 0.3 : std::clamp(quality, 0.3, 1.0);

    const auto frameData = d.data("defaultFrame");
    const auto frame = frameData ? json::decodeBytes<FrameStyle>(*frameData) : std::nullopt;
    m_defaultFrame = frame.value_or(FrameStyle());

    const auto colorData = d.data("editorColor");
    const auto color = colorData ? json::decodeBytes<RGBA>(*colorData) : std::nullopt;
    m_editorColor = color.value_or(RGBA::red);

    m_editorSize = enumFromRaw<StrokeSize>(d.integer("editorSize")).value_or(StrokeSize::medium);
    m_varalPersist = d.boolValue("varalPersist");
    m_varalMaxItems = std::clamp<qint64>(d.integer("varalMaxItems"), 1, 30);
}

void AppSettings::setOutputScale(OutputScale scale) {
    const bool changed = assign(m_outputScale, scale);
    m_defaults->set("outputScale", rawValue(scale));
    if (changed)
        emit outputScaleChanged();
}

void AppSettings::setMaxLongEdge(qint64 pixels) {
    const bool changed = assign(m_maxLongEdge, pixels);
    m_defaults->set("maxLongEdge", pixels);
    if (changed)
        emit maxLongEdgeChanged();
}

void AppSettings::setFormat(ImageFormat format) {
    const bool changed = assign(m_format, format);
    m_defaults->set("format", rawValue(format));
    if (changed)
        emit formatChanged();
}

void AppSettings::setJpegQuality(double quality) {
    const bool changed = assign(m_jpegQuality, quality);
    m_defaults->set("jpegQuality", quality);
    if (changed)
        emit jpegQualityChanged();
}

void AppSettings::setDefaultFrame(const FrameStyle& frame) {
    const bool changed = assign(m_defaultFrame, frame);
    // A frame that cannot be encoded leaves the stored one in place.
    if (const auto bytes = json::encodeCompact(frame))
        m_defaults->set("defaultFrame", *bytes);
    if (changed)
        emit defaultFrameChanged();
}

void AppSettings::setEditorColor(const RGBA& color) {
    const bool changed = assign(m_editorColor, color);
    if (const auto bytes = json::encodeCompact(color))
        m_defaults->set("editorColor", *bytes);
    if (changed)
        emit editorColorChanged();
}

void AppSettings::setEditorSize(StrokeSize size) {
    const bool changed = assign(m_editorSize, size);
    m_defaults->set("editorSize", qint64(rawValue(size)));
    if (changed)
        emit editorSizeChanged();
}

void AppSettings::setVaralPersist(bool persist) {
    const bool changed = assign(m_varalPersist, persist);
    m_defaults->set("varalPersist", persist);
    if (changed)
        emit varalPersistChanged();
}

void AppSettings::setVaralMaxItems(qint64 count) {
    const bool changed = assign(m_varalMaxItems, count);
    m_defaults->set("varalMaxItems", count);
    if (changed)
        emit varalMaxItemsChanged();
}

ExportOptions AppSettings::exportOptions() const {
    ExportOptions options;
    options.outputScale = m_outputScale;
    if (m_maxLongEdge >= 1)
        options.maxLongEdge = m_maxLongEdge;
    options.format = m_format;
    options.jpegQuality = m_jpegQuality;
    return options;
}

ExportOptions AppSettings::exportOptions(const EditDocument& document) const {
    ExportOptions options = exportOptions();
    if (document.outputScale)
        options.outputScale = *document.outputScale;
    return options;
}

} // namespace orbel::vistrel
