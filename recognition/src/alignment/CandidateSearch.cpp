#include "CandidateSearch.h"

#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"

#include <algorithm>

namespace ZR {

CandidateSearch::CandidateSearch(const RefPatchAreaMask& engine, const cv::Mat1b& image)
    : image_(image), paperIsKnown_(engine.nChartExtractedStatus_ == EXT_PAPER_SUCCESS), patchSize_(engine.minPatchSize_)
{
}

bool CandidateSearch::Try(const cv::Mat1b& candidate, PaperCorner corner)
{
    constexpr float kExpectedPlaceWeight = 1.1F;

    Match& match = matches_.emplace_back();
    match.valid = ExecTemplateMatching(image_, candidate, scores_);
    if (!match.valid)
        return false;
    // The patch size is not reduced with the images, so the coarser a search is, the wider it favours.
    if (paperIsKnown_)
        WeightedToTMResult(scores_, kExpectedPlaceWeight, patchSize_, corner.inImage, corner.inTemplate);
    GetShift(match.position, match.score, scores_, INT_CV_TM_SEL_ALGORITHM);
    return true;
}

std::optional<int> CandidateSearch::Best() const
{
    if (matches_.empty() || !std::ranges::all_of(matches_, &Match::valid))
        return std::nullopt;
    return static_cast<int>(std::ranges::max_element(matches_, {}, &Match::score) - matches_.begin());
}

int GridSize(double range, double step)
{
    return RoundToInt((range + range) / step + 1.0);
}

std::vector<double> GridAround(double middle, double range, double step)
{
    const int size = GridSize(range, step);
    std::vector<double> values;
    for (int i = 0; i < size; ++i)
        values.push_back((middle + range) - i * step);
    return values;
}

cv::Mat1b Resized(const cv::Mat1b& image, double factor, ResizeDirection direction)
{
    cv::Mat resized;
    ResizeImage(image, resized, factor, direction);
    return resized;
}

cv::Mat1b Turned(const cv::Mat1b& image, tagRotation rotation, unsigned char background)
{
    cv::Mat turned = image.clone();
    RotateImage(&turned, rotation.rotAngle, rotation.rotCenter, background);
    return turned;
}

PositionT<int> Turned(PositionT<int> point, tagRotation rotation)
{
    RotationPosition(&point, rotation.rotAngle, rotation.rotCenter);
    return point;
}

} // namespace ZR
