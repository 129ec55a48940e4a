/*
 * Gives each filter chip its Portuguese caption, tells whether an entry passes a chip, and steps
 * from one chip to its neighbour. Nothing here keeps state: the caller holds the current filter.
 */
#include "ClipFilter.h"

namespace orbel::ambrix {

QString filterTitle(ClipFilter filter) {
    switch (filter) {
    case ClipFilter::all:
        return "Tudo";
    case ClipFilter::text:
        return "Texto";
    case ClipFilter::link:
        return "Links";
    case ClipFilter::image:
        return "Imagens";
    case ClipFilter::file:
        return "Arquivos";
    case ClipFilter::pinned:
        return "Fixados";
    }
    // Reached only for a value outside the enum. With no default label above, a compiler's switch
    // warnings can point out a filter that was added but not handled.
    return QString();
}

bool filterKeeps(ClipFilter filter, const ClipItem& item) {
    switch (filter) {
    case ClipFilter::all:
        return true;
    case ClipFilter::text:
        return item.kind == ClipKind::text || item.kind == ClipKind::color;
    case ClipFilter::link:
        return item.kind == ClipKind::link;
    case ClipFilter::image:
        return item.kind == ClipKind::image;
    case ClipFilter::file:
        return item.kind == ClipKind::file;
    case ClipFilter::pinned:
        return item.pinned;
    }
    return false;
}

ClipFilter cycledFilter(ClipFilter filter, bool forward) {
    constexpr auto kFilters = allCases<ClipFilter>();
    constexpr int count = int(kFilters.size());
    const int i = int(std::find(kFilters.begin(), kFilters.end(), filter) - kFilters.begin());
    // Going back adds count - 1 instead of subtracting 1, so the index never turns negative: from
    // index 0 of six, (0 + 5) % 6 = 5, the last chip.
    return kFilters[(i + (forward ? 1 : count - 1)) % count];
}

} // namespace orbel::ambrix
