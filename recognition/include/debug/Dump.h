#pragma once

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <iosfwd>
#include <vector>

class ChartImageBase;

/// Logs a rectangle between two texts, either of which may be null.
void Dump(const cv::Rect& r, const char* prefix, const char* suffix);

/// Writes a table with one row for each list, the totals, and then each list's own dump; whatever the state of the log.
void DumpPatchLists(const std::vector<ZR::PatchList>& lists, std::ostream& os);

/// Logs the centre of a chart, in pixels of the whole image.
void DBG_EXPORT_VHLINES(ChartImageBase* chart);
