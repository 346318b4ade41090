/*
 * Writes a word of confidence flags to the open log in readable form, first as hex and then as one
 * line for each check in a table. Each table row pairs a label with the bits that mean error and
 * warning, so a new check needs only a new row.
 */
#include "foundation/AlgorithmLog.h"
#include "foundation/ConfidenceFlags.h"

namespace {

using namespace ZR::ConfidenceFlag;

// A mask of 0 means the check has no such severity, since ANDing with 0 can never match.
struct Check {
    const char* name;
    ConfidenceFlags error;
    ConfidenceFlags warning;
};

constexpr Check kChecks[] = {
    {"Area Count Mismatch", kAreaCountMismatchError, 0},
    {"Area Size Mismatch", kAreaSizeMismatchError, kAreaSizeMismatchWarning},
    {"Outside Area Mismatch", kOutsideAreaMismatchError, 0},
    {"Area Overlap", kAreaOverlapError, 0},
    {"Patch Count Mismatch", kPatchCountMismatchError, 0},
    {"Patch Width Deviation", kPatchWidthDeviationError, kPatchWidthDeviationWarning},
    {"Patch Height Deviation", kPatchHeightDeviationError, kPatchHeightDeviationWarning},
    {"Patch Width Mismatch", kPatchWidthMismatchError, kPatchWidthMismatchWarning},
    {"Patch Height Mismatch", kPatchHeightMismatchError, kPatchHeightMismatchWarning},
    {"TM Size Mismatch (|dx| >= 3%, |dy| >= 10%)", 0, kTmSizeMismatchWarning},
    {"TM Patch Density Mismatch", 0, kTmDensityMismatchWarning},
    {"TM Distortion", 0, kTmDistortionWarning},
    {"Outer white patch row(s)/col(s) deleted", 0, kOuterWhiteDeletedWarning},
    {"Some patches aren't solid color", 0, kNotSolidColorWarning},
};

} // namespace

void DumpConfidenceFlags(unsigned flags, bool all)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("ConfidenceFlags: 0x%08X\n", flags);
    for (const Check& check : kChecks) {
        const bool error = (flags & check.error) != 0;
        const bool warning = (flags & check.warning) != 0;
        // Error wins when both bits are set. Checks with neither bit appear as OK only when all is
        // true.
        if (error || warning || all)
            Log_printf("  %s: %s\n", check.name, error ? "Error" : warning ? "Warning" : "OK");
    }
}
