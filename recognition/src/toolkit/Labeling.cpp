/*
 * Labels connected areas of equal non-zero value in a packed raster, working on horizontal runs
 * instead of single pixels. Exec() cuts the rows into runs, grows regions through runs that
 * overlap in the row above or below, numbers the regions and paints the numbers into the caller's
 * buffer. The steps must run in that order, since they share the member lists: regions hold spans
 * into joined_, and orderedRegions_ holds pointers into regions_.
 */
#include "toolkit/Labeling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

template <typename Source, typename Label>
int Labeling<Source, Label>::Exec(const Source* source, Label* labels, int width, int height, bool sortBySize,
                                  int minSize)
{
    labels_ = labels;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);

    FindSegments(source);
    FindRegions();
    NumberRegions(sortBySize, minSize);

    std::fill_n(labels_, static_cast<std::ptrdiff_t>(width_) * height_, Label{0});
    for (const RegionInfo& region : regions_)
        FillFrame(region, region.label);
    return 0;
}

template <typename Source, typename Label>
void Labeling<Source, Label>::FindSegments(const Source* source)
{
    segments_.clear();
    // Row y owns the segments from rowStarts_[y] up to rowStarts_[y + 1], so a row without
    // segments has two equal entries. A row 0 5 5 7 gives 1..2 and 3..3, as a change of value also
    // ends a run.
    rowStarts_.assign(1, 0);
    for (int y = 0; y < height_; ++y) {
        const Source* row = source + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = 0; x < width_;) {
            const int left = x;
            const Source value = row[left];
            while (x < width_ && row[x] == value)
                ++x;
            if (value != 0)
                RegisterSegment(left, x - 1, y, value);
        }
        rowStarts_.push_back(segments_.size());
    }
}

template <typename Source, typename Label>
void Labeling<Source, Label>::RegisterSegment(int left, int right, int y, Source value)
{
    segments_.push_back({left, right, y, value});
}

template <typename Source, typename Label>
void Labeling<Source, Label>::FindRegions()
{
    regions_.clear();
    isJoined_.assign(segments_.size(), false);
    joined_.clear();
    joined_.reserve(segments_.size()); // the regions point into it, so it must never move
    for (std::size_t seed = 0; seed < segments_.size(); ++seed) {
        if (!isJoined_[seed])
            regions_.push_back(ConnectRasterSegment(seed));
    }
}

// Grows one region breadth first: joined_ from `first` on is both the queue still to be searched
// and the region's finished list, so the loop's bound moves as neighbours join.
template <typename Source, typename Label>
auto Labeling<Source, Label>::ConnectRasterSegment(std::size_t seed) -> RegionInfo
{
    const std::size_t first = joined_.size();
    Join(seed);

    RegionInfo region;
    region.value = segments_[seed].value;
    region.minX = segments_[seed].left;
    region.minY = segments_[seed].y; // a seed is the first segment of its region in raster order
    std::int64_t doubledSumX = 0;
    std::int64_t sumY = 0;
    for (std::size_t next = first; next < joined_.size(); ++next) {
        const RasterSegment segment = joined_[next];
        const int length = segment.right - segment.left + 1;
        region.minX = std::min(region.minX, segment.left);
        region.maxX = std::max(region.maxX, segment.right);
        region.maxY = std::max(region.maxY, segment.y);
        region.pixelCount += length;
        // A run's columns sum to (left + right) * length / 2; the doubled sum stays an integer.
        // Run 2..4 adds 6 * 3 = 18, half of which is 2 + 3 + 4.
        doubledSumX += std::int64_t{segment.left + segment.right} * length;
        sumY += std::int64_t{segment.y} * length;
        if (segment.y > 0)
            SearchNeighboringSegment(segment, -1);
        if (segment.y < height_ - 1)
            SearchNeighboringSegment(segment, +1);
    }

    region.segments = std::span(joined_).subspan(first);
    region.width = region.maxX + 1 - region.minX;
    region.height = region.maxY + 1 - region.minY;
    region.boxCenter = cv::Point2d(region.minX + region.maxX, region.minY + region.maxY) * 0.5;
    region.centroid =
        cv::Point2d(0.5 * static_cast<double>(doubledSumX), static_cast<double>(sumY)) / region.pixelCount;
    return region;
}

// A row's segments lie in column order without overlap, so the first candidate is the first one
// ending at or after segment.left. Corners do not connect: 3..5 meets 5..8 in the next row, but
// not 6..8. The caller keeps the row y + dy inside the image.
template <typename Source, typename Label>
void Labeling<Source, Label>::SearchNeighboringSegment(const RasterSegment& segment, int dy)
{
    const RasterSegment* rowBegin = segments_.data() + rowStarts_[segment.y + dy];
    const RasterSegment* rowEnd = segments_.data() + rowStarts_[segment.y + dy + 1];
    const RasterSegment* neighbour =
        std::ranges::lower_bound(rowBegin, rowEnd, segment.left, {}, &RasterSegment::right);
    for (; neighbour != rowEnd && neighbour->left <= segment.right; ++neighbour) {
        const auto position = static_cast<std::size_t>(neighbour - segments_.data());
        if (neighbour->value == segment.value && !isJoined_[position])
            Join(position);
    }
}

template <typename Source, typename Label>
void Labeling<Source, Label>::Join(std::size_t segment)
{
    // Marked when queued, not when searched, so that no segment joins twice and joined_ stays
    // within its reserve.
    isJoined_[segment] = true;
    joined_.push_back(segments_[segment]);
}

template <typename Source, typename Label>
void Labeling<Source, Label>::NumberRegions(bool sortBySize, int minSize)
{
    orderedRegions_.clear();
    for (RegionInfo& region : regions_)
        orderedRegions_.push_back(&region);
    if (sortBySize)
        std::ranges::stable_sort(orderedRegions_, RevCompRegionInfoPointer);

    labeledRegionCount_ = 0;
    for (RegionInfo* region : orderedRegions_) {
        // Sorted by falling size, the first region under minSize ends the numbering for all after
        // it; unsorted, minSize has no effect. The label type's maximum caps the count.
        if (labeledRegionCount_ == std::numeric_limits<Label>::max() || (sortBySize && region->pixelCount < minSize))
            break;
        region->label = static_cast<Label>(++labeledRegionCount_);
    }
}

template <typename Source, typename Label>
void Labeling<Source, Label>::FillFrame(const RegionInfo& region, Label label)
{
    for (const RasterSegment& segment : region.segments) {
        Label* row = labels_ + static_cast<std::ptrdiff_t>(segment.y) * width_;
        std::fill(row + segment.left, row + segment.right + 1, label);
    }
}

// Larger regions come first; of equal ones, the one whose top row is lower in the image.
template <typename Source, typename Label>
bool Labeling<Source, Label>::RevCompRegionInfoPointer(const RegionInfo* a, const RegionInfo* b)
{
    return a->pixelCount != b->pixelCount ? a->pixelCount > b->pixelCount : a->minY > b->minY;
}

template class Labeling<unsigned char, short>;
