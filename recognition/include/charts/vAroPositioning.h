#pragma once

// What a vAro chart carries beside its patches: a solid bar along the top or bottom edge, and a marker at both ends of
// every row. All positions are pixels of the upright whole image.

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

/// The positioning bar of a vAro chart.
class vAroPositioningBar {
public:
    /// Values of Direction().
    static constexpr unsigned char kHorizontal = 0;
    static constexpr unsigned char kVertical = 1;
    static constexpr unsigned char kNoDirection = 255;

    /// Values of BarPos: the half of the image that the bar lies in. Only horizontal bars lead to a chart.
    static constexpr signed char kNowhere = -1;
    static constexpr signed char kUpper = 0;
    static constexpr signed char kLower = 1;
    static constexpr signed char kLeft = 2;
    static constexpr signed char kRight = 3;

    /// Store the corners and return CalculatedSize(). The right and bottom of a cv::Rect lie one past its last pixel.
    bool SetBarRect(const cv::Rect& rect);
    bool SetBarRect(int left, int top, int right, int bottom);
    bool SetBarRect(const ZR::PositionT<int>& leftTop, const ZR::PositionT<int>& rightBottom);
    bool SetBarRect(const ZR::ImageRect& rect);

    /// Copies the corners out and returns CalculatedSize().
    bool GetBarRect(ZR::ImageRect& rect);

    /// Derives width, height and direction from the corners; false, with nothing changed, if an edge has no length.
    bool CalculatedSize();

    const ZR::ImageRect& Rect() const { return rect_; }

    /// The lengths of the top and the left edge. Until the bar has a size they are negative when read as int.
    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }

    unsigned char Direction() const { return direction_; }

    /// Writes the bar to the algorithm log.
    void Dump() const;

    signed char BarPos = kNowhere; ///< set by ExtractPositioningMarkerArea()

private:
    static constexpr unsigned kNoSize = static_cast<unsigned>(-10000000);

    ZR::ImageRect rect_;
    unsigned width_ = kNoSize;
    unsigned height_ = kNoSize;
    unsigned char direction_ = kNoDirection;
};

/// The centre and size of one marker.
struct vAroPositioningMarker {
    double X = 0.0;
    double Y = 0.0;
    unsigned W = 0;
    unsigned H = 0;

    /// Writes the marker to the algorithm log, between a prefix and a suffix that may each be null.
    void Dump(const char* prefix, const char* suffix) const;
};

/// The markers on one side of a chart.
struct vAroPositioningMarkerList {
    std::vector<vAroPositioningMarker> markers; ///< from top to bottom
    double interval = 0.0;                      ///< the mean distance between neighbours
    unsigned vote = 0;                          ///< the number of distances that agree with the interval

    void Append(const vAroPositioningMarker& marker);

    /// These return false, and do nothing, for an index out of range. Inserting at the count appends.
    bool Insert(unsigned index, const vAroPositioningMarker& marker);
    bool Delete(unsigned index);
    bool GetMarker(unsigned index, vAroPositioningMarker& marker) const;

    /// Removes the markers; the interval and the vote stay.
    void DeleteAll();

    /// Writes the list to the algorithm log; `title` and `suffix` may each be null.
    void Dump(const char* title, const char* suffix) const;
};

/// The markers at the two ends of one row. The master is from the side with fewer markers, the left one on a tie.
struct tagPosMarkerPair {
    vAroPositioningMarker Master;
    vAroPositioningMarker Slave;
};

/// Appends a pair for every row that has a marker on both sides, and gives the row interval and its vote where the
/// pointers are not null. Returns SUCCESS, or DETECT_NO_DATA without any pair.
int MakePairPosMarker(const vAroPositioningMarkerList& leftList, const vAroPositioningMarkerList& rightList,
                      std::vector<tagPosMarkerPair>& pairs, double* interval, unsigned* vote);
