/*
 * Holds the tuning values of the recognition as global variables. Lengths given in millimetres
 * become pixels at compile time through the constants and rounding helpers at the top. The
 * variables can be changed at run time, but nothing is derived again then: a new gl_dResolutionX
 * leaves each pixel length as it was. The working maxima start at 0 and get their values from
 * ZR::ResetWorkingMaxima, which must run before they are used as limits.
 */
#include "foundation/Parameters.h"

#include "foundation/Numeric.h"

namespace {

// Everything is derived at compile time, so that the static initialisers of other files can read it.
constexpr double kX = ZR::kPixelsPerMm;
constexpr double kY = ZR::kPixelsPerMm;
constexpr double kDpiScale = 1.0;
constexpr double kPatchMin_mm = 4.7;
constexpr double kNRPatchMax_mm = 33.0;
constexpr double kLRPatchMax_mm = 66.0;
constexpr double kPatchTolerance_mm = 1.0;
constexpr double kMaxMarker_mm = 24.0;
constexpr double kThetaStep = 0.01;
constexpr double kRhoStep = 0.5 * kDpiScale;
constexpr double kRoughAngleStep = 0.3;

constexpr int Whole(double pixels)
{
    return ZR::TruncateToInt(pixels);
}

// Adding a half before truncation rounds lengths of 0 or more to the nearest pixel: 9.4 gives 9
// and 9.5 gives 10.
constexpr int Nearest(double pixels)
{
    return ZR::AddHalfAndTruncate(pixels);
}

// Adds 1 only when truncation lost a fraction: 9.2 gives 10, while 9.0 stays 9.
constexpr int Ceiling(double pixels)
{
    return Whole(pixels) + (Whole(pixels) < pixels ? 1 : 0);
}

// Bins are half a millimetre wide. The density must be at least 1 pixel per mm, as below that the
// size rounds to 0 and WholePatchBins would divide by it.
constexpr int PatchBinSize(double pixelsPerMm)
{
    return Nearest(0.5 * pixelsPerMm);
}

/// A length in pixels, rounded down to whole bins of the patch size histogram.
constexpr int WholePatchBins(double mm, double pixelsPerMm)
{
    const int pixels = Whole(mm * pixelsPerMm);
    // At 10 pixels per mm, 4.7 mm is 47 pixels and a bin is 5, so the remainder of 2 is dropped
    // and 45 is left.
    return pixels - pixels % PatchBinSize(pixelsPerMm);
}

constexpr int FirstErosion(double pixelsPerMm)
{
    return Nearest(2 * pixelsPerMm);
}

constexpr int LastErosion(double pixelsPerMm)
{
    return Nearest(0.75 * pixelsPerMm);
}

} // namespace

constinit double gl_dResolutionX = kX;
constinit double gl_dResolutionY = kY;
constinit double gl_dDpiScale = kDpiScale;
constinit double gl_dDpiScaleX = kDpiScale;
constinit double gl_dDpiScaleY = kDpiScale;

// The pixel limits below come from the same constants, so edit the constant rather than one of the
// variables to keep both in step.
constinit double gl_dPatchWidthMin_mm = kPatchMin_mm;
constinit double gl_dPatchHeightMin_mm = kPatchMin_mm;
constinit double gl_dNRPatchWidthMax_mm = kNRPatchMax_mm;
constinit double gl_dNRPatchHeightMax_mm = kNRPatchMax_mm;
constinit double gl_dLRPatchWidthMax_mm = kLRPatchMax_mm;
constinit double gl_dLRPatchHeightMax_mm = kLRPatchMax_mm;
constinit double gl_dPatchWidthTolerance_mm = kPatchTolerance_mm;
constinit double gl_dPatchHeightTolerance_mm = kPatchTolerance_mm;
constinit double gl_dMaxGapRatio = 0.2;
constinit int gl_nbinRangePatchWidth = 2;
constinit int gl_nbinRangePatchHeight = 2;
constinit int gl_nbinSizePatchWidth = PatchBinSize(kX);
constinit int gl_nbinSizePatchHeight = PatchBinSize(kY);
// Rounding down to whole bins puts the limits on bin edges of the patch size histogram, less than
// one bin below the exact length.
constinit int gl_nPatchWidthMin = WholePatchBins(kPatchMin_mm, kX);
constinit int gl_nPatchHeightMin = WholePatchBins(kPatchMin_mm, kY);
constinit int gl_nNRPatchWidthMax = WholePatchBins(kNRPatchMax_mm, kX);
constinit int gl_nNRPatchHeightMax = WholePatchBins(kNRPatchMax_mm, kY);
constinit int gl_nLRPatchWidthMax = WholePatchBins(kLRPatchMax_mm, kX);
constinit int gl_nLRPatchHeightMax = WholePatchBins(kLRPatchMax_mm, kY);
// 40 mm and 80 mm leave room in the histograms above the largest patches of 33 mm and 66 mm.
constinit int gl_nNRPatchWidthHistMax = Nearest(40 * kX);
constinit int gl_nNRPatchHeightHistMax = Nearest(40 * kY);
constinit int gl_nLRPatchWidthHistMax = Nearest(80 * kX);
constinit int gl_nLRPatchHeightHistMax = Nearest(80 * kY);
constinit int gl_nGapWidthMax = Nearest((kPatchMin_mm - 0.1) * kX);
constinit int gl_nGapHeightMax = Nearest((kPatchMin_mm - 0.1) * kY);
constinit int gl_nMinPatchArea = Whole(kX * 6 * 6 * kY);
constinit int gl_nThres_Width = Nearest(kPatchTolerance_mm * kX);
constinit int gl_nThres_Height = Nearest(kPatchTolerance_mm * kY);
// A count, so no density enters: 483 mm divided by 4.7 mm is 102.8, rounded to 103 lines of the
// smallest patches.
constinit int gl_nMaxLineNum = Nearest(483.0 / kPatchMin_mm);

