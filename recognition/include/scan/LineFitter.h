#pragma once

#include <cstddef>
#include <span>
#include <vector>

/// Fits the line v = a + b u to weighted points by least squares. Adding or removing a point takes constant time.
class LineFitter {
public:
    struct Point {
        double u;
        double v;
        float weight;
        unsigned short id;
    };

    /// Removes all points. The fitted line stays.
    void Clear();

    /// Returns the new point's index.
    int AddPointUV(double u, double v, unsigned short id = 0, float weight = 1.0F);

    /// The last point takes the freed place. False when there is no such point.
    bool RemovePointByIndex(unsigned int index);
    bool RemovePointByID(unsigned int id);

    /// Fits the line, after summing the points anew if asked. False, and the line stays, without two different u.
    bool FitLine(bool recompute);

    /// Removes the point furthest from the fitted line until none is further than `tolerance` or two are left; in
    /// that case the line is still the one from before the last removal. Returns how many went.
    unsigned int RemoveOutliers(double tolerance, std::vector<unsigned short>* removedIds = nullptr);

    /// Orders the points by ascending u.
    void SortPoints();

    /// Removes all but `count` points from the index `first` on, and keeps their order.
    void KeepPoints(std::size_t first, std::size_t count);

    std::span<const Point> Points() const { return points_; }
    double Intercept() const { return intercept_; }
    double Slope() const { return slope_; }
    double ValueAt(double u) const { return intercept_ + slope_ * u; }

private:
    /// Weighted sums over the points.
    struct Sums {
        double w = 0;
        double u = 0;
        double v = 0;
        double uu = 0;
        double uv = 0;

        void Add(const Point& point, double weight);
    };

    void RecomputeSums();

    std::vector<Point> points_;
    Sums sums_;
    double intercept_ = 0;
    double slope_ = 0;
};
