#pragma once

#include <QStringList>

namespace orbel {

// What a start does when the running instance took its links over the bus and never answered:
// the web links open in the fallback browser, as the instance opens them with the link router
// off, and the program ends. The other links are refused. Runs the main loop until every browser
// started or failed; 0 when every link opened.
int openLinksInFallbackAndEnd(const QStringList& links);

} // namespace orbel
