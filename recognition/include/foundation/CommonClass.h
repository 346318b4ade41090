#pragma once

// The records that all recognition steps pass to each other.
#include "foundation/ChartPaper.h"
#include "foundation/Patch.h"
#include "foundation/PatchList.h"
#include "foundation/Position.h"
#include "foundation/Rectangles.h"
