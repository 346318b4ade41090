#pragma once

#include <opencv2/core.hpp>

class ChartImageBase;

/// Make `dst` a new 8-bit image of the horizontal, or the vertical, edges of a grey image: lines of 255 on 0, one pixel
/// wide, on the first pixel after each step. An edge needs a contrast of `level`, and loses `erodeCount` pixels at each
/// end. The last argument is not read. Return SUCCESS.
int ExecEdgeFilterHorizontal(const cv::Mat& src, cv::Mat& dst, int level, int erodeCount, int unused = -1);
int ExecEdgeFilterVertical(const cv::Mat& src, cv::Mat& dst, int level, int erodeCount, int unused = -1);

/// Makes the two edge-line images of a chart, with stricter settings where narrow gaps separate its patches.
class EdgeFilterExt {
public:
    /// Starts with the settings for a chart without gaps.
    EdgeFilterExt();

    /// Makes edgeImageV_ and edgeImageH_ and returns SUCCESS. Throws if the chart's clip range exceeds its image.
    /// Unlike the functions above, where the chart's image is a view into the paper round it and its border cuts the
    /// band of an edge's step, it puts that edge's line where the paper shows the whole band, if that lies inside the
    /// image (the chart of an edited scan excepted, whose border the definition places): only where that edge is one
    /// of at most three steps across the image, so that it alone sets the size of the patches beside it, and is cut
    /// along a quarter of the image's length or more.
    int DoEdgeFilterExt(ChartImageBase* chart);

    /// Choose the settings for a chart with or without vertical gaps (between columns), or horizontal gaps.
    void SetGapVertical(bool gap);
    void SetGapHorizontal(bool gap);

    /// Make one edge-line image of chartImage_ with the current settings. Return SUCCESS.
    int EdgeFilterVertical();
    int EdgeFilterHorizontal();

    /// Whether narrow gaps separate the columns, or the rows, of chartImage_.
    bool GapCheckForVerticalProcess() const;
    bool GapCheckForHorizontalProcess() const;

    ChartImageBase* chartImage_ = nullptr; ///< Not owned.
    cv::Mat edgeImageV_;                   ///< The vertical lines, in the frame of the chart's image.
    cv::Mat edgeImageH_;                   ///< The horizontal lines.
    int levelH_;
    int levelV_;
    int erodeCountV_;
    int erodeCountH_;

private:
    /// The means of one direction's filter, whose buffer serves the other's too: as large as the chart's image in
    /// floats, it would otherwise be mapped and cleared afresh for each. Released once both edge images are made.
    cv::Mat means_;
};
