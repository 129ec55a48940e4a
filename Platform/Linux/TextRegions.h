#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace orbel::platform::linuxbackend {

// A part of a page that may hold text, small enough to be read on its own.
struct TextRegion {
    QRect rect;     // in page pixels, top-left origin
    int lineHeight; // typical height of its lines of ink, in pixels
};

// The parts of `page` (8-bit grey) worth reading, in reading order.
// The page is cut only along rows and columns of one colour, so no cut passes through a letter,
// and areas with nothing but flat colour are left out. Regions taller than `bandHeight` are cut
// further into bands at rows of one colour, where there are any.
std::vector<TextRegion> findTextRegions(const QImage& page, int bandHeight);

} // namespace orbel::platform::linuxbackend
