#pragma once

// Lays a reference image of a chart over the scan, and carries the reference's patches onto it.
//
//     RefCisImageProcess alignment;
//     alignment.Initialize(scan, width, height, lists, {0, 0}, paperSize, AUTO_SCALING);
//     alignment.SetRefChartColorImage(reference, referenceWidth, referenceHeight);
//     if (alignment.Execution(false) == SUCCESS)
//         verdict = alignment.GetAlignedVecRefPatchListToCis(listsInScan, true);
//
// Positions are pixels at 300 dpi: in the reference image on the way in, and in the scan on the way out.

#include "alignment/RefPatchAreaMask.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

/// The scale that leaves it to the alignment to find one.
inline constexpr double AUTO_SCALING = 0;

/// The reference chart as the caller gave it.
struct ReferenceData {
    std::vector<ZR::PatchList> vecPatchLists_;
    std::vector<ZR::ImageRect> vecPatchAreaRects_;
    cv::Mat_<unsigned char> grayImage_;
    cv::Mat_<unsigned char> edgeImage_;
    cv::Size edgePixels_; ///< A grey reference's edge pixels on edges along x and along y; none counted for colour.
    int softenedEdgePixels_ = 0; ///< Those of a grey reference blurred by a pixel, on edges of both directions.
    ZR::tagChartPaper chartPaper_{.PaperRect{}, .PaperFrameRect{}, .RotCenter = ZR::kUnsetPosition<int>};
    double scaleFactor_ = 1; ///< A scale forced on the reference, or AUTO_SCALING.
    int chartType_ = kColorTemplate;
};

/// The scan and the paper found in it.
struct CisData {
    cv::Mat_<unsigned char> image_;
    ZR::tagChartPaper chartPaper_{.PaperRect{}, .PaperFrameRect{}, .RotCenter = ZR::kUnsetPosition<int>};
};

/// One alignment, on one thread. No exception leaves `Initialize`, the setters, `Execution` or the result operations.
class RefCisImageProcess {
public:
    RefCisImageProcess();

    /// Copies the scan (packed rows of 8-bit grey, or an image file) and the reference's geometry; false when the scan
    /// has no pixels. The corners are the reference paper's left-top and right-bottom ones.
    bool Initialize(const unsigned char* scan, unsigned width, unsigned height, const std::vector<ZR::PatchList>& lists,
                    const std::vector<ZR::ImageRect>& rects, ZR::PositionT<int> corner1, ZR::PositionT<int> corner2,
                    double scale);
    bool Initialize(const std::string& path, const std::vector<ZR::PatchList>& lists,
                    const std::vector<ZR::ImageRect>& rects, ZR::PositionT<int> corner1, ZR::PositionT<int> corner2,
                    double scale);

    /// With one patch-area rectangle round each list.
    bool Initialize(const unsigned char* scan, unsigned width, unsigned height, const std::vector<ZR::PatchList>& lists,
                    ZR::PositionT<int> corner1, ZR::PositionT<int> corner2, double scale);
    bool Initialize(const std::string& path, const std::vector<ZR::PatchList>& lists, ZR::PositionT<int> corner1,
                    ZR::PositionT<int> corner2, double scale);

    /// With rectangles alone. The lists stay as they are, and without any the verdict is THERE_IS_NO_DATA.
    bool Initialize(const unsigned char* scan, unsigned width, unsigned height, const std::vector<ZR::ImageRect>& rects,
                    ZR::PositionT<int> corner1, ZR::PositionT<int> corner2, double scale);
    bool Initialize(const std::string& path, const std::vector<ZR::ImageRect>& rects, ZR::PositionT<int> corner1,
                    ZR::PositionT<int> corner2, double scale);

    /// Copies a grey reference, whose edges must be soft as a scan's are. The buffer form needs `Initialize` first.
    bool SetRefChartGrayImage(const unsigned char* pixels, unsigned width, unsigned height);
    bool SetRefChartGrayImage(const std::string& path);

    /// Takes a colour reference with sharp edges, in packed rows of three bytes a pixel.
    bool SetRefChartColorImage(const unsigned char* pixels, unsigned width, unsigned height);

    /// Repairs the scan, finds its paper and aligns the reference. Returns what `RefPatchAreaMask::Exec` does, FAILURE
    /// without a scan, or an exception's code, with TM_MISMATCH in the place of EXCEPTION.
    int Execution(bool bPaperDirectionCheck);

    /// False for a grey reference that keeps no edge along x or none along y. Its match then has nothing to place the
    /// chart by across that axis, and settles wherever the scan's own edges pull it: a sharp picture of a pale ramp,
    /// whose steps are too faint and too sharp for the edge filter, may keep only a few edges of one direction.
    bool ReferenceEdgesRunAlongBothAxes() const;

    /// False for a grey reference that keeps fewer than a third of the edge pixels of the same picture blurred by a
    /// pixel: one drawn with perfectly sharp steps, where the edge filter finds no edge but at the few steps that
    /// happened to be anti-aliased. A scan is never that sharp, and the match would place the chart by those few.
    /// A picture blurred by a pixel, as a host is told to, keeps most of them.
    bool ReferenceIsSoftAsAScan() const;

