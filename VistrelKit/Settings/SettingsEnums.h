#pragma once

#include "OrbelCore/RawEnum.h"

namespace orbel::vistrel {

// What follows the selection of an area: annotate in place with the inline toolbar, deliver and
// open the editor window, or deliver at once with no editor.
enum class AfterSelection { toolbar, editor, immediate };

// Where the varal strip shows: on the primary screen, or on the one under the pointer when a
// capture arrives.
enum class VaralScreen { main, pointer };

// How much of a collapsed varal card shows at the screen edge.
enum class VaralPeek { small, medium, large };

// Recordings are written as video or as an animated GIF.
enum class RecordingFormat { mp4, gif };

} // namespace orbel::vistrel

namespace orbel {

template <> struct EnumTable<vistrel::AfterSelection> {
    using A = vistrel::AfterSelection;
    static constexpr std::array cases{std::pair{A::toolbar, "toolbar"}, std::pair{A::editor, "editor"},
                                      std::pair{A::immediate, "immediate"}};
};

template <> struct EnumTable<vistrel::VaralScreen> {
    using S = vistrel::VaralScreen;
    static constexpr std::array cases{std::pair{S::main, "main"}, std::pair{S::pointer, "pointer"}};
};

template <> struct EnumTable<vistrel::VaralPeek> {
    using P = vistrel::VaralPeek;
    static constexpr std::array cases{std::pair{P::small, "small"}, std::pair{P::medium, "medium"},
                                      std::pair{P::large, "large"}};
};

template <> struct EnumTable<vistrel::RecordingFormat> {
    using R = vistrel::RecordingFormat;
    static constexpr std::array cases{std::pair{R::mp4, "mp4"}, std::pair{R::gif, "gif"}};
};

} // namespace orbel
