#pragma once

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

/// A turn about a pixel, in degrees; a positive one is counter-clockwise on the image.
struct tagRotation {
    double rotAngle = 0;
    ZR::PositionT<int> rotCenter{};
};

/// The values of `templateChartType`. Any other counts as colour.
enum TemplateChartType : int { kColorTemplate = 0, kGrayTemplate = 1 };

/// How well the paper found in the scan agrees with the reference's.
enum ChartExtractedStatus : int {
    kPaperSizeDiffers = 0,  ///< Neither side agrees.
    EXT_PAPER_SUCCESS = 1,  ///< Both do, and the left-top corner is in the scan: searches favour that place.
    kPaperPartlyAgrees = 2, ///< One side agrees, or both do but that corner is outside.
};

/// The alignment engine, good for one run. `Exec` finds where a reference chart lies in a scan. Its searches move
/// nothing: each records a correction, and the chain of these maps the reference paper onto the scan.
/// Images are 8-bit grey, and positions are pixels at 300 dpi.
class RefPatchAreaMask {
public:
    /// What one size or rotation search works on. A copy shares the pixels.
    struct tagInputTemplateMaching {
        int x = 0; ///< With `y`: where the unpadded scan's origin lies in the search image, at full scale.
        int y = 0;
        int width = 0; ///< With `height`: where the paper's origin lies in the template, before scaling and turning.
        int height = 0;
        double reduceRatio = 1; ///< The scale that the images have already been given.
        double angle = 0;       ///< The turn that the template has received, or round which a search tries others.
        ZR::PositionT<int> rotCenter{};
        cv::Mat_<unsigned char> searchImage;
        cv::Mat_<unsigned char> templateImage;
    };

    /// What `CalcTransMatrix` returns. Any other value counts as the full chain.
    enum TransType : int {
        kInitRotation = 0,   ///< Undoes `correctInitRot_`; no part of the full chain.
        kDirection = 1,      ///< The quarter turns, then their offset.
        kChartPlacement = 2, ///< The chart rotation, then the chart shift.
        kFullChain = 3,      ///< Direction, scale, chart shift, chart rotation, vertical scale, then the homography.
        kUniformScale = 4,
        kChartRotation = 5,
        kChartShift = 6,
        kVerticalScale = 7,
    };

    RefPatchAreaMask();

    /// Aligns a reference to the scan: roughly, then finely by matching (grey) or by a homography (colour).
    /// The reference's images hold its paper from their origin, and its rectangles and lists are on that paper; the
    /// lists' geometry is brought up to date. The scan's pixels are kept without a copy, and must not change while
    /// the results are read. Returns SUCCESS, TM_MISMATCH when the chart is not found,
    /// TEMPLATEMATCHING_PLURAL_FITTING_POS when it fits in several places, INVALID_PARAMETER without an edge image, or
    /// FAILURE. OpenCV's exceptions may pass.
    int Exec(const cv::Mat_<unsigned char>& cisImage, const cv::Mat_<unsigned char>* refChartImage,
             const cv::Mat_<unsigned char>* refEdgeImage, int templateChartType,
             const std::vector<ZR::ImageRect>& refPatchAreaRects, const ZR::tagChartPaper& cisPaper,
             const ZR::tagChartPaper& refPaper, bool bDirectionCheck, std::vector<ZR::PatchList>& refPatchLists);

    // The correction chain.

    /// The chain, or the part of it that a TransType names, as 3 x 3 doubles.
    cv::Mat CalcTransMatrix(int type) const;

    /// The full chain. Returns true.
    bool GetHomogeneousMatrix(cv::Mat& matrix) const;

    /// The chart shift with which the chain puts the paper's middle where a search found it. A search stretches, scales
    /// and turns the reference before it moves it by `found`, whereas the chain moves it first: `found` itself would be
    /// off by about its length times the sine of the angle.
    ZR::PositionT<int> ShiftForChain(ZR::PositionT<int> found) const;

    /// Map from the reference paper to the scan, in place, and return true. Corners are rounded, patch centres keep
    /// their fractions, and positions are truncated.
    bool TransformRectList(std::vector<ZR::ImageRect>& rects) const;
    bool TransformPatchList(std::vector<ZR::PatchList>& lists) const;
    bool TransformPositionList(std::vector<ZR::PositionT<int>>& positions) const;

    /// The scale times the vertical scale found.
    double CalcScaleConsideredAlreadyDetectedScaleY(double scale) const;

    /// Makes a new image: the scan in the aligned patch areas, noisy paper white around them, and 255 beside the
    /// aligned paper. False, and `out` stays, while the chain is the identity. `paper` is not used.
    bool GetMaskedCisImage(cv::Mat& out, ZR::tagChartPaper& paper) const;

    // Preparing the searches.

    /// Compares the two papers, for `nChartExtractedStatus_`.
    void SetStatusOfChartPaperExtraction();

    /// Copies a region of the reference paper's size from the image's origin; false for a null or smaller image.
    bool SetRefChartImage(const cv::Mat_<unsigned char>* image);

    /// Draws `refMaskImage_`. Returns true.
    bool RefChartImageProcess();

    /// Pads the scan, the reference and the mask, so that a turned reference keeps its corners and may overhang the
    /// scan. False when they are padded already.
    bool AddMarginToCisAndRefImages(int extraCis, int extraRef);

