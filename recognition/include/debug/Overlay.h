#pragma once

// Draws recognised patches over an 8-bit colour image, in whose pixels their positions are given.

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

/// The bits of the drawing mode of DrawPatch() and DrawPatchList().
namespace ZR::DrawMode {
inline constexpr unsigned kCentres = 0x01;
inline constexpr unsigned kCorners = 0x02;          ///< Needs a rectangle colour and a thickness above 0.
inline constexpr unsigned kConfidenceColour = 0x04; ///< Centres take the colour of the list's confidence.
inline constexpr unsigned kSampleDots = 0x08;
inline constexpr unsigned kSampleSpots = 0x10;
inline constexpr unsigned kSampleApertures = 0x20;
inline constexpr unsigned kArea = 0x40;
inline constexpr unsigned kDoubts = 0x80; ///< The centres of doubtful patches become diamonds.
inline constexpr unsigned kAll = 0xFF;
} // namespace ZR::DrawMode

/// Draws a patch's corners and its centre, as the mode asks. The centre of an invalid patch is a ring.
void DrawPatch(cv::Mat& image, const ZR::Patch& patch, unsigned mode, cv::Scalar colour, const cv::Scalar* rectColour,
               int thickness);

/// Draws what the mode asks of a list. Samples show only for valid patches, and not at normal resolution.
void DrawPatchList(cv::Mat& image, const ZR::PatchList* list, unsigned mode, cv::Scalar colour,
                   const cv::Scalar* rectColour, int thickness);

/// Outline each patch.
void DrawPatchRects(cv::Mat& image, const std::vector<ZR::Patch>& patches, cv::Scalar colour, int thickness);
void DrawPatchRects(cv::Mat& image, const std::vector<ZR::Patch*>& patches, cv::Scalar colour, int thickness);

/// Mark each centre with a red disc on white, or a ring if the patch is invalid; `colour` has no effect.
/// `m` is an affine matrix that maps the centres into the image, or null.
void DrawPatchCenters(cv::Mat& image, const std::vector<ZR::Patch*>& patches, cv::Scalar colour, int radius);
void DrawPatchCenters(cv::Mat& image, const std::vector<ZR::Patch>& patches, cv::Scalar colour, int radius,
                      const cv::Mat* m);

/// Draws the paper (if given), its measurable area (with `margins`) and everything about the lists: over a copy of
/// `src` faded by `ratio`, or without `src` over what `dst` holds.
void CreateOverlayImage(cv::Mat& dst, const cv::Mat* src, const std::vector<ZR::PatchList>& lists, float ratio,
                        const ZR::ImageRect* paper, bool margins);

/// Makes `dst` a colour copy of a grey image, with the lists' patch centres and the paper (if given) on it.
void DrawOverlayOfPatchList(const cv::Mat& grey, cv::Mat& dst, const std::vector<ZR::PatchList>& lists,
                            const ZR::tagChartPaper* paper);
