#pragma once

class QLayout;

namespace orbel {

// Empties a layout that is being rebuilt. Its widgets disappear at once and are deleted once control
// returns to the event loop, since the click that asked for the rebuild may come from one of them.
void clearLayoutLater(QLayout& layout);

} // namespace orbel