// These six remain 0 until ZR::ResetWorkingMaxima fills them in.
constinit double gl_dPatchWidthMax_mm = 0;
constinit double gl_dPatchHeightMax_mm = 0;
constinit int gl_nPatchWidthMax = 0;
constinit int gl_nPatchHeightMax = 0;
constinit int gl_nPatchWidthHistMax = 0;
constinit int gl_nPatchHeightHistMax = 0;

constinit int gl_nAnglePaper = 10;
constinit int gl_ngPaperShade = 5;
constinit int gl_ndShading1 = 10;
constinit double gl_dThresLineNoise = 0.1;
constinit double gl_dShadingHeightMin = 2.0;
constinit double gl_dthres_White = 0.05;
constinit int gl_nBackgroundWhite = 220;
constinit int gl_nNormalDistributionStd = 5;
constinit double gl_dPaperRatio = 0.95;
constinit double gl_dLabelingDensity = 0.1;
constinit int gl_nThresLineNoiseWidthMax = Whole(0.5 * kX);
constinit int gl_nPaperMarginLeft = Nearest(4 * kX);
constinit int gl_nPaperMarginRight = Nearest(4 * kX);
constinit int gl_nPaperMarginTopDefault = Nearest(4 * kY);
constinit int gl_nPaperMarginBottomDefault = Nearest(4 * kY);

// CalcPaperMargin moves the paper's corners inward by these. With 0 at the top the upper corners
// move only along the top edge, while the lower ones also rise by 33 mm.
constinit int gl_nPaperMarginM_Left = Nearest(4 * kX);
constinit int gl_nPaperMarginM_Right = Nearest(4 * kX);
constinit int gl_nPaperMarginM_Top = 0;
constinit int gl_nPaperMarginM_Bottom = Nearest(33 * kY);

constinit double gl_dAext = 1.5;
constinit double gl_dStripRatio = 3.0;
constinit double gl_dThres_StripDivide1 = 0.1;
constinit double gl_dThres_StripDivide2 = 0.05;
constinit int gl_nClipMarginX = 5;
constinit int gl_nClipMarginY = 5;
constinit double gl_dChartPixDensity = 0.35;
constinit double gl_dThresDensityToDeleteSpikeNoise = 0.6;
constinit double gl_dNoiseReductionRange_mm = 0.4;
// An 8-bit type holds 0 to 255 at most, and a stream prints it as a character unless it is cast to
// int.
constinit std::uint8_t gl_nMinLabelingSeg = 5;
constinit int gl_nStripExtendXmax = Nearest(30 * kX);
constinit int gl_nStripExtendYmax = Nearest(30 * kY);
constinit int gl_nStripGapXmin = Nearest(0.7 * kY);
constinit int gl_nStripGapYmin = Nearest(0.7 * kY);
constinit int gl_nStripGapXmax = Nearest(2 * kY);
constinit int gl_nStripGapYmax = Nearest(2 * kY);
constinit int gl_nNeighborGapXMax = Whole(0.5 * kX);
constinit int gl_nNeighborGapYMax = Whole(0.5 * kY);
constinit int gl_nIsolateExtendXmax = Nearest(30 * kX);
constinit int gl_nIsolateExtendYmax = Nearest(30 * kY);
constinit int gl_nErodeNumX0a = FirstErosion(kX);
// The sum of the two erosion counts, each rounded on its own, so dilations and erosions stay equal
// in number when a helper changes.
constinit int gl_nDilateNumX0 = FirstErosion(kX) + LastErosion(kX);
constinit int gl_nErodeNumX0b = LastErosion(kX);

