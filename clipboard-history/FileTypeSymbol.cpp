/*
 * Maps a path to a symbol name through the MIME type of its extension, without opening the file.
 * The tests run in order and the first match wins, so moving one can change the result. Office
 * types are caught by fragments of their names, most others by inheritance or family, and what
 * matches nothing ends as a plain "doc".
 */
#include "FileTypeSymbol.h"

#include <QMimeDatabase>

#include <algorithm>

namespace orbel::ambrix {

namespace {

bool nameHasAny(const QMimeType& type, std::initializer_list<const char*> parts) {
    const QString name = type.name();
    return std::any_of(parts.begin(), parts.end(), [&name](const char* part) { return name.contains(part); });
}

bool inheritsAny(const QMimeType& type, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&type](const char* name) { return type.inherits(name); });
}

} // namespace

QString fileTypeSymbol(const QString& path, bool isDirectory) {
    if (isDirectory)
        return "folder";
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return "doc";
    // Office documents are zip archives underneath: they are named before archives are.
    if (nameHasAny(type, {"spreadsheet", "ms-excel"}) || type.inherits("text/csv"))
        return "doc.spreadsheet";
    if (nameHasAny(type, {"presentation", "ms-powerpoint"}))
        return "doc.presentation";
    if (nameHasAny(type, {"wordprocessing", "msword", "opendocument.text"}) ||
        type.inherits("application/rtf"))
        return "doc.richtext";
    if (type.inherits("application/pdf"))
        return "doc.pdf";
    // The part before the slash: "image/svg+xml" gives "image", so an SVG is a picture here and
    // never reaches the text tests below.
    const QString family = type.name().section('/', 0, 0);
    if (family == "image")
        return "doc.image";
    if (family == "audio")
        return "doc.audio";
    if (family == "video")
        return "doc.video";
    if (inheritsAny(type, {"application/zip", "application/x-tar", "application/gzip",
                           "application/x-7z-compressed", "application/vnd.rar", "application/x-xz",
                           "application/x-bzip2", "application/zstd"}))
        return "doc.zipper";
    if (type.name() == "text/plain" || type.inherits("text/markdown"))
        return "doc.text";
    if (type.inherits("text/plain"))
        return "doc.code";
    return "doc";
}

} // namespace orbel::ambrix
