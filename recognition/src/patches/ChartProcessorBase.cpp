// From a chart's pixels to the centre lines of its rows and columns.

#include "patches/ChartProcessorBase.h"

#include "EdgeSpacing.h"
#include "charts/vAroChartImage.h"
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Numeric.h"
#include "foundation/Parameters.h"
#include "patches/DetectPatchCenterLines.h"
#include "patches/PatchLineFitter.h"
#include "patches/PatchMetricsAnalyses.h"
#include "patches/Seams.h"
#include "toolkit/EdgeFilterExt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using ZR::Axis;
using ZR::Select;
using Lines = std::vector<LineEquation>;
using Point = ZR::PositionT<double>;

/// Whether a narrow band lies beyond either outer edge of a direction: no neighbour lies there, and a frame or a line
/// printed beside the print's end is no seam, though it may look like one.
bool BandAtAnEnd(const ZR::Seams& seams)
{
    const std::vector<ZR::BandProfile>& bands = seams.bands;
    return bands.size() >= 2 && (bands.front().span > 0 || bands[bands.size() - 2].span > 0);
}

/// Whether the seams show a chart printed edge to edge in both directions: those of one direction part most of its
/// neighbours, every seam of both shows its two flanks parallel, as the two sides of one thin line of print run, and
/// no band lies beyond the print's ends.
/// Across rows of very different tones a seam hides in the step, and shows as one edge; the few that show both flanks
/// among such edges are seams all the same. Read as narrow gaps they would set that direction's gap, shrink every
/// patch by it, and move its outer patches out by half of it.
bool PrintedEdgeToEdgeBothWays(const ZR::Seams& seamsV, const ZR::Seams& seamsH)
{
    return (seamsV.PartMostNeighbours() || seamsH.PartMostNeighbours()) && seamsV.FlanksRunParallel() &&
           seamsH.FlanksRunParallel() && !BandAtAnEnd(seamsV) && !BandAtAnEnd(seamsH);
}

/// The pixel of a chart's image from which its lines count until they are taken to the whole image.
Point CentreOf(const ChartImageBase& chart)
{
    return ZR::PositionT<int>{chart.image_.cols / 2, chart.image_.rows / 2}.As<double>();
}

/// Within this many grey levels of its median, the pixels along a line read as one grey; bare paper reads so over at
/// least this share of the chart, and the middle of a column of patches, of several greys between spacers, does not.
constexpr int kOneGrey = 10;
constexpr double kOneGreyShare = 0.5;

/// Whether the line midway between two edges crosses print of several greys, as a column of patches does, rather than
/// reading one grey over most of the chart, as the bare paper of a gap does. `low` and `high` count from the image's
/// centre.
bool CrossesPatches(const cv::Mat& image, const LineEquation& low, const LineEquation& high, Axis axis)
{
    if (image.empty() || image.type() != CV_8UC1)
        return false;
    const double slope = (low.slope + high.slope) / 2;
    const double intercept = (low.intercept + high.intercept) / 2;
    const int width = ZR::Extent(image, axis);
    const int length = ZR::Extent(image, ZR::Other(axis));
    const cv::Point centre(image.cols / 2, image.rows / 2);
    std::vector<int> greys;
    for (int step = 0; step < length; ++step) {
        const int place =
            ZR::Coord(centre, axis) + ZR::RoundToInt(intercept + slope * (step - ZR::Coord(centre, ZR::Other(axis))));
        if (place >= 0 && place < width)
            greys.push_back(image.at<std::uint8_t>(ZR::PointOn(axis, place, step)));
    }
    if (greys.empty())
        return false;
    const auto middle = greys.begin() + static_cast<std::ptrdiff_t>(greys.size() / 2);
    std::ranges::nth_element(greys, middle);
    const int median = *middle;
    const auto alike = std::ranges::count_if(greys, [median](int grey) { return std::abs(grey - median) <= kOneGrey; });
    ZR_LOG("Between edges at %.1f and %.1f: %.0f %% of %zu px within %d levels of %d\n", low.intercept, high.intercept,
           100.0 * static_cast<double>(alike) / static_cast<double>(greys.size()), greys.size(), kOneGrey, median);
    return static_cast<double>(alike) < kOneGreyShare * static_cast<double>(greys.size());
}

Lines ToLines(const ChartProcessorBase& processor, Axis axis, const std::vector<HoughBin>& bins)
{
    const Point centre = CentreOf(*processor.pChartImage_);
    Lines lines;
    if (axis == Axis::X)
        processor.houghV_.MakeVerticalLineEquations(bins, lines, &centre);
    else
        processor.houghH_.MakeHorizontalLineEquations(bins, lines, &centre);
    return lines;
}

ZR::EdgeSpacing SpacingOf(const ChartProcessorBase& processor, Axis axis, const Lines& edges)
{
    return {edges, Select(axis, processor.edgeImageH_, processor.edgeImageV_), axis};
}