constinit int gl_ndIndexMonoTone = 20;
constinit double gl_dThres_MonoTone = 0.7;
constinit double gl_dThres_PosBarSkirtDetect = 0.05;
constinit double gl_dThres_PosMarkerDetect1 = 0.5;
constinit double gl_dThres_PosMarkerDetect2 = 0.75;
constinit double gl_dThres_PosMarkerDetect3 = 0.25;
constinit double gl_dPosMarkerPeakRatioMin = 0.15;
constinit double gl_dPosMarkerPeakRatioMax = 0.85;
// Least area of 15 mm by 5 mm with a fifth taken off, 60 square millimetres; the largest, 308 mm
// by 8 mm, gets a fifth added.
constinit int gl_nMinPosBarSize = Whole(15 * kX * 5 * kY * 0.8);
constinit int gl_nMaxPosBarSize = Whole(308 * kX * 8 * kY * 1.2);
// The widths have the same slack as the areas: 12 mm is 0.8 times 15 mm, and 369.6 mm is 1.2 times
// 308 mm.
constinit int gl_nMinPosBarWidth = Nearest(12 * kX);
constinit int gl_nMaxPosBarWidth = Nearest(369.6 * kX);
constinit int gl_nMinPosBarHeight = Nearest(4 * kY);
constinit int gl_nMaxPosBarHeight = Nearest(16 * kY);
constinit int gl_nMinDist2 = Nearest(kX);
constinit int gl_nMaxDist = Nearest(11 * kX);
constinit int gl_nMinTrailerEdge = Nearest(20 * kY);
constinit int gl_nvAroPatchWidthMin = Ceiling(6 * kX);
constinit int gl_nvAroPatchHeightMin = Ceiling(6 * kY);
constinit int gl_nvAroPatchHeightMax = Ceiling(20 * kY * 1.2);
constinit int gl_nBarCodeH1 = Nearest(13 * kY);
constinit int gl_nMinPosMarkerWidth = Nearest(3 * kX);
constinit int gl_nMaxPosMarkerWidth = Nearest(kMaxMarker_mm * kX);
constinit int gl_nMinPosMarkerHeight = Whole(2.5 * kY * 0.5 * 0.7);
constinit int gl_nMaxPosMarkerHeight = Nearest(kMaxMarker_mm * kY);
constinit int gl_nbinSizePosMarkerWidth = Nearest(0.2 * kY);
constinit int gl_nbinSizePosMarkerHeight = Nearest(0.2 * kY);
constinit int gl_nbinSizePosMarkerInterval = Nearest(0.2 * kY);

constinit int gl_nLevel0 = 20;
constinit int gl_nLevelWithGap = 10;
constinit int gl_nLevelWithoutGap = 3;
constinit int gl_nM1X = Whole(3 * kDpiScale);
constinit int gl_nM1Y = Whole(3 * kDpiScale);
// Halving, rounding up and doubling keeps the result even: 6 at a scale of 1.0, and 8 at 1.1,
// where 3.3 becomes 4.
constinit int gl_nN1X = 2 * Ceiling(kDpiScale * 6 * 0.5);
constinit int gl_nN1Y = 2 * Ceiling(kDpiScale * 6 * 0.5);
constinit int gl_nErodeNumPatchX1 = Nearest(0.5 * kX);
constinit int gl_nErodeNumPatchY1 = Nearest(0.5 * kY);
constinit int gl_nErodeNumGapX1 = Nearest(1.5 * kX);
constinit int gl_nErodeNumGapY1 = Nearest(1.5 * kY);

constinit double gl_dThetaRangeHor = 2.0;
constinit double gl_ddTheta = kThetaStep;
constinit double gl_ddRho = kRhoStep;
constinit double gl_dThres_Election1 = 0.1;
constinit double gl_dThetaLevel2 = 1.0;
constinit double gl_dThres_p0Num = 0.25;
constinit double gl_dEdgeLineRatio = 0.3;
constinit double gl_dThresNotLinedPixsMain = 0.85;
constinit double gl_dThresNotLinedPixsSub = 0.55;
constinit double gl_dThresInvalidDiffAngle = 0.2;
constinit double gl_dThresInvalidLineRatio = 0.3;
// Pitches count steps, not pixels: 0.25 mm at 10 pixels per mm is 2.5 pixels, or 5 steps of 0.5. A
// finer step raises the count and leaves the distance as it is.
constinit int gl_nMergeRhoPitch = Nearest(0.25 * ZR::kPixelsPerMm / kRhoStep);
constinit int gl_nMergeThetaPitch = Whole(0.5 / kThetaStep);
constinit double gl_dThres_SameEdgeWidth = 4 * kX;

