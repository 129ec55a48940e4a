#pragma once

#include <QImage>

namespace orbel::bench {

// A 2560×1440 desktop with a mail-like window: title bar, sidebar, a message list, a reading pane
// and a dark terminal, in the 11 to 24 px text of a 1x screen, with e-mail addresses, a CPF and
// IP addresses among it.
QImage desktopWithText();

} // namespace orbel::bench