    /// Makes the three images views of their unpadded parts; false, and nothing changes, when one is too small.
    bool DeleteMarginToCisAndRefImages();

    // The searches.

    /// Tries a grid of vertical scales and angles on strongly reduced edge images. `rect` is the paper's place in the
    /// scan before it is turned. Returns SUCCESS, or TM_MISMATCH with the outputs untouched.
    int DoRoughAlignmentRefToCISByTemplateMatching(ZR::ImageRect& rect, double& angle, double& scaleY);

    /// Carries a match on the reduced, padded images back to the scan, and records it as chart rotation and shift.
    void GetOriginalScaleFromReduced(ZR::ImageRect& orgRect, ZR::PositionT<int>& orgShift,
                                     const ZR::PositionT<int>& reducedShift, double roughAngle, double reduce);

    /// Refines scale, angle and shift around the rough `rect`, with a reference that has its vertical scale already.
    /// Returns SUCCESS, TEMPLATEMATCHING_PLURAL_FITTING_POS (the corrections are stored too), or FAILURE.
    /// `rotAngle` is only logged.
    int DoAlignmentRefToCisByTemplateMatching(const ZR::ImageRect& rect, double rotAngle);

    /// Tries the scales from base + range down to base - range within a window, whose corners may be (-1, -1) for the
    /// image's own. `position` is in the whole search image. When a matching fails, `scale` becomes -1.
    bool SizeAlignRefToCisByTM(tagInputTemplateMaching input, cv::Point windowLeftTop, cv::Point windowRightBottom,
                               const double& base, const double& range, const double& step, double& scale,
                               cv::Point& position) const;

    /// Tries the angles around the input's on reduced images. The outputs are at the input's scale, and stay when a
    /// matching fails.
    bool RotAlignRefToCisByTM(tagInputTemplateMaching input, cv::Point& position, double& angle,
                              ZR::PositionT<int>& centre) const;

    /// Turns the reference, its mask and its paper by the 0, 90, 180 or 270 degrees that match best, and returns that
    /// angle; -1 when a matching fails.
    double PaperDirectionAlignment();

    /// Paints everything beside the paper with the mean grey of the image's first rows, and outlines the paper.
    static void PaintCisImageAsGrayToShadingArea(cv::Mat& image, ZR::tagChartPaper& paper);

    cv::Mat_<unsigned char> cisImageOrg_;   ///< The scan as it was given; shares the caller's pixels.
    cv::Mat_<unsigned char> cisImage_;      ///< The scan, and then its edge image.
    cv::Mat_<unsigned char> refChartImage_; ///< The reference paper, and then its edge image: the template.
    cv::Mat_<unsigned char> refEdgeImage_;  ///< Shares the caller's pixels.
    cv::Mat_<unsigned char> refMaskImage_;  ///< The reference paper, with 255 in its patch areas and 0 elsewhere.
    std::vector<ZR::ImageRect> refPatchAreaRects_;
    ZR::tagChartPaper cisPaperRect_{.PaperRect{}, .PaperFrameRect{}, .RotCenter = ZR::kUnsetPosition<int>};
    ZR::tagChartPaper refPaperRect_{.PaperRect{}, .PaperFrameRect{}, .RotCenter = ZR::kUnsetPosition<int>};
    int templateChartType_ = kColorTemplate;
    int addDotsCis_ = 0; ///< The margin now on every side of `cisImage_`.
    int addDotsRef_ = 0; ///< The margin now on every side of `refChartImage_` and `refMaskImage_`.
    int nChartExtractedStatus_ = kPaperSizeDiffers;
    double minPatchSize_; ///< The reference's shortest patch side: matches further apart are different matches.

    double correctScaleY_ = 1;
    double correctScale_ = 1;
    /// Whether `correctScaleY_` is the largest or the smallest vertical scale that the rough search tried: its best
    /// match lay at the end of the search, and the print's own scale may lie beyond it.
    bool scaleYAtSearchEnd_ = false;
    /// Whether the rough search's best match lay at the largest turn either way that it tried.
    bool angleAtSearchEnd_ = false;
    /// Whether a colour reference's homographies placed the areas by edges that all lie in too short a part of them
    /// along x (y) to fix the scale along it, and the turn, of the rest.
    bool xOnTooShortARun_ = false;
    bool yOnTooShortARun_ = false;
    tagRotation correctInitRot_; ///< No search sets it.
    tagRotation correctDirection_;
    tagRotation correctChartRot_;
    ZR::PositionT<int> correctDirectionOffset_{};
    ZR::PositionT<int> correctChartShift_{};
    cv::Mat homoMatrix_ = cv::Mat::eye(3, 3, CV_64FC1); ///< Acts in the scan, after all the other corrections.
    /// Where not empty, acts in place of `homoMatrix_` on patch lists: the affine refinement, where the homographies
    /// bent the areas. Rectangles and the masked scan keep `homoMatrix_`.
    cv::Mat listMatrix_;

private:
    bool PrepareReference(const cv::Mat_<unsigned char>* refChartImage, bool bDirectionCheck);
    /// Replaces the scan by its edges, less those of its rim, of positioning bars and of the paper's outline.
    void MakeCisEdgeImage();
    int RefineByMatching(const ZR::ImageRect& rect, double angle);
    int RefineByHomography();
    /// The move, in the scan, from where the chain puts the paper to where the rough search found it.
    cv::Mat MoveOntoRoughMatch() const;
    void TurnReference(int degrees);
};
