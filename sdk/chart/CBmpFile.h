#pragma once

namespace kq5 {

/// Writes 8-bit grey or 24-bit pixels to an image file. Returns 0, an errno value, or -1 for a failure without one.
int WriteBmpFile(const char* path, const unsigned char* pixels, unsigned width, unsigned height, bool color);

} // namespace kq5
