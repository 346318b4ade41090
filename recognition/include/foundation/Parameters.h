#pragma once

#include <cstdint>
#include <string>

// The tuning of the recognition, for the whole process and without a lock. Whole numbers are pixels unless noted.
// Pixel limits follow from the default millimetres, and do not change when those do.

// Scale.
extern double gl_dResolutionX, gl_dResolutionY;           ///< Pixels per millimetre.
extern double gl_dDpiScale, gl_dDpiScaleX, gl_dDpiScaleY; ///< Relative to 300 dots per inch.

// Patch size. NR is normal resolution, LR low resolution.
extern double gl_dPatchWidthMin_mm, gl_dPatchHeightMin_mm;
extern double gl_dNRPatchWidthMax_mm, gl_dNRPatchHeightMax_mm;
extern double gl_dLRPatchWidthMax_mm, gl_dLRPatchHeightMax_mm;
extern double gl_dPatchWidthTolerance_mm, gl_dPatchHeightTolerance_mm;
extern double gl_dMaxGapRatio;                              ///< Widest gap, as a fraction of the patch.
extern int gl_nbinRangePatchWidth, gl_nbinRangePatchHeight; ///< Histogram bins.
extern int gl_nbinSizePatchWidth, gl_nbinSizePatchHeight;
extern int gl_nPatchWidthMin, gl_nPatchHeightMin;
extern int gl_nNRPatchWidthMax, gl_nNRPatchHeightMax;
extern int gl_nLRPatchWidthMax, gl_nLRPatchHeightMax;
extern int gl_nNRPatchWidthHistMax, gl_nNRPatchHeightHistMax;
extern int gl_nLRPatchWidthHistMax, gl_nLRPatchHeightHistMax;
extern int gl_nGapWidthMax, gl_nGapHeightMax;
extern int gl_nMinPatchArea;
extern int gl_nThres_Width, gl_nThres_Height; ///< The tolerances in pixels.
extern int gl_nMaxLineNum;                    ///< Rows of the smallest patch on the longest sheet.

// The working maxima: 0 until `ZR::ResetWorkingMaxima` has run.
extern double gl_dPatchWidthMax_mm, gl_dPatchHeightMax_mm;
extern int gl_nPatchWidthMax, gl_nPatchHeightMax;
extern int gl_nPatchWidthHistMax, gl_nPatchHeightHistMax;

// Paper, shading and noise.
extern int gl_nAnglePaper; ///< Largest tilt, in degrees.
extern int gl_ngPaperShade;
extern int gl_ndShading1;           ///< Grey levels by which a noise pixel deviates.
extern double gl_dThresLineNoise;   ///< Share of noise pixels that makes a column noisy.
extern double gl_dShadingHeightMin; ///< Height of the strip searched for line noise, in millimetres.
extern double gl_dthres_White;      ///< White ratio of the binarisation.
extern int gl_nBackgroundWhite;     ///< Grey level.
extern int gl_nNormalDistributionStd;
extern double gl_dPaperRatio;      ///< Size of an area that is the paper's shade, relative to the paper.
extern double gl_dLabelingDensity; ///< Density of such an area.
extern int gl_nThresLineNoiseWidthMax;
extern int gl_nPaperMarginLeft, gl_nPaperMarginRight;
extern int gl_nPaperMarginTopDefault, gl_nPaperMarginBottomDefault;

// The margins of the paper in which the head cannot measure.
extern int gl_nPaperMarginM_Left, gl_nPaperMarginM_Right;
extern int gl_nPaperMarginM_Top, gl_nPaperMarginM_Bottom;

