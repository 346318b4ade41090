#pragma once

// Numbered debug images that show where charts lie. `basePath` names a file of the whole image; when that cannot be
// read, nothing is written.

#include <string>

class ChartImageBase;
class ChartImageList;

/// The prefix of a debug file's name for the chart's layout, such as "stdChart_".
std::string TypeName(ChartImageBase* chart);

/// Saves an image with one chart outlined, named by its type, the suffix and a running number.
void DBG_CHART_RECT(std::string basePath, ChartImageBase* chart, std::string suffix);

/// Saves one image with all charts outlined.
void DBG_CHARTLIST_RECT(std::string basePath, ChartImageList* list, std::string name);

/// DBG_CHART_RECT() for each chart.
void DBG_CHARTLIST_RECT_AS_EACHFILE(std::string basePath, ChartImageList* list, std::string suffix);
