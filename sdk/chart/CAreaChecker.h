#pragma once

#include "foundation/PatchList.h"

#include <vector>

namespace kq5 {

/// Keeps the ragged borders of recognised grids from being measured.
class CAreaChecker {
public:
    /// Copies the lists, and trims each until its outermost rows and columns hold no invalid patch. The valid patches
    /// that this cuts off stay in their list, marked marginal and invalid. Returns 0.
    static int SetOutOfRange(std::vector<ZR::PatchList>* out, const std::vector<ZR::PatchList>& in);
};

} // namespace kq5