// Chart extraction.
extern double gl_dAext;       ///< Factor by which a neighbour must exceed a strip to limit its extension.
extern double gl_dStripRatio; ///< Long side to short side from which an area is a strip.
extern double gl_dThres_StripDivide1, gl_dThres_StripDivide2; ///< Fractions of a strip's largest projection.
extern int gl_nClipMarginX, gl_nClipMarginY;
extern double gl_dChartPixDensity; ///< Share of a chart's bounding box that is printed.
extern double gl_dThresDensityToDeleteSpikeNoise;
extern double gl_dNoiseReductionRange_mm;
extern std::uint8_t gl_nMinLabelingSeg;
extern int gl_nStripExtendXmax, gl_nStripExtendYmax;
extern int gl_nStripGapXmin, gl_nStripGapYmin;
extern int gl_nStripGapXmax, gl_nStripGapYmax;
extern int gl_nNeighborGapXMax, gl_nNeighborGapYMax;
extern int gl_nIsolateExtendXmax, gl_nIsolateExtendYmax;
extern int gl_nErodeNumX0a, gl_nDilateNumX0, gl_nErodeNumX0b; ///< Iterations, in the order applied.

// The positioning bar and the markers of a vAro chart.
extern int gl_ndIndexMonoTone;    ///< Grey levels within which a bar is of one colour.
extern double gl_dThres_MonoTone; ///< Share of its pixels that must be.
extern double gl_dThres_PosBarSkirtDetect;
extern double gl_dThres_PosMarkerDetect1, gl_dThres_PosMarkerDetect2, gl_dThres_PosMarkerDetect3;
extern double gl_dPosMarkerPeakRatioMin, gl_dPosMarkerPeakRatioMax; ///< Mean to peak of a marker's profile.
extern int gl_nMinPosBarSize, gl_nMaxPosBarSize;                    ///< Pixel counts.
extern int gl_nMinPosBarWidth, gl_nMaxPosBarWidth;                  ///< The long side.
extern int gl_nMinPosBarHeight, gl_nMaxPosBarHeight;                ///< The short side.
extern int gl_nMinDist2, gl_nMaxDist;
extern int gl_nMinTrailerEdge;
extern int gl_nvAroPatchWidthMin, gl_nvAroPatchHeightMin, gl_nvAroPatchHeightMax;
extern int gl_nBarCodeH1; ///< Nominal height of the barcode.
extern int gl_nMinPosMarkerWidth, gl_nMaxPosMarkerWidth;
extern int gl_nMinPosMarkerHeight, gl_nMaxPosMarkerHeight;
extern int gl_nbinSizePosMarkerWidth, gl_nbinSizePosMarkerHeight, gl_nbinSizePosMarkerInterval;

// The edge-line filter.
extern int gl_nLevel0, gl_nLevelWithGap, gl_nLevelWithoutGap; ///< Edge thresholds in grey levels.
extern int gl_nM1X, gl_nM1Y;                                  ///< Length of the averaging filter.
extern int gl_nN1X, gl_nN1Y;                                  ///< Length of the difference filter.
extern int gl_nErodeNumPatchX1, gl_nErodeNumPatchY1;
extern int gl_nErodeNumGapX1, gl_nErodeNumGapY1;

// Hough lines and patch lines.
extern double gl_dThetaRangeHor;   ///< Degrees searched on each side of the expected direction.
extern double gl_ddTheta;          ///< Degrees per theta bin.
extern double gl_ddRho;            ///< Pixels per rho bin.
extern double gl_dThres_Election1; ///< Weakest peak, as a fraction of the strongest.
extern double gl_dThetaLevel2;     ///< Degrees of difference that make a neighbour an outlier.
extern double gl_dThres_p0Num;     ///< Fraction of the votes that a bin needs beside a stronger one.
extern double gl_dEdgeLineRatio;   ///< Fraction of the mean edge count of a line.
extern double gl_dThresNotLinedPixsMain, gl_dThresNotLinedPixsSub; ///< Shares of edge pixels on no line.
extern double gl_dThresInvalidDiffAngle;                           ///< Degrees.
extern double gl_dThresInvalidLineRatio;                           ///< Share of the rail lines.
extern int gl_nMergeRhoPitch, gl_nMergeThetaPitch;                 ///< Bins.
extern double gl_dThres_SameEdgeWidth;                             ///< Pixels.

