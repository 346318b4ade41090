#pragma once

// The log, the exception handlers and the free helpers, for a host that wants them with one include.
#include "foundation/AlgorithmLog.h"
#include "foundation/AreaRotationDetection.h"
#include "foundation/ImageFuncs.h"
#include "foundation/PaperFuncs.h"
#include "foundation/RecordText.h"
#include "foundation/TempFile.h"