/// The gaps of an isolation chart can be as wide as patches, and can outvote them; so only its print is measured.
PatchMetrics MeasurePatches(const ChartProcessorBase& processor)
{
    if (processor.pChartImage_->type_ != ZR::ChartType::kIsolation)
        return PatchMetricsAnalyses(processor.houghBinsV_, processor.houghBinsH_).GetPatchMetrics();

    const auto printed = [&processor](Axis axis, const std::vector<HoughBin>& bins) {
        return SpacingOf(processor, axis, ToLines(processor, axis, bins)).WithoutBarePaper(bins);
    };
    const std::vector<HoughBin> printedV = printed(Axis::X, processor.houghBinsV_);
    const std::vector<HoughBin> printedH = printed(Axis::Y, processor.houghBinsH_);
    return PatchMetricsAnalyses(processor.houghBinsV_, processor.houghBinsH_, printedV, printedH).GetPatchMetrics();
}

/// The two neighbouring edges between which each centre line that a pair of them made lies; a line put between or
/// beyond those gets edges that no line has, so that nothing is known of where it is held.
std::vector<std::pair<ZR::EdgeRange, ZR::EdgeRange>> PairedEdges(const Lines& centers, const Lines& edges)
{
    constexpr auto kNone = std::numeric_limits<std::uint16_t>::max();
    std::vector<std::pair<ZR::EdgeRange, ZR::EdgeRange>> pairs(centers.size(), {{kNone, kNone}, {kNone, kNone}});
    for (std::size_t k = 0; k < centers.size(); ++k) {
        if (centers[k].flag != LINE_F_CENTER)
            continue;
        const auto above = std::ranges::upper_bound(edges, centers[k].intercept, {}, &LineEquation::intercept);
        if (above == edges.begin() || above == edges.end())
            continue;
        const auto high = static_cast<std::uint16_t>(above - edges.begin());
        const auto low = static_cast<std::uint16_t>(high - 1);
        pairs[k] = {{low, low}, {high, high}};
    }
    return pairs;
}

/// Writes the lines of one direction as tables, and draws them over the edge-line image and over the chart.
/// `fitter` is null when it did not make the centre lines.
void SaveDebugLines(const ChartProcessorBase& processor, Axis axis, const Lines& edges, const Lines& centers,
                    const PatchLineFitter* fitter)
{
    const ChartImageBase& chart = *processor.pChartImage_;
    const Point centre = CentreOf(chart);
    const auto nameOf = [&](const char* vertical, const char* horizontal) {
        std::array<char, 64> name{};
        std::snprintf(name.data(), name.size(), Select(axis, vertical, horizontal), chart.ImageId());
        return std::string(name.data());
    };

    WriteLineIntervalToCSV(edges, nameOf("Area%d-EdgeLinesV.csv", "Area%d-EdgeLinesH.csv").c_str());
    cv::Mat thin = Select(axis, processor.edgeImageV_, processor.edgeImageH_);
    if (axis == Axis::X)
        processor.houghV_._DrawVerticalLines(processor.houghBinsV_, thin);
    else
        processor.houghH_._DrawHorizontalLines(processor.houghBinsH_, thin);
    cv::Mat grey;
    CreateWhitenedColorImage(grey, chart.image_, 1.0F);
    DBG_DRAW_LINES(grey, LineEquationList(edges), &centre);

    if (!centers.empty()) {
        WriteLineIntervalToCSV(centers, nameOf("Area%d-CenterLinesV.csv", "Area%d-CenterLinesH.csv").c_str());
        for (cv::Mat* picture : {&thin, &grey}) {
            if (fitter)
                fitter->DrawGroups(*picture);
            DBG_DRAW_LINES(*picture, LineEquationList(centers), &centre);
        }
    }
    DBG_SAVE_IMAGE_(thin, nameOf("Area%d-HoughThinV", "Area%d-HoughThinH"));
    DBG_SAVE_IMAGE_(grey, nameOf("Area%d-HoughGrayV", "Area%d-HoughGrayH"));
}

} // namespace

ChartProcessorBase::~ChartProcessorBase() = default;

int ChartProcessorBase::DoChartRecProcess()
{
    const int result = PatchRecognition();
    if (result == DETECT_NO_DATA)
        pChartImage_->type_ = ZR::ChartType::kNone;
    return result;
}

int ChartProcessorBase::PatchRecognition()
{
    if (const int result = PreProcess(); result != SUCCESS)
        return result;
    if (const int result = LineRecognition(); result != SUCCESS)
        return result;
    return PostProcess();
}

