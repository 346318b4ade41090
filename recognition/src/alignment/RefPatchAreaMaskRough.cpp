// The rough search over vertical scale and angle.

#include "alignment/RefPatchAreaMask.h"

#include "CandidateSearch.h"
#include "debug/DebugText.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <sstream>
#include <vector>

using namespace ZR;

namespace {

constexpr const char* kSearchName = "DoRoughAlignmentRefToCISByTemplateMatching";
constexpr double kScaleStep = 0.005;

// A colour reference's edges are one pixel thin, and would miss the scan's between two steps of the grid.
constexpr int kTemplateFattening = 9;
constexpr int kScanFattening = 5;
constexpr int kFatteningGain = 2;

/// Every vertical scale with every angle, each from the largest down. Runs are numbered scale by scale.
struct Grid {
    std::vector<double> scales;
    std::vector<double> angles = GridAround(0, gl_dRoughSearchAngle, gl_dRoughAngleStep);

    Grid()
    {
        const int count = GridSize(gl_ThresPaperScaleVertical, kScaleStep);
        for (int i = 0; i < count; ++i)
            scales.push_back(i * -kScaleStep + gl_ThresPaperScaleVertical + 1.0);
    }

    int ScaleCount() const { return static_cast<int>(scales.size()); }
    int AngleCount() const { return static_cast<int>(angles.size()); }
    int RunCount() const { return ScaleCount() * AngleCount(); }
    double ScaleOf(int run) const { return scales[run / AngleCount()]; }
    double AngleOf(int run) const { return angles[run % AngleCount()]; }
};

void LogSettings(const Grid& grid, double reduce, unsigned background)
{
    ZR_LOG("searchAngle:%G angleStep:%G numCalcAngle:%d\n", gl_dRoughSearchAngle, gl_dRoughAngleStep,
           grid.AngleCount());
    ZR_LOG("searchScaleY:%G scaleStep:%G numCalcScale:%d\n", gl_ThresPaperScaleVertical, kScaleStep, grid.ScaleCount());
    ZR_LOG("numCalc:%d reduce:%G background:%u(0x%02X)\n", grid.RunCount(), reduce, background, background);
}

void SaveRuns(const Grid& grid, const std::vector<Match>& matches)
{
    std::ostringstream table;
    table << "id,idS,idA,scale,angle,shiftX,shiftY,score,valid\n";
    for (int run = 0; run < grid.RunCount(); ++run) {
        const Match& match = matches[run];
        osprintf(table, "%d,%d,%d,%G,%G,%d,%d,%G,%d\n", run, run / grid.AngleCount(), run % grid.AngleCount(),
                 grid.ScaleOf(run), grid.AngleOf(run), match.position.x, match.position.y, match.score, match.valid);
    }
    DBG_SAVE_TEXT(table.str(), "TMRoughResult", false, ".csv", true);
}

/// The reduced reference at a vertical scale.
cv::Mat1b Stretched(const RefPatchAreaMask& engine, const cv::Mat1b& reduced, double scale, double reduce)
{
    // Shrinking merges each row with the next. On the reduced image that doubles the thickness of every line, and
    // lowers the score so much that a sheet up to 2 % short passes for one of full length. A colour reference's
    // homography makes up for that, but nothing corrects a grey one's vertical scale, so that is scaled at full size.
    // Stretching goes the same way, or its scores would not compare with those of shrinking.
    if (engine.templateChartType_ == kGrayTemplate)
        return Resized(Resized(engine.refChartImage_, scale, kResizeRows), reduce);
    return Resized(reduced, scale, kResizeRows);
}

/// Matches the engine's padded images for every run. Nothing, when the scan is too small to begin.
std::optional<CandidateSearch> SearchGrid(const RefPatchAreaMask& engine, const Grid& grid, double reduce)
{
    const unsigned char background = extractShadingColor(engine.refChartImage_);
    LogSettings(grid, reduce, background);

    cv::Mat1b scan = Resized(engine.cisImage_, reduce);
    cv::Mat1b reference = Resized(engine.refChartImage_, reduce);
    if (scan.cols < reference.cols || scan.rows < reference.rows) {
        ZR_LOG("Error: %s: CISImage is smaller than TemplateImage. (CIS[w:%d h:%d] Template[w:%d h:%d])\n", kSearchName,
               scan.cols, scan.rows, reference.cols, reference.rows);
        return std::nullopt;
    }
    if (engine.templateChartType_ == kColorTemplate) {
        FattenLine(reference, kTemplateFattening, kFatteningGain);
        FattenLine(scan, kScanFattening, kFatteningGain);
    }

    CandidateSearch search(engine, scan);
    const PositionT<int> cornerInScan =
        Scaled(engine.cisPaperRect_.PaperRect.LT + Diagonal(engine.addDotsCis_), reduce);
    // Every run in one parallel pass, which spares the threads a wait at the end of each scale. The same matches in
    // the same order as scale by scale: TryAll matches each candidate alone. The stretched references are reduced,
    // so holding all of them takes little.
    std::vector<cv::Mat1b> stretched;
    std::vector<PositionT<int>> corners;
    for (const double scale : grid.scales) {
        stretched.push_back(Stretched(engine, reference, scale, reduce));
        // x takes the vertical scale too, which is at most a pixel off at this size.
        corners.push_back(Diagonal(TruncateToInt(engine.addDotsRef_ * scale * reduce)));
    }
    search.TryAll(grid.RunCount(), [&](int run, PaperCorner& corner) {
        const auto scale = static_cast<std::size_t>(run / grid.AngleCount());
        const tagRotation rotation{grid.AngleOf(run), MiddleOf(stretched[scale])};
        corner = {cornerInScan, Turned(corners[scale], rotation)};
        return Turned(stretched[scale], rotation, background);
    });
    if (IsLogOpen())
        SaveRuns(grid, search.Matches());
    return search;
}

} // namespace

