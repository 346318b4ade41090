#pragma once

#include <opencv2/core/mat.hpp>

namespace sim {

/// The modules of a QR symbol, one 8-bit pixel each (0 dark, 255 light), 17 + 4 x version a side, without a quiet zone.
/// Finders, separators and timing lines follow ISO/IEC 18004; the data modules are seeded noise.
cv::Mat QrSymbol(int version = 2, unsigned seed = 0);

} // namespace sim
