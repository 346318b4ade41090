#include "ScanConditioning.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/Parameters.h"
#include "scan/DetectLineNoise.h"
#include "scan/LineNoiseCorrection.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr std::uint8_t kSaturated = 255;

/// The lines of bare backing by which the columns are judged.
constexpr int kLeastScanLines = 59;

/// Consecutive scan lines, both ends included.
struct LineRun {
    int first;
    int last;
};

struct ScanFaults {
    std::vector<LineRun> badRuns;
    unsigned badLines = 0;
    unsigned saturatedPixels = 0;
};

/// Finds the lines of a single value, which no sensor gives, and takes saturated pixels down by one level.
ScanFaults InspectAndDesaturate(cv::Mat& scan)
{
    ScanFaults faults;
    for (int y = 0; y < scan.rows; ++y) {
        std::uint8_t darkest = kSaturated;
        std::uint8_t brightest = 0;
        unsigned saturated = 0;
        for (std::uint8_t& pixel : std::span(scan.ptr(y), static_cast<std::size_t>(scan.cols))) {
            const std::uint8_t value = pixel;
            darkest = std::min(darkest, value);
            brightest = std::max(brightest, value);
            saturated += value == kSaturated;
            pixel = std::min<std::uint8_t>(value, kSaturated - 1);
        }
        faults.saturatedPixels += saturated;
        if (darkest != brightest)
            continue;

        ZR_LOG("Y:%d Bad Scanline (PixelValue = all 0x%02X)\n", y, darkest);
        ++faults.badLines;
        if (!faults.badRuns.empty() && faults.badRuns.back().last == y - 1)
            faults.badRuns.back().last = y;
        else
            faults.badRuns.push_back({y, y});
    }
    return faults;
}

/// Fills a run from the good lines on both sides, or from the only one. False when there is none.
bool RepairLines(cv::Mat& scan, LineRun run)
{
    const int count = run.last - run.first + 1;
    ZR_LOG("Erasing Bad Scanline Y:%d", run.first);
    if (count > 1)
        ZR_LOG("-%d (%d lines)", run.last, count);
    Log_putc('\n');
    if (count == scan.rows) {
        ZR_LOG("Error: Invalid Image\n");
        return false;
    }

    const std::uint8_t* above = scan.ptr(run.first > 0 ? run.first - 1 : run.last + 1);
    const std::uint8_t* below = scan.ptr(run.last < scan.rows - 1 ? run.last + 1 : run.first - 1);
    const double share = 1.0 / (count + 1);
    for (int k = 1; k <= count; ++k) {
        std::uint8_t* line = scan.ptr(run.first - 1 + k);
        for (int x = 0; x < scan.cols; ++x)
            line[x] = static_cast<std::uint8_t>(above[x] + static_cast<int>((below[x] - above[x]) * k * share));
    }
    return true;
}

int CheckAndFixInputImage(cv::Mat& scan, bool& fixed)
{
    LogScope trace(__func__, LogExit::Timed, "%s(W:%d H:%d) start\n", __func__, scan.cols, scan.rows);
    const ScanFaults faults = InspectAndDesaturate(scan);
    const bool repaired = std::ranges::all_of(faults.badRuns, [&](LineRun run) { return RepairLines(scan, run); });
    fixed = faults.badLines > 0 || faults.saturatedPixels > 0;
    ZR_LOG("# of Bad Scanlines: %u\n", faults.badLines);
    ZR_LOG("# of Saturated Pixels: %u\n", faults.saturatedPixels);
    return trace.Leave(repaired ? SUCCESS : INVALID_INPUT_IMAGE);
}

/// Repairs the columns that are noisy in the first lines. `logCount` reports the number of their runs.
void CorrectLineNoise(cv::Mat& scan, void (*logCount)(unsigned))
{
    std::vector<ZR::tagReplaceIndex> runs;
    DetectLineNoise().DetectLineNoiseIndex(scan, runs);
    logCount(static_cast<unsigned>(runs.size()));
    LineNoiseCorrection(gl_nThresLineNoiseWidthMax).LineNoiseModification(scan, runs, LineNoiseCorrection::kPlain);
    logCount(static_cast<unsigned>(runs.size()));
}

} // namespace

int ZR::ConditionScan(cv::Mat& scan, bool useNoiseFilter, bool& fixed)
{
    if (const int result = CheckAndFixInputImage(scan, fixed); result != SUCCESS)
        return result;
    if (scan.rows < kLeastScanLines)
        return INVALID_INPUT_IMAGE;

    DetectLineNoise().CalibrateCisImage(scan);
    if (useNoiseFilter)
        cv::medianBlur(scan, scan, 3);
    CorrectLineNoise(scan, [](unsigned runs) { ZR_LOG("vecInvalidPictId.size: %u\n", runs); });

    // Dirt that settles during the scan shows only in its last lines.
    TurnImageUpsideDown(scan);
    CorrectLineNoise(scan, [](unsigned runs) { ZR_LOG("vecInvalidPictIdBottom.size: %u\n", runs); });
    cv::flip(scan, scan, 0);
    return SUCCESS;
}
