#pragma once

#include "charts/ChartExtractorBase.h"
#include "charts/vAroPositioning.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

/// A labelled area that may be the bar of a vAro chart, with the markers beside it.
struct vAroCandidate {
    vAroPositioningBar bar;
    unsigned short label = 0; ///< position in the labelling's area list
    unsigned char tone = 0;   ///< the bar's grey
    vAroPositioningMarkerList leftList;
    vAroPositioningMarkerList rightList;
    std::vector<tagPosMarkerPair> pairs;
    double interval = 0.0;
    unsigned vote = 0;
    int distanceToEdge = 0; ///< pixels to the paper's edge on the bar's side
    bool runsOff = false;   ///< a marker band reaches beyond the scan

    /// Whether this is the likelier bar: the darker, then the one nearer the edge, longer, or with better markers.
    /// Small differences do not count, so this is not transitive and no ordering for a standard sort.
    bool Precedes(const vAroCandidate& other) const;

    /// Writes the candidate to the algorithm log, between a prefix and a suffix that may each be null.
    void Dump(const char* prefix, const char* suffix) const;
};

/// Finds positioning bars and their markers, and cuts out the vAro charts that they frame. When the host asked for a
/// vAro chart only the likeliest bar gives one; otherwise every bar with markers does.
class vAroChartExtractor : public ChartExtractorBase {
public:
    /// Returns SUCCESS, VARO_BAR_NOT_DETECTED, or DETECT_NO_DATA when a vAro chart was asked for and no bar gave one.
    /// Needs the paper image, the labelling and the context; the operations below need this call first.
    int ExtractChart(ChartImageList* list) override;

    /// Deletes the labels that touch a vAro chart of the list; when one was asked for and found, all labels.
    int DeleteImageInsideOfvAroArea();

    /// Deletes the labels that enclose a vAro chart of the list, such as a frame.
    int DeleteImageSurroundingvAroArea();

private:
    bool IsReady() const;
    int ExtractBestChart();
    int ExtractEveryChart();

    // Bars.
    void DetectvAroBarCandidates();
    std::optional<vAroCandidate> ExamineCandidate(const tagLabelingArea& area);
    void DumpVaroCandidates(const char* title) const;
    bool ExtractPositioningBar(const tagLabelingArea& area, vAroPositioningBar& bar);
    bool DoesThisRectNeedProcessingAsBar(const cv::Rect& rect) const;
    bool CutsThroughPrint(const tagLabelingArea& bar) const;
    std::optional<cv::Mat> SolidInk(const cv::Rect& box, unsigned char& tone);

    // Markers.
    bool ExtractPositioningMarkerList(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                                      vAroPositioningMarkerList& rightList, bool* runsOff,
                                      bool* tooFew = nullptr) const;
    vAroPositioningMarkerList FindMarkers(const cv::Rect& band, int barPos, bool& tooFew) const;
    bool RunsOffScan(const cv::Rect& leftBand, const cv::Rect& rightBand) const;

    // The chart.
    bool ExtractVAroChart(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                          vAroPositioningMarkerList& rightList);
    cv::Rect GetvAroModePatchArea(const vAroPositioningBar& bar) const;

    std::vector<vAroCandidate> vAroCandidates_; ///< the likeliest first
    std::optional<int> paperWhite_; ///< costs a histogram of the whole image, so it is kept for one extraction
};
