#pragma once

namespace orbel::spaces {

// Whether the desktop lets us take keys and swipes before it acts on them.
bool accessibilityTrusted();
// The desktop's natural-scrolling setting ("com.apple.swipescrolldirection" of the global
// domain): off only when stored as a false number; missing or of another kind counts as on.
bool naturalScrolling();

} // namespace orbel::spaces
