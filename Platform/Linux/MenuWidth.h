#pragma once

class QMenu;

namespace orbel::platform::linuxbackend {

// Cuts the texts of the menu's items, and of its submenus', at their end with "…" where the menu
// would be wider than `width`: a name of any length never makes a menu wider than that.
void boundMenuWidth(QMenu& menu, int width);

} // namespace orbel::platform::linuxbackend
