/*
 * Gives the recognition code one flat set of int constants, so that a caller can tell why an
 * operation failed. Being plain ints, they convert silently to bool and mix with other ints, with
 * no check by the compiler.
 */
#pragma once

// The outcomes of recognition operations, which return them as an int. Mind that success is 1, not 0.

inline constexpr int FAILURE = 0;
// Compare with this by name: `if (result)` also holds for AREA_NOT_FOUND (4) and EXCEPTION (-2),
// since only FAILURE is zero.
inline constexpr int SUCCESS = 1;
inline constexpr int AREA_NOT_FOUND = 4;
inline constexpr int INVALID_HOOK_AREA = 7;
inline constexpr int ANGLE_OUT_OF_RANGE = 9;
inline constexpr int CIS_IMAGE_NOT_SET = 10;
inline constexpr int CLIP_RANGE_NOT_SET = 11;
// ChartProcessorBase::DoChartRecProcess() takes the chart's type away on this outcome.
inline constexpr int DETECT_NO_DATA = 12;
inline constexpr int THERE_IS_NO_DATA = 14;
inline constexpr int DETECT_INVALID_SIZE = 15;
inline constexpr int THERE_IS_VARO_CHART = 16;
inline constexpr int THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP = 17;
inline constexpr int THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_ISOLATION = 18;
inline constexpr int PAPERLINE_IS_INVALID = 19;
inline constexpr int QRCODE_NOT_FOUND = 20;
inline constexpr int FILE_WRITE_ERROR = 22;
inline constexpr int INVALID_PARAMETER = 23;
inline constexpr int VARO_BAR_NOT_DETECTED = 25;
inline constexpr int INVALID_INPUT_IMAGE = 26;
inline constexpr int TEMPLATEMATCHING_PLURAL_FITTING_POS = 27;
inline constexpr int BUFFER_TOO_SMALL = 28;
inline constexpr int INVALID_AREA_GEOMETRY = 29;
inline constexpr int TM_SIZE_MISMATCH = 30;
inline constexpr int TM_DENSITY_MISMATCH = 31;
inline constexpr int CHART_MAY_BE_GRADATION = 32;
inline constexpr int TM_DISTORTION = 33;
inline constexpr int AREA_OVERLAP = 34;
inline constexpr int DETECT_ANGLE_FAILED = 35;
inline constexpr int TM_MISMATCH = 37;

// The codes from here on are negative, so `result < 0` picks out these four, but misses FAILURE
// and the positive codes above.
inline constexpr int EXCEPTION = -2;
inline constexpr int OUT_OF_MEMORY = -3;
inline constexpr int UNIMPLEMENTED = -4;
inline constexpr int NOT_SUPPORTED = -5;