int ChartProcessorBase::PreProcess()
{
    EdgeFilterExt filter;
    if (const int result = filter.DoEdgeFilterExt(pChartImage_); result != SUCCESS)
        return result;
    edgeImageV_ = filter.edgeImageV_;
    edgeImageH_ = filter.edgeImageH_;

    projectionV_.SetImage(edgeImageV_);
    projectionV_.ProjectToAxisX();
    columnProfile_ = projectionV_.projectionX_;
    projectionH_.SetImage(edgeImageH_);
    projectionH_.ProjectToAxisY();
    rowProfile_ = projectionH_.projectionY_;
    return SUCCESS;
}

int ChartProcessorBase::LineRecognition()
{
    constexpr double kUpright = 0.0;
    houghH_.DetectHorizontalLines(edgeImageH_, kUpright, houghBinsH_);
    houghV_.DetectVerticalLines(edgeImageV_, kUpright, houghBinsV_);
    JoinSeams();
    JoinSoftEdges();
    patchMetrics_ = MeasurePatches(*this);

    const int result = VerticalLineRecognition();
    return result == SUCCESS ? HorizontalLineRecognition() : result;
}

void ChartProcessorBase::JoinSeams()
{
    // A chart cut from a scan masked by the host's definition or clips is judged by checks of its own, which pass a
    // joined seam whose flanks were found askew by half a degree, as the checks of an unmasked scan do not.
    if (pChartImage_->edited_)
        return;
    const ZR::Seams seamsV = ZR::FindSeams(ToLines(*this, Axis::X, houghBinsV_), pChartImage_->image_, Axis::X);
    const ZR::Seams seamsH = ZR::FindSeams(ToLines(*this, Axis::Y, houghBinsH_), pChartImage_->image_, Axis::Y);
    // A chart printed edge to edge is so in both directions, though across rows of very different tones a seam may
    // show as one edge, a little off its middle. Where a few seams show as pairs among many such edges, the pairs
    // alone would set the gap of that direction; that is left to the checks of the grid, unless all flanks run
    // parallel: those pairs are then joined as seams too.
    const bool bothWays = PrintedEdgeToEdgeBothWays(seamsV, seamsH);
    const auto isMixed = [bothWays](const ZR::Seams& seams) {
        return !bothWays && seams.plain > 0 && !seams.PartMostNeighbours();
    };
    if (!seamsV.PartMostNeighbours() && !seamsH.PartMostNeighbours())
        return;
    if (!isMixed(seamsV) && !isMixed(seamsH)) {
        // A seam is joined at the scan's darkest line where the line search took one of its flanks amiss, unless the
        // other direction keeps pairs that would set its gap: those are left to the checks of the grid, which the
        // edges joined midway meet too.
        const auto keepsPairs = [](const ZR::Seams& seams) { return seams.plain == 0 && seams.ShowAny(); };
        houghBinsV_ = ZR::JoinSeamEdges(houghBinsV_, seamsV, !keepsPairs(seamsH));
        houghBinsH_ = ZR::JoinSeamEdges(houghBinsH_, seamsH, !keepsPairs(seamsV));
        return;
    }
    // Where one direction is mixed, the other's plain seams, left as pairs, would still set its gap and lay its outer
    // patches up to half a seam's span off their print. They are joined where every pair's flanks run parallel: an
    // edge joined from a flank found askew leans its line, and the checks that refuse such a chart unjoined pass it.
    if (seamsV.PartMostNeighbours() && seamsV.FlanksRunParallel())
        houghBinsV_ = ZR::JoinSeamEdges(houghBinsV_, seamsV, false);
    if (seamsH.PartMostNeighbours() && seamsH.FlanksRunParallel())
        houghBinsH_ = ZR::JoinSeamEdges(houghBinsH_, seamsH, false);
}

void ChartProcessorBase::JoinSoftEdges()
{
    // As with seams, a chart cut from a masked scan is left to the checks of its own.
    if (pChartImage_->edited_ || houghBinsV_.empty() || houghBinsH_.empty())
        return;
    const Lines linesV = ToLines(*this, Axis::X, houghBinsV_);
    const Lines linesH = ToLines(*this, Axis::Y, houghBinsH_);
    // Read as a narrow gap, such a pair would set the gap of the whole direction and lay its patches off their print.
    const ZR::Seams bandsV = ZR::FindSeams(linesV, pChartImage_->image_, Axis::X);
    const ZR::Seams bandsH = ZR::FindSeams(linesH, pChartImage_->image_, Axis::Y);
    // On a chart whose inks overlap, a pair may flank a faint seam; those are joined, or left to the checks of the
    // grid, by the seams alone.
    if (bandsV.ShowAny() || bandsH.ShowAny())
        return;
    // A line square to lines of slope s has slope -s, in the other axis's terms.
    const auto squareTo = [](const Lines& lines) {
        std::vector<double> slopes;
        for (const LineEquation& line : lines)
            slopes.push_back(line.slope);
        std::ranges::nth_element(slopes, slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2));
        return -slopes[slopes.size() / 2];
    };
    const cv::Mat& image = pChartImage_->image_;
    houghBinsV_ = ZR::JoinSoftEdgePairs(houghBinsV_, linesV, bandsV, squareTo(linesH), image.rows);
    houghBinsH_ = ZR::JoinSoftEdgePairs(houghBinsH_, linesH, bandsH, squareTo(linesV), image.cols);
}

