#pragma once

#include <iosfwd>
#include <vector>

namespace ZR {

/// Writes as CSV how far the intervals between lines, at least one and all in millimetres, stray from their mean.
void WriteIntervalHistogram(std::ostream& csv, const std::vector<double>& intervals, double mean);

} // namespace ZR
