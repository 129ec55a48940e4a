#pragma once

#include <QString>

namespace orbel::vistrel {

// A file size the way the system's file-size formatter writes it, in decimal units and Brazilian
// digits: "850 bytes", "312 KB", "1,4 MB", "2,05 GB".
QString byteCountText(qint64 bytes);

} // namespace orbel::vistrel