constinit double gl_ThresPaperScaleVertical = 0.03;
constinit double gl_dRoughSearchAngle = 3.0;
constinit double gl_dRoughAngleStep = kRoughAngleStep;
constinit double gl_dRoughReduceRatio = 0.1;
// Bound to the rough step, so a coarser one widens this range too; 0.3 is 6 steps of
// gl_dAngleStep.
constinit double gl_dSearchAngle = kRoughAngleStep;
constinit double gl_dAngleStep = 0.05;
constinit double gl_dReduceRatio = 0.5;
constinit double gl_dAdjustScaleFactor = 0.005;
constinit double gl_dScaleFactorStepRough = 0.001;
constinit double gl_dScaleFactorStep = 0.0005;
constinit float gl_fTransformRatioLimitWidth = 0.03F;
constinit float gl_fTransformRatioLimitHeight = 0.1F;
constinit int gl_nDiffDensityCheckThres = 150;
constinit int gl_nDiffDensityCheckThresAve = 100;

constinit double gl_MeasurementSpotWidth_mm = 3.42;
constinit double gl_MeasurementSpotHeight_mm = 2.64;
constinit double gl_MeasurementApertureWidth_mm = 2.3;
constinit double gl_MeasurementApertureHeight_mm = 1.5;
constinit double gl_PatchPaddingH_mm = 1.29;
constinit double gl_PatchPaddingV_mm = 1.68;
constinit double gl_MinSampleIntervalH_mm = 0.5;
constinit double gl_MinSampleIntervalV_mm = 0.5;
// Given in pixels directly, so it does not follow a change of ZR::kPixelsPerMm.
constinit double gl_MinMeasurementDistanceX_px = 17.0;
constinit int gl_nSearchNum = Nearest(2 * kX);

constinit std::uint8_t gl_nMaxNumOfChartArea = 10;
constinit double gl_dMaxInterpolatedLineRatio = 0.85;
constinit int gl_ndShading = 10;
constinit int gl_nLineNoiseShadingYMargin = 10;
constinit int gl_nbinSizeGray = 1;
constinit int gl_nMinAngle1 = -6;
constinit int gl_nMaxAngle1 = 6;
constinit int gl_ndAngle1 = 2;
constinit double gl_ddAngle2 = 0.1;
constinit double gl_dThres_AngleDetect = 0.01;
constinit double gl_dThres_EdgeDetect = 0.1;
constinit double gl_dThres_PosBarDetect = 0.5;
constinit double gl_dThres_PosMarkerDetect0 = 0.3;
constinit double gl_dThetaRangeVer = 2.0;
constinit double gl_dThres_Election0 = 0.1;
constinit double gl_dThres_Vote = 0.9;
constinit double gl_dThres_SameEdgeHeight = 4 * kY;
constinit int gl_nMeasLineOfMScore = 26;
constinit int gl_nRemoveMethod = 2;
constinit int gl_nNumPickUp = Nearest(0.4 * kX);
constinit int gl_nThres_BoundaryDetectX = Whole(15 * kDpiScale);
constinit int gl_nThres_BoundaryDetectY = Whole(15 * kDpiScale);
constinit int gl_nErodeNumY0a = FirstErosion(kY);
constinit int gl_nDilateNumY0 = FirstErosion(kY) + LastErosion(kY);
constinit int gl_nErodeNumY0b = LastErosion(kY);
constinit int gl_nMinClearSpace2 = Nearest(4.8 * kY);
constinit int gl_nvAroPatchWidthMax = Ceiling(20 * kY * 1.2);
// Shares its 24 mm with the marker size limits, so a change of kMaxMarker_mm moves them together.
constinit int gl_nMaxPosMarkerInterval = Nearest(kMaxMarker_mm * kY);
constinit int gl_nBarCodeH2 = Nearest(20 * kY);
constinit int gl_nThres_BarCodeDetect = Nearest(10 * kX);
constinit int gl_nBarCodeStableLength = Whole(2 * kY);
constinit int gl_ndYprj = WholePatchBins(kPatchMin_mm, kY);
constinit int gl_nN0 = Whole(5 * kDpiScale);
// Not constinit, unlike the numbers, so static initialisers of other files cannot rely on it being
// ready.
std::string INIT_BASE_IMAGE = "rotatedimage.png";

// Copies the current NR variables, not the constants, so a changed NR limit takes effect here on
// the next call. The LR limits play no part.
void ZR::ResetWorkingMaxima()
{
    gl_dPatchWidthMax_mm = gl_dNRPatchWidthMax_mm;
    gl_dPatchHeightMax_mm = gl_dNRPatchHeightMax_mm;
    gl_nPatchWidthMax = gl_nNRPatchWidthMax;
    gl_nPatchHeightMax = gl_nNRPatchHeightMax;
    gl_nPatchWidthHistMax = gl_nNRPatchWidthHistMax;
    gl_nPatchHeightHistMax = gl_nNRPatchHeightHistMax;
}
