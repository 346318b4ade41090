#pragma once

#include "foundation/Axis.h"
#include "foundation/ChartImageBase.h"
#include "patches/HoughLineDetection.h"
#include "patches/LineReach.h"
#include "toolkit/AxisProjection.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <optional>
#include <vector>

/// Recognises the patches of one chart image: from pixels to edge lines, to the centre lines of the rows (rail lines)
/// and of the columns (measuring lines), to a patch at each of their crossings.
/// Set `pChartImage_`, `pCisImage_` and `chartType_`, then call DoChartRecProcess() once. Operations return result
/// codes unless they say otherwise; positions are pixels of the upright whole image.
class ChartProcessorBase {
public:
    ChartProcessorBase() = default;
    virtual ~ChartProcessorBase();

    /// PatchRecognition(); a chart in which it finds nothing (DETECT_NO_DATA) loses its type.
    int DoChartRecProcess();

    /// Makes the edge-line images and their profiles.
    virtual int PreProcess();

    /// PreProcess(), LineRecognition() and PostProcess(), as far as they succeed.
    virtual int PatchRecognition();

    /// Builds and rates the patch list, and stores it in the chart image with the lines and the metrics.
    virtual int PostProcess();

    /// Finds the edges and the patch metrics, then the measuring lines, then the rail lines.
    virtual int LineRecognition();
    /// Makes each pair of edges that flanks the dark seam between two patches printed edge to edge one edge, on a chart
    /// of a scan that no definition or clips masked.
    void JoinSeams();
    /// Makes each pair of edges that a soft scan shows of one edge between two patches one edge, on a chart of a scan
    /// that no definition or clips masked.
    void JoinSoftEdges();
    virtual int VerticalLineRecognition();
    virtual int HorizontalLineRecognition();

    /// Copies the patch list and both line lists into the chart image.
    virtual int SetPatchInfoToChartImage();

    /// The size of a patch in pixels; for a vAro chart the pitch of its lines, which also goes into the metrics.
    int GetAveragePatchSize(double& width, double& height);

    /// Puts a patch on every crossing and drops outer rows and columns of bare paper. On success the chart image
    /// receives the list.
    int CreatePatchList(int width, int height, std::int8_t confidence);

    /// Mark a row or column as deleted, and return true, if it looks like its neighbour on the side approached from.
    bool ComparePatchRowColorAndDelete(ZR::PatchList& list, int row, bool fromTop);
    bool ComparePatchColumnColorAndDelete(ZR::PatchList& list, int col, bool fromLeft);

    /// The dominant grey inside the first box less that inside the second; 255 if either has no inside.
    int PatchColorDiff(const ZR::RectL& bbox1, const ZR::RectL& bbox2);

    /// Whether the rectangle, less its margin, holds both dark and light pixels, as a character does.
    /// The patch serves only the log, and may be null.
    bool EvaluateRectConfidence(const ZR::RectL& rect, int margin, const ZR::Patch* patch = nullptr);

    /// Flags such a patch as doubtful.
    void EvaluatePatchConfidence(ZR::Patch& patch);

    /// Does so for all the chart image's patches, the inner ones too, and tells whether any is doubtful.
    bool EvaluateOutmostPatchConfidence();

    short chartType_ = ZR::ChartType::kNone;
    ChartImageBase* pChartImage_ = nullptr; ///< The chart to recognise; not owned.
    ChartImageBase* pCisImage_ = nullptr;   ///< The whole image; not owned.
    cv::Mat edgeImageV_;                    ///< Thin vertical edges, in the frame of the chart's image.
    cv::Mat edgeImageH_;
    ZR::PatchList patchList_;
    LineEquationList railLineEqList_;
    LineEquationList measLineEqList_;
    std::vector<HoughBin> houghBinsH_;
    std::vector<HoughBin> houghBinsV_;
    HoughLineDetection houghH_{HoughLineDetection::kHorizontal};
    HoughLineDetection houghV_{HoughLineDetection::kVertical};
    AxisProjection projectionV_;
    AxisProjection projectionH_;
    cv::Mat columnProfile_; ///< The edge pixels in each column of `edgeImageV_`.
    cv::Mat rowProfile_;    ///< The edge pixels in each row of `edgeImageH_`.
    PatchMetrics patchMetrics_;
    /// The paper in the whole image, where it is known: beyond it lies the scanner's backing, not paper.
    std::optional<ZR::RectL> paperBox_;

protected:
    explicit ChartProcessorBase(short chartType) : chartType_(chartType) {}

private:
    // An axis stands for what follows one another along it: X for vertical lines and columns, Y for rows.
    int RecognizeLines(ZR::Axis axis);
    int PairEdges(ZR::Axis axis, const PatchMetrics& metrics, std::vector<LineEquation>& centers) const;
    std::int8_t CalcConfidence() const;
    int DeleteOuterPaperPatches();
    /// Gaps as wide as the patches can pass for them: then every other row, or column, is bare paper. So can the
    /// paper between charts a patch or two apart: then an inner row, or column, is. Raises the error bit of the patch
    /// height, or width, and tells whether it did.
    bool FlagBarePaperLines(ZR::PatchList& list);
    /// Separate patches have paper round them: a grid with print just beyond all its outer sides is the inside of a
    /// frame or of a block of print beside the chart. Raises the error bit of the patch count, and tells whether it
    /// did.
    bool FlagFramedPatches(ZR::PatchList& list);
    bool CompareColorAndDelete(ZR::PatchList& list, ZR::Axis axis, int index, int neighbour);

    /// Where the edges of each measuring line and each rail line hold it, in the whole image; empty where each line
    /// holds all along.
    std::vector<ZR::LineReach> measReaches_;
    std::vector<ZR::LineReach> railReaches_;
};
