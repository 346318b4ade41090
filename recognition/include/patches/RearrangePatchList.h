#pragma once

#include "foundation/PatchList.h"

/// Numbers the patches by their places alone, along the list's own tilt; a missing row or column keeps its number.
/// Sorts them by row and column, recomputes the list's counts and geometry, and clears every patch flag but kInvalid.
/// False for an empty list, a patch whose centre lies outside it, two patches in one place, or a degenerate area.
bool RearrangePatchList(ZR::PatchList& list);
