#include "CandidateSearch.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace ZR {

CandidateSearch::CandidateSearch(const RefPatchAreaMask& engine, const cv::Mat1b& image)
    : image_(image), paperIsKnown_(engine.nChartExtractedStatus_ == EXT_PAPER_SUCCESS),
      patchSize_(engine.minPatchSize_), inParallel_(engine.templateChartType_ == kColorTemplate)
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

void CandidateSearch::MatchAlone(const cv::Mat1b& candidate, PaperCorner corner, ZR::Match& match, cv::Mat1f& scores,
                                 cv::Mat2d& workspace) const
{
    constexpr float kExpectedPlaceWeight = 1.1F;

    match.valid = ExecTemplateMatching(image_, candidate, scores, INT_CV_TM_SEL_ALGORITHM, workspace);
    if (!match.valid)
        return;
    if (paperIsKnown_)
        WeightedToTMResult(scores, kExpectedPlaceWeight, patchSize_, corner.inImage, corner.inTemplate);
    GetShift(match.position, match.score, scores, INT_CV_TM_SEL_ALGORITHM);
}

void CandidateSearch::TryAll(int count, const MakeCandidate& make)
{
    if (count <= 0)
        return;
    image_.Prepare(INT_CV_TM_SEL_ALGORITHM);
    const std::size_t first = matches_.size();
    matches_.resize(first + static_cast<std::size_t>(count));
    // A workspace and scores take up to 16 bytes a pixel of the image. Beyond the one that a single candidate needs,
    // those matched at once may take this much more; a large image is searched one candidate at a time. A colour
    // reference's rough search is at a tenth of the scan's size, and its memory stays below that of the edge image
    // before it even on every thread. A grey reference's searches come at the height of its memory, so they keep to
    // one candidate, and leave the threads to the bands of each match.
    constexpr double kSpareBytes = 48e6;
    const double bytesEach = 16.0 * image_.Size().area();
    // With the log open, the candidates' lines come in their order.
    const int threads = inParallel_ && !ZR::IsLogOpen()
                            ? std::min(static_cast<int>(kSpareBytes / bytesEach) + 1, cv::getNumThreads())
                            : 1;
    const int stripes = std::clamp(threads, 1, count);
    std::vector<cv::Mat1f> lastScores(1);
    const auto matchRange = [&](const cv::Range& range) {
        cv::Mat2d workspace;
        cv::Mat1f scores;
        for (int index = range.start; index < range.end; ++index) {
            PaperCorner corner{};
            const cv::Mat1b candidate = make(index, corner);
            MatchAlone(candidate, corner, matches_[first + static_cast<std::size_t>(index)], scores, workspace);
            if (index == count - 1)
                lastScores.front() = scores;
        }
    };
    // One candidate at a time leaves the threads to the bands of each match.
    if (stripes > 1)
        cv::parallel_for_(cv::Range(0, count), matchRange, stripes);
    else
        matchRange(cv::Range(0, count));
    // As Try() leaves them: the scores of the latest candidate that could be matched.
    if (matches_.back().valid) {
        scores_ = lastScores.front();
        return;
    }
    for (int index = count - 2; index >= 0; --index) {
        if (ZR::Match again; matches_[first + static_cast<std::size_t>(index)].valid) {
            PaperCorner corner{};
            cv::Mat2d workspace;
            MatchAlone(make(index, corner), corner, again, scores_, workspace);
            return;
        }
    }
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
