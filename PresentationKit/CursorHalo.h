#pragma once

#include "CursorFollower.h"

namespace orbel::presentation {

// The cursor spotlight: a soft yellow disc centred on the pointer (only its ring where no
// compositor shows translucency, so what lies under the pointer stays readable).
class CursorHalo {
public:
    static constexpr int kSize = 64;

    CursorHalo();
    CursorFollower& follower() { return m_follower; }

private:
    CursorFollower m_follower;
};

} // namespace orbel::presentation
