#pragma once

// What the searches of RefPatchAreaMask have in common.

#include "alignment/RefPatchAreaMask.h"
#include "alignment/ResizeImage.h"
#include "alignment/TemplateMatching.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace ZR {

/// Where the paper's left-top corner lies in a search image and in a template. The match is expected where they meet.
struct PaperCorner {
    PositionT<int> inImage;
    PositionT<int> inTemplate;
};

/// The best place of one template.
struct Match {
    cv::Point position; ///< Of the template's left-top corner.
    double score = std::numeric_limits<double>::lowest();
    bool valid = false;
};

/// Matches candidates for a template against one image, and tells which fits best.
class CandidateSearch {
public:
    /// The engine's paper status decides whether matches near the expected place are favoured.
    CandidateSearch(const RefPatchAreaMask& engine, const cv::Mat1b& image);

    /// Matches one more candidate; false when it cannot be matched.
    bool Try(const cv::Mat1b& candidate, PaperCorner corner);

    /// A candidate to be matched, and the corners of its match.
    using MakeCandidate = std::function<cv::Mat1b(int index, PaperCorner& corner)>;

    /// Matches `count` more candidates, made by `make`, in parallel, each with a workspace of its own. The same
    /// matches as Try() on each in turn: every candidate is matched alone, and the matches are kept in that order.
    void TryAll(int count, const MakeCandidate& make);

    /// The index of the first of the highest scores. There is none unless every candidate could be matched.
    std::optional<int> Best() const;

    const std::vector<Match>& Matches() const { return matches_; }

    /// The scores of the latest candidate at every place, as the search for its peak left them.
    const cv::Mat1f& LatestScores() const { return scores_; }

private:
    /// Try() in a workspace of the caller's, into a match and scores of its own.
    void MatchAlone(const cv::Mat1b& candidate, PaperCorner corner, ZR::Match& match, cv::Mat1f& scores,
                    cv::Mat2d& workspace) const;

    SearchImage image_;
    bool paperIsKnown_;
    double patchSize_;
    bool inParallel_; ///< Whether TryAll() may match several candidates at once.
    cv::Mat1f scores_;
    std::vector<Match> matches_;
};

/// The number of values from +range down to -range.
int GridSize(double range, double step);

/// Those values, around a middle one.
std::vector<double> GridAround(double middle, double range, double step);

/// `ResizeImage` and `RotateImage` into a new image.
cv::Mat1b Resized(const cv::Mat1b& image, double factor, ResizeDirection direction = kResizeBoth);
cv::Mat1b Turned(const cv::Mat1b& image, tagRotation rotation, unsigned char background);

/// Where `Turned` takes a pixel.
PositionT<int> Turned(PositionT<int> point, tagRotation rotation);

/// Both coordinates times a factor, truncated.
inline PositionT<int> Scaled(PositionT<int> point, double factor)
{
    return Truncated(factor * point.As<double>());
}

inline PositionT<int> MiddleOf(const cv::Mat& image)
{
    return {image.cols / 2, image.rows / 2};
}

/// Whether the region, which may be empty, can be cut from the image.
inline bool LiesIn(const cv::Rect& region, const cv::Mat& image)
{
    return region.x >= 0 && region.width >= 0 && region.width <= image.cols - region.x && region.y >= 0 &&
           region.height >= 0 && region.height <= image.rows - region.y;
}

inline cv::Rect WithinMargin(const cv::Mat& image, int margin)
{
    return {margin, margin, image.cols - 2 * margin, image.rows - 2 * margin};
}

/// The way from an image's corner across a margin.
constexpr PositionT<int> Diagonal(int pixels)
{
    return {pixels, pixels};
}

} // namespace ZR
