#pragma once

#include "OrientedBox.h"
#include "charts/HookAndGapAreas.h"
#include "foundation/ChartImageList.h"

#include <opencv2/core.hpp>

#include <span>
#include <vector>

namespace ZR {

/// Joins, extends and splits the strips of one sheet. Boxes are seen along the strips in hand.
class StripMender {
public:
    StripMender(ChartImageBase& paper, std::vector<tagHookArea>& hooks, std::vector<tagGapArea>& gaps,
                ChartImageList& charts, const RectL& paperMargin);

    /// Mends the strips that run along the axis.
    void Mend(Axis axis);

private:
    /// The parameters that differ between horizontal and vertical strips.
    struct Rules {
        int stripType;
        int gapDirection;     ///< of the bars that can end such a strip
        int neighbourGap;     ///< across the strip
        Span imageLimits;     ///< how far any strip may extend
        Span paperLimits;     ///< marks wholly beyond these are ignored
        int gapReach;         ///< along the strip
        Span whiteBandLength; ///< of a band that splits a strip
        int minPartWidth;     ///< left on either side of such a band
        const char* beforePaperText;
        const char* afterPaperText;
    };

    /// A strip and how far it may extend.
    struct Strip {
        ChartImageBase& chart;
        std::size_t index;
        Span limits;
    };

    Rules RulesFor(Axis axis) const;
    std::vector<Strip> CollectStrips() const;
    OrientedBox Box(const ImageRect& rect) const;
    Span Band(const OrientedBox& strip) const;
    void Absorb(Strip& strip, const OrientedBox& joined, ImageRect& absorbed) const;

    void JoinCharts(std::span<Strip> strips);
    void JoinHooks(std::span<Strip> strips);
    void JoinGaps(std::span<Strip> strips);

    void JoinStackedCharts(Strip& strip);
    void StopAtTallNeighbour(Strip& strip, const OrientedBox& other) const;
    void JoinChartsInBand(Strip& strip);
    void JoinHook(Strip& strip, tagHookArea& hook) const;
    bool JoinGapAfter(Strip& strip);
    bool JoinGapBefore(Strip& strip);
    bool CanEndStrip(const tagGapArea& gap) const;
    void RemoveCoveredGaps();

    bool SplitAtWhiteBands(ChartImageBase& strip);
    std::vector<int> InkProfile(const ChartImageBase& strip);
    std::vector<Span> FindWhiteBands(const std::vector<int>& profile) const;

    ChartImageBase& paper_;
    std::vector<tagHookArea>& hooks_;
    std::vector<tagGapArea>& gaps_;
    ChartImageList& charts_;
    RectL paperMargin_;
    cv::Mat print_; ///< the binarised paper image, made when the first strip needs it
    Axis axis_ = Axis::X;
    Rules rules_{};
};

} // namespace ZR
