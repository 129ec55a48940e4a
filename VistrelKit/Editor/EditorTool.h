#pragma once

#include "DocumentEnums.h"

#include <QChar>
#include <QString>

#include <optional>

namespace orbel::vistrel {

// The editor's tools, in the order of its tool rows.
enum class EditorTool { select, arrow, line, rectangle, ellipse, text, highlight, redact, counter, crop };

// What the tool rows show: the tool's name ("Seta") and its symbol name ("arrow.up.right").
QString title(EditorTool tool);
QString symbol(EditorTool tool);
// The lower-case letter that chooses the tool on the canvas.
QChar key(EditorTool tool);
// The kind of mark the tool draws; none for the selection and crop tools.
std::optional<AnnotationKind> annotationKind(EditorTool tool);
// Rectangle, ellipse and text: the kinds whose fill means something, and their tools.
bool supportsFill(AnnotationKind kind);
bool supportsFill(EditorTool tool);
// The tool whose key is `character` (compared as given); none for any other character.
std::optional<EditorTool> toolForKey(QChar character);

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::EditorTool> {
    using T = vistrel::EditorTool;
    static constexpr std::array cases{
        std::pair{T::select, "select"},       std::pair{T::arrow, "arrow"},
        std::pair{T::line, "line"},           std::pair{T::rectangle, "rectangle"},
        std::pair{T::ellipse, "ellipse"},     std::pair{T::text, "text"},
        std::pair{T::highlight, "highlight"}, std::pair{T::redact, "redact"},
        std::pair{T::counter, "counter"},     std::pair{T::crop, "crop"},
    };
};

} // namespace orbel
