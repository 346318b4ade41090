#pragma once

#include "foundation/CommonClass.h"

#include <fstream>
#include <vector>

// Records as text, one value to a line, whatever the stream's locale. The caller checks the stream afterwards:
// reading stops at the first damaged value and leaves the stream failed.

void SaveImageRect(std::ofstream& os, const ZR::ImageRect& r);
void ReadImageRect(std::ifstream& is, ZR::ImageRect& r);

/// The frame rectangle is not stored.
void SaveChartPaper(std::ofstream& os, const ZR::tagChartPaper& paper);
void ReadChartPaper(std::ifstream& is, ZR::tagChartPaper& paper);

/// Reading appends to `rects`.
void SaveVecImageRect(std::ofstream& os, const std::vector<ZR::ImageRect>& rects);
void ReadVecImageRect(std::ifstream& is, std::vector<ZR::ImageRect>& rects);

/// Centre, corners, row, column and area are stored.
void SavePatch(std::ofstream& os, const ZR::Patch& patch);
void ReadPatch(std::ifstream& is, ZR::Patch& patch);

/// The patches, the numbers of rows and columns and the confidence are stored. Reading appends to the patches.
void SavePatchList(std::ofstream& os, const ZR::PatchList& list);
void ReadPatchList(std::ifstream& is, ZR::PatchList& list);

/// Reading leaves as many lists as the file holds, and reads into those that were already there.
void SaveVecPatchList(std::ofstream& os, const std::vector<ZR::PatchList>& lists);
void ReadVecPatchList(std::ifstream& is, std::vector<ZR::PatchList>& lists);
