/*
 * Answers questions about an editor tool from one constant table that holds its title, symbol,
 * shortcut letter and annotation kind. Lookups by tool index the table directly, while the lookup
 * by key scans it. Fill support is decided per annotation kind, and a tool takes the answer of its
 * kind.
 */
#include "EditorTool.h"

namespace orbel::vistrel {
namespace {

struct ToolRow {
    EditorTool tool;
    const char* title;
    const char* symbol;
    char key;
    std::optional<AnnotationKind> kind;
};

using K = AnnotationKind;
using T = EditorTool;

// clang-format off
constexpr ToolRow kToolRows[] = {
    {T::select,    "Mover e selecionar",                    "cursorarrow",    'v', std::nullopt},
    {T::arrow,     "Seta",                                  "arrow.up.right", 'a', K::arrow},
    {T::line,      "Linha",                                 "line.diagonal",  'l', K::line},
    {T::rectangle, "Retângulo",                             "rectangle",      'r', K::rectangle},
    {T::ellipse,   "Elipse",                                "circle",         'o', K::ellipse},
    {T::text,      "Texto",                                 "textformat",     't', K::text},
    {T::highlight, "Marca-texto",                           "highlighter",    'h', K::highlight},
    {T::redact,    "Ocultar (pixelar, desfocar ou tarja)",  "eye.slash",      'b', K::redact},
    {T::counter,   "Numeração de passos",                   "1.circle",       'n', K::counter},
    {T::crop,      "Recortar",                              "crop",           'c', std::nullopt},
};
// clang-format on

const ToolRow& row(EditorTool tool) {
    // The enum value is the row index, unchecked, so the rows must keep the enum's declaration
    // order: crop has value 9 and reads the tenth row.
    return kToolRows[static_cast<int>(tool)];
}

} // namespace

QString title(EditorTool tool) {
    return QString::fromUtf8(row(tool).title);
}

QString symbol(EditorTool tool) {
    return QString::fromUtf8(row(tool).symbol);
}

QChar key(EditorTool tool) {
    return QChar::fromLatin1(row(tool).key);
}

std::optional<AnnotationKind> annotationKind(EditorTool tool) {
    return row(tool).kind;
}

bool supportsFill(AnnotationKind kind) {
    return kind == AnnotationKind::rectangle || kind == AnnotationKind::ellipse ||
           kind == AnnotationKind::text;
}

bool supportsFill(EditorTool tool) {
    const auto kind = annotationKind(tool);
    // Select and crop have no kind, and the && stops before the empty optional is dereferenced.
    return kind && supportsFill(*kind);
}

std::optional<EditorTool> toolForKey(QChar character) {
    for (const ToolRow& each : kToolRows) {
        // Case matters: 'v' finds select, 'V' finds nothing. Two rows sharing a letter would leave
        // the later one unreachable.
        if (character == QChar::fromLatin1(each.key))
            return each.tool;
    }
    return std::nullopt;
}

} // namespace orbel::vistrel