int RefPatchAreaMask::DoRoughAlignmentRefToCISByTemplateMatching(ImageRect& rect, double& angle, double& scaleY)
{
    const LogScope trace(kSearchName, LogExit::None, "%s {\n", kSearchName);
    const auto leave = [&](int result) {
        ZR_LOG("} %s -> %s (elapsed: %G(s))\n", kSearchName, ResultName(result), trace.Elapsed());
        return result;
    };

    AddMarginToCisAndRefImages(0, 0);
    const Grid grid;
    const double reduce = gl_dRoughReduceRatio;
    const std::optional<CandidateSearch> search = SearchGrid(*this, grid, reduce);
    if (!search)
        return leave(TM_MISMATCH);

    const std::vector<Match>& matches = search->Matches();
    const std::optional<int> best = search->Best();
    if (!best) {
        ZR_ASSERT(false);
        DeleteMarginToCisAndRefImages();
        const auto failed = std::ranges::find(matches, false, &Match::valid);
        ZR_LOG("bTemplateMatching[%d]: F\n", static_cast<int>(failed - matches.begin()));
        ZR_LOG("%s -> %s\n", kSearchName, ResultName(TM_MISMATCH));
        return leave(TM_MISMATCH);
    }

    scaleY = grid.ScaleOf(*best);
    angle = grid.AngleOf(*best);
    const int scaleRun = *best / grid.AngleCount();
    scaleYAtSearchEnd_ = scaleRun == 0 || scaleRun + 1 == grid.ScaleCount();
    const int angleRun = *best % grid.AngleCount();
    angleAtSearchEnd_ = angleRun == 0 || angleRun + 1 == grid.AngleCount();
    const Match& match = matches[*best];
    ZR_LOG("MaxScore[id:%d score:%G Yscale:%G angle:%G shiftX:%d shiftY:%d]\n", *best, match.score, scaleY, angle,
           match.position.x, match.position.y);
    if (scaleYAtSearchEnd_)
        ZR_LOG("The vertical scale is at the end of the scales searched\n");
    if (angleAtSearchEnd_)
        ZR_LOG("The angle is at the end of the angles searched\n");
    PositionT<int> shift{};
    GetOriginalScaleFromReduced(rect, shift, {match.position.x, match.position.y}, angle, reduce);
    DeleteMarginToCisAndRefImages();
    return leave(SUCCESS);
}

void RefPatchAreaMask::GetOriginalScaleFromReduced(ImageRect& orgRect, PositionT<int>& orgShift,
                                                   const PositionT<int>& reducedShift, double roughAngle, double reduce)
{
    ZR_LOG("%s(reducedShift:(%d %d) roughAngle:%G reduce:%G) {\n", __func__, reducedShift.x, reducedShift.y, roughAngle,
           reduce);
    ZR_LOG("addDotsCis_:%d addDotsRef_:%d addDotsCis_-addDotsRef_:%d\n", addDotsCis_, addDotsRef_,
           addDotsCis_ - addDotsRef_);

    orgShift = Rounded({reducedShift.x / reduce, reducedShift.y / reduce}) + Diagonal(addDotsRef_ - addDotsCis_);
    const PositionT<int> size = refPaperRect_.PaperRect.RectSize();
    orgRect = RectL{0, 0, size.x, size.y}.Corners() + orgShift;
    correctChartRot_ = {roughAngle, {size.x / 2, size.y / 2}};
    correctChartShift_ = orgShift;

    orgRect.Dump("orgRect", "\n");
    ZR_LOG("} %s -> orgShift:(%d %d)\n", __func__, orgShift.x, orgShift.y);
}
