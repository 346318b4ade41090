#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <span>
#include <vector>

/// Labels the 4-connected regions of equal non-zero value in an image, working on horizontal runs instead of pixels.
/// It exists for `Labeling<unsigned char, short>`.
template <typename Source, typename Label>
class Labeling {
public:
    /// A run of equal pixels in one row; both ends belong to it.
    struct RasterSegment {
        int left;
        int right;
        int y;
        Source value;
    };

    /// One region. Its bounds are inclusive.
    struct RegionInfo {
        int pixelCount = 0;
        cv::Point2f boxCenter;
        int width = 0;
        int height = 0;
        int minX = 0;
        int minY = 0;
        int maxX = 0;
        int maxY = 0;
        Source value = 0;
        Label label = 0; ///< 0 for a region that was left out
        std::span<const RasterSegment> segments;
        cv::Point2f centroid;
    };

    Labeling() = default;
    Labeling(const Labeling&) = delete;
    Labeling& operator=(const Labeling&) = delete;
    virtual ~Labeling() = default;

    /// Labels `source` into `labels`, both without gaps between their rows, and returns 0. Regions are numbered from 1
    /// in raster order, or with `sortBySize` from the largest down, leaving out those under `minSize` pixels.
    /// Regions beyond the range of `Label` are left out too.
    int Exec(const Source* source, Label* labels, int width, int height, bool sortBySize, int minSize);

    int RegionCount() const { return static_cast<int>(regions_.size()); }
    int LabeledRegionCount() const { return labeledRegionCount_; }

    /// All regions in label order; valid until the next `Exec`.
    const std::vector<RegionInfo*>& Regions() const { return orderedRegions_; }

private:
    void FindSegments(const Source* source);
    void RegisterSegment(int left, int right, int y, Source value);
    void FindRegions();
    RegionInfo ConnectRasterSegment(std::size_t seed);
    void SearchNeighboringSegment(const RasterSegment& segment, int dy);
    void Join(std::size_t segment);
    void NumberRegions(bool sortBySize, int minSize);
    void FillFrame(const RegionInfo& region, Label label);
    static bool RevCompRegionInfoPointer(const RegionInfo* a, const RegionInfo* b);

    Label* labels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<RasterSegment> segments_; ///< in raster order
    std::vector<std::size_t> rowStarts_;  ///< each row's first entry of `segments_`, and last their number
    std::vector<bool> isJoined_;          ///< for each entry of `segments_`
    std::vector<RasterSegment> joined_;   ///< region after region; its tail is the queue of the growing region
    std::vector<RegionInfo> regions_;     ///< in order of discovery
    std::vector<RegionInfo*> orderedRegions_;
    int labeledRegionCount_ = 0;
};

extern template class Labeling<unsigned char, short>;

/// Labels the 8-connected non-zero regions of a CV_8UC1 image into a new CV_16SC1 image, from the largest down.
/// The first row and the outer columns stay unlabelled. Entry k of the result is the pixel count of label k; entry 0 is
/// -1.
std::vector<int> DoLabeling(cv::Mat source, cv::Mat& labels, int width, int height);
