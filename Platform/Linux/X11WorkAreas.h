#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// The space a panel keeps along one edge of the whole X screen (_NET_WM_STRUT_PARTIAL): its
// thickness and the stretch of that edge it covers, in root coordinates.
struct Strut {
    enum class Edge { left, right, top, bottom };
    Edge edge = Edge::left;
    int thickness = 0;
    int start = 0;
    int end = 0;
};

// What of the screen's rectangle (root coordinates) panels leave free: every strut that reaches
// into the screen cuts it from its side. A strut never cuts more than the whole screen.
QRect workArea(const QRect& screen, const QSize& root, const std::vector<Strut>& struts);

// The struts of every managed window; none without an X display.
std::optional<std::vector<Strut>> readStruts(QSize& root);

} // namespace orbel::platform::linuxbackend
