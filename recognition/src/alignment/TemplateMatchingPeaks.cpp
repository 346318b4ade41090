/*
 * Finds the highest peak or the lowest valley of a template matching result that also beats its
 * eight neighbours, and tests whether the high values all lie near one peak. GetShift chooses the
 * direction from the matching method, and both directions run through one template that takes its
 * comparisons from Maximum or Minimum. The search overwrites entries it rejects in the caller's
 * matrix. When it fails, position and value still hold what the first look found.
 */
#include "alignment/TemplateMatching.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <queue>
#include <tuple>
#include <vector>

namespace {

struct Entry {
    float value;
    cv::Point position;
};

/// What sets the search for a maximum apart from that for a minimum.
struct Maximum {
    static constexpr float kRejected = 0;
    static bool IsBetter(float a, float b) { return a > b; }
    static bool IsSignificant(float value) { return std::abs(value) >= 1e-8; }
    static void Locate(const cv::Mat& m, double& value, cv::Point& at) { cv::minMaxLoc(m, {}, &value, {}, &at); }
};

struct Minimum {
    static constexpr float kRejected = std::numeric_limits<float>::max();
    static bool IsBetter(float a, float b) { return a < b; }
    static bool IsSignificant(float value) { return std::abs(value) <= 1e8; }
    static void Locate(const cv::Mat& m, double& value, cv::Point& at) { cv::minMaxLoc(m, &value, {}, &at, {}); }
};

/// Whether the entry beats all its eight neighbours. A rejected entry is not significant, and so disqualifies it.
template <typename Extremum>
bool IsStrict(const cv::Mat1f& m, cv::Point at)
{
    // A border entry lacks some neighbours, so it cannot qualify and the loop below stays inside
    // the matrix. A matrix under three rows or columns therefore has no strict extremum.
    if (at.x == 0 || at.y == 0 || at.x == m.cols - 1 || at.y == m.rows - 1)
        return false;
    for (int y = at.y - 1; y <= at.y + 1; ++y) {
        for (int x = at.x - 1; x <= at.x + 1; ++x) {
            // Of two equal neighbours neither passes: the first fails because the comparison is
            // strict, and its rejected mark then disqualifies the second.
            if (cv::Point(x, y) != at && !(Extremum::IsBetter(m(at), m(y, x)) && Extremum::IsSignificant(m(y, x))))
                return false;
        }
    }
    return true;
}

/// The entries that beat a rejected one: the best on top, and of equals the first in raster order.
template <typename Extremum>
auto Candidates(const cv::Mat1f& m)
{
    std::vector<Entry> entries;
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.cols; ++x) {
            if (Extremum::IsBetter(m(y, x), Extremum::kRejected))
                entries.push_back({m(y, x), {x, y}});
        }
    }
    // The queue keeps on top the entry that comes later than no other. With 0.9 in row 2 and again
    // in row 4, the one in row 4 comes later, so row 2 is on top.
    const auto comesLater = [](const Entry& a, const Entry& b) {
        if (a.value != b.value)
            return Extremum::IsBetter(b.value, a.value);
        return std::tie(a.position.y, a.position.x) > std::tie(b.position.y, b.position.x);
    };
    return std::priority_queue(comesLater, std::move(entries));
}

template <typename Extremum>
bool DetectStrictExtremum(cv::Mat1f& m, cv::Point& position, double& value)
{
    Extremum::Locate(m, value, position);
    // A position such as (-1, -1) has no entry behind it and must not reach IsStrict, which reads
    // m there.
    if (!cv::Rect({}, m.size()).contains(position))
        return false;
    if (IsStrict<Extremum>(m, position))
        return Extremum::IsSignificant(m(position));
    m(position) = Extremum::kRejected;

    // A wrong chart can leave a slope on which every entry is rejected in turn, so m is not searched anew for each.
    for (auto candidates = Candidates<Extremum>(m); !candidates.empty(); candidates.pop()) {
        // The queue holds copies of the values, yet its order stays right, because the loop only
        // overwrites entries in m that are leaving the queue.
        const Entry& best = candidates.top();
        if (!IsStrict<Extremum>(m, best.position)) {
            m(best.position) = Extremum::kRejected;
            continue;
        }
        if (!Extremum::IsSignificant(best.value))
            return false;
        position = best.position;
        value = best.value;
        return true;
    }
    return false;
}

} // namespace

// A squared difference is best when smallest, the other methods when largest. Any other method
// number leaves all arguments as they were.
void GetShift(cv::Point& position, double& value, cv::Mat_<float>& result, int method)
{
    if (method == cv::TM_SQDIFF || method == cv::TM_SQDIFF_NORMED)
        DetectSaddlePointMin(result, position, value);
    else if (method >= cv::TM_CCORR && method <= cv::TM_CCOEFF_NORMED)
        DetectSaddlePointMax(result, position, value);
}

bool DetectSaddlePointMax(cv::Mat_<float>& result, cv::Point& position, double& value)
{
    return DetectStrictExtremum<Maximum>(result, position, value);
}

bool DetectSaddlePointMin(cv::Mat_<float>& result, cv::Point& position, double& value)
{
    return DetectStrictExtremum<Minimum>(result, position, value);
}

// With a maximum of 0.9, a ratio of 0.8 and a radius of 5, values from 0.72 up count as high. One
// at offset (3, 4) is allowed, since 25 is not above 25, but one at (4, 4) gives 32 and the answer
// is false.
bool CheckMaxValueOfTMResultMatrix(const cv::Mat_<float>& result, double radius, double ratio, bool /*flag*/)
{
    double maximum = 0;
    cv::Point peak;
    Maximum::Locate(result, maximum, peak);
    for (int y = 0; y < result.rows; ++y) {
        for (int x = 0; x < result.cols; ++x) {
            const cv::Point away = cv::Point(x, y) - peak;
            if (result(y, x) >= maximum * ratio && away.ddot(away) > radius * radius)
                return false;
        }
    }
    return true;
}
