#pragma once

#include "foundation/ChartType.h"
#include "foundation/CommonClass.h"
#include "foundation/LineEquation.h"
#include "foundation/PatchMetrics.h"
#include "foundation/ZRImageBase.h"

#include <array>

/// One chart cut out of the whole image, with what recognition finds in it. Each layout has a subclass.
class ChartImageBase : public ZRImageBase {
public:
    static constexpr int kUnnumbered = 99999999;

    ChartImageBase() = default;
    explicit ChartImageBase(short type) : type_(type) {}

    /// Shares src's pixels and takes its margins and rotation.
    explicit ChartImageBase(const ZRImageBase* src) : ZRImageBase(src) {}

    /// Shares src's pixels and copies the rest, but for the additional information and the patch metrics.
    explicit ChartImageBase(const ChartImageBase* src);

    int ImageId() const { return id_; }

    /// Sets where the chart lies in the whole image.
    void SetClipRange(const cv::Rect& r);

    /// SUCCESS, or CLIP_RANGE_NOT_SET with `out` unchanged.
    int GetClipRange(ZR::ImageRect& out) const;

    /// Copies four bytes. Returns SUCCESS.
    int SetAdditionalInf(const unsigned char* info);

    /// Writes a summary to the algorithm log.
    void Dump() const;

    /// Processing order: numbered charts of a known layout in the order of their patch lists, then all others.
    bool operator<(const ChartImageBase& other) const;
    static bool Precedes(const ChartImageBase* a, const ChartImageBase* b) { return *a < *b; }

    short type_ = ZR::ChartType::kNone;
    bool edited_ = false;
    int id_ = kUnnumbered;
    ZR::ImageRect clipRange_; ///< In the whole image; all zero while not set.
    std::array<unsigned char, 4> additionalInf_{};
    ZR::PatchList patchList_;
    LineEquationList railLineEqList_; ///< The centre lines of the rows, in the whole image.
    LineEquationList measLineEqList_; ///< The centre lines of the columns.
    PatchMetrics patchMetrics_;
};

/// Destroys the chart image, if any, and clears the pointer.
void DeleteChartImage(ChartImageBase*& image);