// Alignment with a reference chart. Angles are in degrees.
extern double gl_ThresPaperScaleVertical;
extern double gl_dRoughSearchAngle, gl_dRoughAngleStep, gl_dRoughReduceRatio;
extern double gl_dSearchAngle, gl_dAngleStep, gl_dReduceRatio;
extern double gl_dAdjustScaleFactor, gl_dScaleFactorStepRough, gl_dScaleFactorStep;
extern float gl_fTransformRatioLimitWidth, gl_fTransformRatioLimitHeight;
extern int gl_nDiffDensityCheckThres, gl_nDiffDensityCheckThresAve; ///< Grey levels.

// Measuring.
extern double gl_MeasurementSpotWidth_mm, gl_MeasurementSpotHeight_mm;
extern double gl_MeasurementApertureWidth_mm, gl_MeasurementApertureHeight_mm;
extern double gl_PatchPaddingH_mm, gl_PatchPaddingV_mm; ///< Kept free between the spot and a patch's edge.
extern double gl_MinSampleIntervalH_mm, gl_MinSampleIntervalV_mm;
extern double gl_MinMeasurementDistanceX_px; ///< Between two samples measured one after the other.
extern int gl_nSearchNum;                    ///< Largest shift searched between a local image and the scan.

// Exported for hosts that refer to them; recognition reads none of these.
extern std::uint8_t gl_nMaxNumOfChartArea;
extern double gl_dMaxInterpolatedLineRatio;
extern int gl_ndShading, gl_nLineNoiseShadingYMargin, gl_nbinSizeGray;
extern int gl_nMinAngle1, gl_nMaxAngle1, gl_ndAngle1;
extern double gl_ddAngle2, gl_dThres_AngleDetect, gl_dThres_EdgeDetect;
extern double gl_dThres_PosBarDetect, gl_dThres_PosMarkerDetect0;
extern double gl_dThetaRangeVer, gl_dThres_Election0, gl_dThres_Vote, gl_dThres_SameEdgeHeight;
extern int gl_nMeasLineOfMScore, gl_nRemoveMethod, gl_nNumPickUp;
extern int gl_nThres_BoundaryDetectX, gl_nThres_BoundaryDetectY;
extern int gl_nErodeNumY0a, gl_nDilateNumY0, gl_nErodeNumY0b;
extern int gl_nMinClearSpace2, gl_nvAroPatchWidthMax, gl_nMaxPosMarkerInterval;
extern int gl_nBarCodeH2, gl_nThres_BarCodeDetect, gl_nBarCodeStableLength;
extern int gl_ndYprj, gl_nN0;
extern std::string INIT_BASE_IMAGE;

/// The file that `ImportIniFile` reads, and its keys. A key stands on one line and its value on the next.
namespace IMPORT_INIFILE {

extern const std::string INI_FILE_PATHNAME;
extern const std::string INI_FILE_COMMENT;
extern const std::string PATCH_SIZE_MILIMETERS_HEGIHT_MIN;
extern const std::string PATCH_SIZE_MILIMETERS_HEGIHT_MAX;
extern const std::string PATCH_SIZE_MILIMETERS_WIDTH_MIN;
extern const std::string PATCH_SIZE_MILIMETERS_WIDTH_MAX;

} // namespace IMPORT_INIFILE

/// Reads the smallest and largest patch size in millimetres from that file; call it between recognitions.
/// Returns 1, or 0 when the file cannot be opened. The maxima last only until the next `ZR::ResetWorkingMaxima`.
int ImportIniFile();

namespace ZR {

/// Sets the working maxima to those of normal resolution, as every new extractor does.
void ResetWorkingMaxima();

} // namespace ZR
