#pragma once

// A search matches a template against an image with ExecTemplateMatching, may favour an expected position with
// WeightedToTMResult, and reads the best one with GetShift. Entry (x, y) of a result scores the template with its
// left-top corner at (x, y) of the image. Methods are cv::TemplateMatchModes.

#include "alignment/CrossCorrelator.h"
#include "foundation/Position.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>

/// The method of all the alignment's searches: cv::TM_CCORR.
inline constexpr int INT_CV_TM_SEL_ALGORITHM = 2;

namespace ZR {

/// An edge image in which several templates are searched, so that the work on the image is done once.
///
///     ZR::SearchImage search(scanEdges);
///     for (const cv::Mat& templ : candidates)
///         if (ExecTemplateMatching(search, templ, result)) ...
class SearchImage {
public:
    /// Shares the pixels, which must not change while this object is in use. The image may be a view.
    explicit SearchImage(const cv::Mat_<unsigned char>& image) : image_(image) {}

    cv::Size Size() const { return image_.size(); }

    /// cv::matchTemplate of the image as floats. cv::TM_CCORR takes up to 16 bytes a pixel, and keeps them.
    cv::Mat1f Match(const IndexedKernel& kernel, int method);
    /// The same in the caller's workspace; several threads may match at once once Prepare() has been called.
    cv::Mat1f Match(const IndexedKernel& kernel, int method, cv::Mat2d& workspace) const;
    /// Does the work on the image that Match() would do first.
    void Prepare(int method);

private:
    cv::Mat1b image_;
    std::optional<CrossCorrelator> correlator_;
};

} // namespace ZR

/// Correlates two edge images. Edges that fall into the empty areas which the template's lines enclose count against a
/// position, and a perfect match scores about 1. False, and `result` stays, when the image is smaller than the template
/// or the template is all 0. The last two arguments are not read.
bool ExecTemplateMatching(const cv::Mat_<unsigned char>& image, const cv::Mat_<unsigned char>& templ,
                          cv::Mat_<float>& result, int method, bool flag, std::string name);

/// The same, for one of several templates that are searched in one image.
bool ExecTemplateMatching(ZR::SearchImage& image, const cv::Mat_<unsigned char>& templ, cv::Mat_<float>& result,
                          int method = INT_CV_TM_SEL_ALGORITHM);
/// The same in a workspace of the caller's, on an image that has been prepared for the method.
bool ExecTemplateMatching(const ZR::SearchImage& image, const cv::Mat_<unsigned char>& templ, cv::Mat_<float>& result,
                          int method, cv::Mat2d& workspace);

/// Widens lines in place: each pixel of 0 takes `gain` times its value in a Gaussian blur. False unless 8-bit grey.
bool FattenLine(cv::Mat& image, int kernelSize, int gain);

/// Multiplies the entry at `guessed` - `offset` by `weight`, and those around it by a factor that falls to 1 at half
/// the distance. False, and nothing changes, when that entry lies outside the result.
bool WeightedToTMResult(cv::Mat_<float>& result, float weight, double distance, ZR::PositionT<int> guessed,
                        ZR::PositionT<int> offset);

/// The best match and its score, by whichever of the two detectors below suits the method. Changes the result.
void GetShift(cv::Point& position, double& value, cv::Mat_<float>& result, int method);

/// Finds the highest strict peak off the border. Higher entries are set to 0 on the way, which disqualifies their
/// neighbours too. Without such a peak it returns false and gives the global maximum.
bool DetectSaddlePointMax(cv::Mat_<float>& result, cv::Point& position, double& value);

/// The same for the lowest pit; lower entries are set to the largest float.
bool DetectSaddlePointMin(cv::Mat_<float>& result, cv::Point& position, double& value);

/// Whether the maximum is unique: no entry of at least `ratio` times it lies farther from it than `radius`.
/// The flag is not read.
bool CheckMaxValueOfTMResultMatrix(const cv::Mat_<float>& result, double radius, double ratio, bool flag);
