#pragma once

/// How many samples are measured in a patch: one at its centre, or a grid of them.
enum class ResolutionMode : int {
    Auto = 0, ///< A grid chosen from the patch size.
    Normal = 1,
    Grid2x2 = 2,
    Grid3x3 = 3,
    Grid4x4 = 4,
};

/// Whether the mode measures a grid of samples. Values outside the enumeration do not.
constexpr bool IsLowResolutionMode(ResolutionMode mode)
{
    return mode >= ResolutionMode::Auto && mode <= ResolutionMode::Grid4x4 && mode != ResolutionMode::Normal;
}