int ChartProcessorBase::VerticalLineRecognition()
{
    ZR_LOG("%s start\n", __func__);
    const int result = houghBinsV_.empty() ? DETECT_NO_DATA : RecognizeLines(Axis::X);
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int ChartProcessorBase::HorizontalLineRecognition()
{
    ZR_LOG("%s start\n", __func__);
    const int result = houghBinsH_.empty() ? DETECT_NO_DATA : RecognizeLines(Axis::Y);
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int ChartProcessorBase::SetPatchInfoToChartImage()
{
    pChartImage_->patchList_ = patchList_;
    pChartImage_->measLineEqList_ = measLineEqList_;
    pChartImage_->railLineEqList_ = railLineEqList_;
    return SUCCESS;
}

int ChartProcessorBase::RecognizeLines(Axis axis)
{
    Lines edges = ToLines(*this, axis, axis == Axis::X ? houghBinsV_ : houghBinsH_);
    Lines centers;
    PatchLineFitter fitter;
    const bool vAro = pChartImage_->type_ == ZR::ChartType::kVAro;
    // The fitter would count a wide gap as part of the next patch, or as patches whose edges are missing.
    const bool wideApart = !vAro && SpacingOf(*this, axis, edges).StandWideApart(patchMetrics_);
    const bool byPairs = wideApart || pChartImage_->edited_ || vAro;

    std::vector<ZR::LineReach>& reaches = axis == Axis::X ? measReaches_ : railReaches_;
    reaches.clear();
    int result = DETECT_NO_DATA;
    if (byPairs) {
        // The metrics know of no wide gaps. Given the size alone, the pairing goes by the interval that it measures.
        const PatchMetrics sizeOnly{patchMetrics_.patchWidth, patchMetrics_.patchHeight};
        result = PairEdges(axis, wideApart ? sizeOnly : patchMetrics_, centers);
        if (wideApart)
            reaches = ZR::FindLineReaches(centers, PairedEdges(centers, edges), edges,
                                          Select(axis, edgeImageV_, edgeImageH_), axis);
    } else {
        fitter.SetLines(edges, axis == Axis::X, pChartImage_);
        // A fit without measuring lines passes here, and ends the chart in PostProcess().
        if (fitter.FitPatchLine(patchMetrics_) && (fitter.GetCenterLines(centers) || axis == Axis::X))
            result = SUCCESS;
        reaches =
            ZR::FindLineReaches(centers, fitter.CenterEdges(), edges, Select(axis, edgeImageV_, edgeImageH_), axis);
    }

    if (ZR::IsLogOpen())
        SaveDebugLines(*this, axis, edges, centers, byPairs ? nullptr : &fitter);
    if (!centers.empty()) {
        const Point origin = CentreOf(*pChartImage_) + pChartImage_->clipRange_.LT.As<double>();
        (axis == Axis::X ? measLineEqList_ : railLineEqList_).Lines() =
            ConvertLinesToWorld(centers, origin.x, origin.y);
        for (ZR::LineReach& reach : reaches)
            reach = reach.Shifted(Select(axis, origin.y, origin.x));
    }
    return result;
}

int ChartProcessorBase::PairEdges(Axis axis, const PatchMetrics& metrics, std::vector<LineEquation>& centers) const
{
    DetectPatchCenterLines detector(pChartImage_->edited_, pChartImage_->image_);
    detector.SetPrintTest([this, axis](const HoughBin& low, const HoughBin& high) {
        const Lines sides = ToLines(*this, axis, {low, high});
        return sides.size() == 2 && CrossesPatches(pChartImage_->image_, sides[0], sides[1], axis);
    });
    std::vector<HoughBin> bins;
    double railInterval = 0.0;
    const int result = axis == Axis::X
                           ? detector.DetectMeasLines(houghV_, houghBinsV_, metrics, bins, edgeImageV_, gl_nThres_Width)
                           : detector.DetectRailLines(houghH_, houghBinsH_, metrics, bins, edgeImageH_,
                                                      gl_nThres_Height, &railInterval);
    if (result != SUCCESS)
        return result;

    centers = ToLines(*this, axis, bins);
    if (auto* vAro = dynamic_cast<vAroChartImage*>(pChartImage_); vAro && axis == Axis::Y)
        AdjustVaroHorizontalLineCount(vAro, centers, railInterval);
    return SUCCESS;
}
