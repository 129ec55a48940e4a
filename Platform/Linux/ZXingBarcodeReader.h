#pragma once

#include "../Recognition.h"

namespace orbel::platform::linuxbackend {

// The barcodes and 2-D codes of every symbology ZXing reads, in ZXing's order; a code whose
// content is binary data has no payload string. Safe to call from any thread.
std::vector<BarcodeObservation> readBarcodes(const QImage& image);

} // namespace orbel::platform::linuxbackend
