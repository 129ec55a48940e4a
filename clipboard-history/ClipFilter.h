#pragma once

#include "ClipItem.h"

#include "OrbelCore/RawEnum.h"

#include <QString>

namespace orbel::ambrix {

// The filter chips of the history panel, in the order Tab walks them.
enum class ClipFilter { all, text, link, image, file, pinned };

// What the filter's chip says.
QString filterTitle(ClipFilter filter);
// Whether the filter lists the entry; colours count as text.
bool filterKeeps(ClipFilter filter, const ClipItem& item);
// The next filter in chip order, or the previous one; both wrap around.
ClipFilter cycledFilter(ClipFilter filter, bool forward);

} // namespace orbel::ambrix

namespace orbel {
template <> struct EnumTable<ambrix::ClipFilter> {
    static constexpr std::array cases{
        std::pair{ambrix::ClipFilter::all, "all"},   std::pair{ambrix::ClipFilter::text, "text"},
        std::pair{ambrix::ClipFilter::link, "link"}, std::pair{ambrix::ClipFilter::image, "image"},
        std::pair{ambrix::ClipFilter::file, "file"}, std::pair{ambrix::ClipFilter::pinned, "pinned"},
    };
};
} // namespace orbel