    /// True for a grey reference. Its match is refined by template matching alone, which leaves the vertical scale at
    /// the rough search's step; a colour reference's homographies correct it.
    bool ReferenceIsGrey() const;

    /// True for a grey reference whose vertical scale is the largest or the smallest that the rough search tried
    /// (3 % either way): nothing refines it later, and the print's own may lie beyond.
    bool VerticalScaleAtSearchEnd() const;
    /// True for a grey reference whose rough search found its best match at the largest turn that it tried either
    /// way (3 degrees): its best match lay at the end of the search, and the print's own turn may lie elsewhere.
    bool TurnAtSearchEnd() const;
    /// True for a colour reference whose refinement placed the areas by edges that all lie within a seventh of their
    /// length along x (y), as where one patch is printed among paper-white ones: the scale along it and the turn of
    /// the rest about them are the rough search's, to its step, and the far patches lie off their print.
    bool AlongXOnTooShortARun() const;
    bool AlongYOnTooShortARun() const;

    // The results. Each returns a verdict: SUCCESS, or TM_SIZE_MISMATCH, TM_DISTORTION or TM_DENSITY_MISMATCH, the
    // first that applies. All four come with complete outputs; any other code is a failure. The density check
    // objects only to a patch that is far off, since a reference's greys may be a poor guess at how inks scan.

    /// The reference's patch lists in the scan.
    int GetAlignedVecRefPatchListToCis(std::vector<ZR::PatchList>& lists, bool densityCheck) const;

    /// TM_DENSITY_MISMATCH where the greys under the aligned lists disagree with the reference's, else SUCCESS: the
    /// density check alone, which the verdicts above leave out after a size mismatch.
    int CheckDensityOfPatchPos(const std::vector<ZR::PatchList>& aligned) const;

    /// Its patch-area rectangles in the scan.
    int GetAlignedVecRectPatchToCis(std::vector<ZR::ImageRect>& rects, bool densityCheck) const;

    /// The scan with nothing on it but the outlined patch areas, and its paper. It also replaces the stored scan,
    /// whose pixels it shares. FAILURE, with the outputs untouched, before an alignment.
    int GetMaskedCisImage(cv::Mat& image, ZR::tagChartPaper& paper, bool densityCheck);

    /// The same in a new buffer. Whatever the result but FAILURE, free it with `DeleteMaskedCisImage`.
    int GetMaskedCisImage(unsigned char*& buffer, int& width, int& height, int& step, ZR::tagChartPaper& paper,
                          bool densityCheck);

    /// Template matching in which only the template's pixels under the mask count.
    static bool matchTemplateWithMask(cv::InputArray image, cv::InputArray templ, cv::InputArray mask,
                                      cv::OutputArray result, int method);

    // The steps of `Execution` that prepare the scan. Both are false without one.

    /// Evens out the streaks, one pixel wide, that the sensor leaves.
    bool ModifyLineNoiseOfCis();

    /// Finds the paper's corners, centre and angle.
    bool CalcCisPaperRect();

    ReferenceData referenceData_;
    CisData cisData_;
    RefPatchAreaMask imageProcessor_;
    double clipMarginX_;      ///< Not used.
    double clipMarginY_;      ///< Not used.
    int densityThresholdAbs_; ///< A patch mismatches when it differs by more grey levels than this,
    int densityThresholdAve_; ///< and by more than this from the mean difference.

private:
    /// What all forms of `Initialize` do. Either of `lists` and `rects` may be null.
    bool TakeInput(const cv::Mat& scan, const std::vector<ZR::PatchList>* lists,
                   const std::vector<ZR::ImageRect>* rects, const ZR::tagChartPaper& paper, double scale);
    void MakeGrayEdgeImage();
    int Align(bool bPaperDirectionCheck);
    void SaveOverlay() const;
    int Judge(const std::vector<ZR::PatchList>& aligned, bool densityCheck) const;

    ZR::LogHolder log_;
};

/// A new object, or null when it cannot be made.
RefCisImageProcess* CreateRefCisImageProcess();

/// Free the object, or the buffer of `GetMaskedCisImage`, if there is one, and clear the pointer.
void DeleteRefCisImageProcess(RefCisImageProcess*& process);
void DeleteMaskedCisImage(unsigned char*& buffer);

/// A copy of 8-bit pixels whose rows lie `step` bytes apart (0: packed); empty for a null pointer or a size of 0.
cv::Mat_<unsigned char> MakeCvMat(const unsigned char* pixels, unsigned width, unsigned height, int step);

/// An upright paper from its left-top corner a to its right-bottom corner b.
ZR::tagChartPaper MakeChartPaper(ZR::PositionT<int> a, ZR::PositionT<int> b);

/// Scales the reference's paper, rectangles, patches and grey image by its `scaleFactor_`, but not its edge image.
void AdjustScale(ReferenceData& reference);
