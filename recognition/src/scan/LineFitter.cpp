/*
 * Keeps a list of weighted points and fits the line v = intercept + slope * u through them by
 * least squares. Adding or removing a point updates the running sums along with the list, so a fit
 * without recomputation needs the sums alone. Outlier removal alternates fits and removals on
 * those sums, while keeping a range of points rebuilds them.
 */
#include "scan/LineFitter.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <cmath>

void LineFitter::Sums::Add(const Point& point, double weight)
{
    w += weight;
    u += weight * point.u;
    v += weight * point.v;
    uu += weight * point.u * point.u;
    uv += weight * point.u * point.v;
}

void LineFitter::Clear()
{
    points_.clear();
    sums_ = {};
}

int LineFitter::AddPointUV(double u, double v, unsigned short id, float weight)
{
    points_.push_back({u, v, weight, id});
    sums_.Add(points_.back(), weight);
    return static_cast<int>(points_.size()) - 1;
}

bool LineFitter::RemovePointByIndex(unsigned int index)
{
    const bool exists = index < points_.size();
    if (exists) {
        const Point point = points_[index];
        sums_.Add(point, -point.weight);
        // Subtracting a point can leave a rounding error just below zero, which neither sum can
        // reach with non-negative weights.
        sums_.w = std::max(sums_.w, 0.0);
        sums_.uu = std::max(sums_.uu, 0.0);
        ZR_LOG("Point(id:%u u:%G v:%G w:%G) removed.\n", point.id, point.u, point.v, point.weight);
        // The last point fills the gap, so its index changes and an order set by SortPoints() is
        // lost.
        points_[index] = points_.back();
        points_.pop_back();
    }
    ZR_LOG("%s(%u) -> %s\n", __func__, index, exists ? "T" : "F");
    return exists;
}

bool LineFitter::RemovePointByID(unsigned int id)
{
    ZR_LOG("%s(%u)\n", __func__, id);
    // Ids may repeat; the first match alone is removed.
    const auto point = std::ranges::find(points_, id, &Point::id);
    return point != points_.end() && RemovePointByIndex(static_cast<unsigned>(point - points_.begin()));
}

bool LineFitter::FitLine(bool recompute)
{
    if (points_.size() < 2)
        return false;
    if (recompute)
        RecomputeSums();

    // Zero where all points share one u. For (0, 1) and (2, 5) with weight 1 it is 2 * 4 - 2 * 2 =
    // 4, giving intercept (6 * 4 - 10 * 2) / 4 = 1 and slope (2 * 10 - 6 * 2) / 4 = 2.
    const double determinant = sums_.w * sums_.uu - sums_.u * sums_.u;
    if (determinant == 0)
        return false;
    intercept_ = (sums_.v * sums_.uu - sums_.uv * sums_.u) / determinant;
    slope_ = (sums_.w * sums_.uv - sums_.v * sums_.u) / determinant;
    return true;
}

unsigned int LineFitter::RemoveOutliers(double tolerance, std::vector<unsigned short>* removedIds)
{
    ZR_LOG("%s(tolerance:%G) start (#Points:%u)\n", __func__, tolerance, static_cast<unsigned>(points_.size()));
    const auto errorOf = [this](const Point& point) { return std::abs(point.v - ValueAt(point.u)); };
    unsigned outliers = 0;
    // One point goes per fit, because a far outlier bends the line and makes good points look bad.
    // Two points always fit exactly, so the search stops there, without a new fit after the last
    // removal.
    while (points_.size() > 2 && FitLine(false)) {
        const auto worst = std::ranges::max_element(points_, {}, errorOf);
        const int index = static_cast<int>(worst - points_.begin());
        ZR_LOG("MaxError:%G (index:%d)\n", errorOf(*worst), index);
        if (errorOf(*worst) <= tolerance)
            break;

        // The id is read before the removal, which overwrites or drops the element that `worst`
        // refers to.
        if (removedIds)
            removedIds->push_back(worst->id);
        const bool removed = RemovePointByIndex(index);
        ZR_ASSERT(removed);
        ++outliers;
    }
    ZR_LOG("%s(tolerance:%G) -> #Outliers:%u #Survivors:%u\n", __func__, tolerance, outliers,
           static_cast<unsigned>(points_.size()));
    return outliers;
}

void LineFitter::SortPoints()
{
    std::ranges::stable_sort(points_, {}, &Point::u);
}

void LineFitter::KeepPoints(std::size_t first, std::size_t count)
{
    // The tail is cut first, while `first` still counts from the old start: of 10 points, first 2
    // and count 5 shrink the list to 7, then drop 2.
    points_.resize(std::min(first + count, points_.size()));
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(std::min(first, points_.size())));
    RecomputeSums();
}

void LineFitter::RecomputeSums()
{
    sums_ = {};
    for (const Point& point : points_)
        sums_.Add(point, point.weight);
}
