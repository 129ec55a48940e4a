#pragma once

#include <QRect>

#include <vector>

namespace orbel::platform::linuxbackend {

// What is left of `available` (the work area, which already leaves out the panels that reserve
// room) once the panels lying along an edge of `screen` are cut away too: a tray host such as
// trayer reserves nothing, yet windows at that edge would cover it. A panel touching the top or
// the bottom edge moves that edge, one as tall as the screen the side it touches; one touching
// no edge is a floating window and cuts nothing.
QRect besideEdgePanels(const QRect& screen, QRect available, const std::vector<QRect>& panels);

} // namespace orbel::platform::linuxbackend
