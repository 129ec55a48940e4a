#pragma once

namespace orbel::vistrel {

// Quick at first, gentle at the end; `t` runs from 0 to 1.
inline double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

} // namespace orbel::vistrel
