#pragma once

#include <QString>

namespace orbel::ambrix {

// The symbol a file card shows for a file: a folder, or the kind of document its name's extension
// says it is (PDF, picture, sound, video, archive, text, source code, spreadsheet, presentation,
// word-processor document), else a plain document. The name decides, so a file that is gone
// keeps its look.
QString fileTypeSymbol(const QString& path, bool isDirectory);

} // namespace orbel::ambrix
