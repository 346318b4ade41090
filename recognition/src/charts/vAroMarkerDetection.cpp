// From the pixels beside a bar to its markers.

#include "charts/vAroMarkerDetection.h"

#include "OrientedBox.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"
#include "vAroTolerance.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace {

using Bar = vAroPositioningBar;

// With fewer markers there is no telling which one is odd, and the list counts as not judged.
constexpr std::size_t kMinMarkersToJudge = 3;
constexpr std::size_t kMaxOddMarkers = 2;

// Gives the length of the longest run of set pixels, bridging cracks but not specks. With a noise
// width of 3, runs of 10 and 8 with a gap of 2 count as 20. If a speck of 2 pixels lies between
// them, it breaks the chain and the result is 10. A row with more runs than maxNoiseCount gives 0,
// and joined runs still count one by one for that.
int LongestRun(std::span<const std::uint8_t> row, int maxNoiseWidth, unsigned maxNoiseCount)
{
    const auto isSet = [](std::uint8_t pixel) { return pixel != 0; };
    int longest = 0;
    int previous = 0;
    unsigned runs = 0;
    for (auto end = row.begin();;) {
        const auto start = std::find_if(end, row.end(), isSet);
        if (start == row.end())
            return runs > maxNoiseCount ? 0 : longest;
        const auto gap = static_cast<int>(start - end);
        end = std::find_if_not(start, row.end(), isSet);
        const auto length = static_cast<int>(end - start);

        // The first gap is the blank start of the row, which the check on runs keeps out. As
        // previous holds the joined length so far, a chain can go on over several cracks.
        const bool joins = runs > 0 && previous > maxNoiseWidth && gap <= maxNoiseWidth && length > maxNoiseWidth;
        previous = joins ? previous + gap + length : length;
        longest = std::max(longest, previous);
        ++runs;
    }
}

// The count says how many values back the mean, and serves as the vote for a marker interval.
struct Mode {
    double mean = ZR::kNoAverage;
    unsigned count = 0;
};

/// The values in the first of the fullest bins and in its two neighbours. Negative values have no bin.
Mode FindMode(const std::vector<int>& values, int binSize)
{
    std::map<int, unsigned> bins;
    for (const int value : values) {
        if (value >= 0 && binSize > 0)
            ++bins[value / binSize];
    }
    if (bins.empty())
        return {};
    // The map is sorted by bin, so among equally full bins the one with the smallest values wins.
    // With a bin size of 5, the values 38, 41, 42 and 80 fall into bins 7, 8, 8 and 16. Bin 8 is
    // the fullest, bin 7 is its neighbour, and the result is a mean of 40.33 from 3 values.
    const int fullest = std::ranges::max_element(bins, {}, [](const auto& bin) { return bin.second; })->first;

    double sum = 0;
    unsigned count = 0;
    for (const int value : values) {
        if (value >= 0 && std::abs(value / binSize - fullest) <= 1) {
            sum += value;
            ++count;
        }
    }
    return {sum / count, count};
}

/// The levels of a profile that tell a marker from the paper between two markers.
struct PeakLevels {
    double flank = gl_dThres_PosMarkerDetect1 * gl_nMinPosMarkerWidth;
    double peak = gl_dThres_PosMarkerDetect2 * gl_nMinPosMarkerWidth;
    double valley = gl_dThres_PosMarkerDetect3 * gl_nMinPosMarkerWidth;
};

/// The next peak that follows a valley: from its rising flank to the first entry past its falling one.
std::optional<ZR::Span> NextPeak(const std::vector<int>& profile, int from, const PeakLevels& levels)
{
    // Each search starts where the one before it stopped, and one that finds nothing returns
    // count, as do those after it. With levels of 4 (flank), 8 (peak) and 2 (valley), the profile
    // 0 0 6 12 20 11 5 0 gives start 2 and end 7.
    const int count = static_cast<int>(profile.size());
    const auto skip = [&](int index, auto condition) {
        return static_cast<int>(std::find_if_not(profile.begin() + index, profile.end(), condition) - profile.begin());
    };
    // The profile has to be under the valley level before a peak may begin, so print that already
    // stands at the first entry is passed over, and so is the rest of a peak that dipped just
    // below its flank level.
    const int valley = skip(from, [&](int value) { return value >= levels.valley; });
    const int start = skip(valley, [&](int value) { return value <= levels.flank; });
    const int top = skip(start, [&](int value) { return value <= levels.peak; });
    const int end = skip(top, [&](int value) { return value >= levels.flank; });
    ZR_LOG("  posMarker[start:%d end:%d]\n", start, end);
    // A peak still open at the end of the profile is dropped, as its height is unknown. This also
    // keeps the last index of the span readable for MeasurePeak().
    return end < count ? std::optional(ZR::Span{start, end}) : std::nullopt;
}

/// A marker is pointed, so a block or a thin spike is none.
std::optional<tagPosMarker> MeasurePeak(const std::vector<int>& profile, ZR::Span peak, const PeakLevels& levels)
{
    int width = 0;
    double sum = 0;
    double moment = 0;
    for (int i = peak.first; i <= peak.last; ++i) {
        width = std::max(width, profile[i]);
        sum += profile[i];
        moment += static_cast<double>(profile[i]) * i;
    }
    // Mean width over greatest width: near 1 for a block, about a half for a triangle, and small
    // for a spike on a low base.
    const double fill = sum / peak.Length() / width;
    if (fill > gl_dPosMarkerPeakRatioMax || fill < gl_dPosMarkerPeakRatioMin)
        return std::nullopt;

    // The peak is seen only above its flanks. In whole numbers, this makes up for that only in the smallest markers.
    const int heightFactor = width / (width - ZR::TruncateToInt(levels.flank));
    // With a flank level of 4, a width of 10 gives the factor 10 / 6 = 1, and a width of 7 gives 7
    // / 3 = 2. The y is the centre of mass: widths 4, 8, 4 in rows 10 to 12 give 176 / 16 = 11.
    const tagPosMarker marker{
        .width = width, .height = peak.Length() * heightFactor, .y = sum == 0 ? -1.0 : moment / sum};
    ZR_LOG("    y:%G width:%d height:%d\n", marker.y, marker.width, marker.height);
    return marker;
}

std::vector<tagPosMarker> FindMarkers(const std::vector<int>& profile)
{
    const PeakLevels levels;
    ZR_LOG("  thres1:%G thres2:%G thres3:%G numVector:%d\n", levels.flank, levels.peak, levels.valley,
           static_cast<int>(profile.size()));
    std::vector<tagPosMarker> markers;
    // The next search begins at the end of the last peak, whether that peak was accepted as a
    // marker or not.
    for (auto peak = NextPeak(profile, 0, levels); peak; peak = NextPeak(profile, peak->last, levels)) {
        if (const auto marker = MeasurePeak(profile, *peak, levels))
            markers.push_back(*marker);
    }
    return markers;
}

// Distances are rounded to whole pixels and the most common ones averaged, so the double gap left
// by a missed marker does not distort the result. Markers at 100, 140.4, 180.1 and 260 give 40, 40
// and 80, and with a bin size of 5 an interval of 40 with 2 votes. Fewer than two markers give 0
// with no vote.
Mode UsualDistance(const std::vector<tagPosMarker>& markers)
{
    if (markers.size() < 2)
        return {.mean = 0.0};
    std::vector<int> distances;
    for (std::size_t i = 1; i < markers.size(); ++i)
        distances.push_back(ZR::RoundToInt(std::abs(markers[i].y - markers[i - 1].y)));
    return FindMode(distances, gl_nbinSizePosMarkerInterval);
}

double UsualSize(const std::vector<tagPosMarker>& markers, int tagPosMarker::*size, int binSize)
{
    std::vector<int> sizes(markers.size());
    std::ranges::transform(markers, sizes.begin(), size);
    return CalcAverageByHistogram(sizes, binSize);
}

/// The number of markers removed, if they could be judged.
std::optional<int> RemoveOddMarkers(int barPos, std::vector<tagPosMarker>& markers)
{
    if (markers.size() < kMinMarkersToJudge) {
        ZR_LOG("Too few markers. (< 3)\n");
        return std::nullopt;
    }
    if (barPos != Bar::kUpper && barPos != Bar::kLower) {
        ZR_LOG("Unsupported barPos(%d)\n", barPos);
        return std::nullopt;
    }
    const double width = UsualSize(markers, &tagPosMarker::width, gl_nbinSizePosMarkerWidth);
    const double height = UsualSize(markers, &tagPosMarker::height, gl_nbinSizePosMarkerHeight);
    ZR_LOG("  aveW:%G aveH:%G\n", width, height);
    if (width == ZR::kNoAverage || height == ZR::kNoAverage) {
        ZR_LOG("Invalid average marker size: (%G %G)\n", width, height);
        return std::nullopt;
    }

    const int count = static_cast<int>(markers.size());
    // Markers are listed from top to bottom, so the one next to an upper bar is the first. It is
    // kept whatever its size.
    const int nextToBar = barPos == Bar::kUpper ? 0 : count - 1;
    std::vector<int> odd;
    for (int i = 0; i < count; ++i) {
        if (i != nextToBar && !(ZR::IsAbout(markers[i].width, width) && ZR::IsAbout(markers[i].height, height)))
            odd.push_back(i);
    }
    // So many odd markers put the usual size itself in doubt, and all are kept. Of 5 markers 2 may
    // go, of 4 just one. The 0 returned still means that the list was judged.
    if (odd.size() > kMaxOddMarkers || 2 * odd.size() >= markers.size())
        return 0;

    // Erasing from the back keeps the smaller indices in odd valid.
    for (auto k = static_cast<int>(odd.size()); k-- > 0;) {
        if (barPos == Bar::kUpper)
            ZR_LOG("  delte[%d] ID:%d\n", k, odd[k]);
        markers.erase(markers.begin() + odd[k]);
    }
    return static_cast<int>(odd.size());
}

} // namespace

// Counts all set pixels of a row, so unlike in GetLongestHorizontalRuns(), specks add to the
// width.
void ProjectBinImageToVerticalLine(const cv::Mat& image, std::vector<int>& profile)
{
    profile.resize(image.rows);
    for (int y = 0; y < image.rows; ++y)
        profile[y] = cv::countNonZero(image.row(y));
}

void GetLongestHorizontalRuns(const cv::Mat& image, std::vector<int>& profile, int maxNoiseWidth,
                              unsigned maxNoiseCount)
{
    LogScope trace(__func__, LogExit::Plain, "%s(image:%dx%d maxNoiseWidth:%d maxNoiseCount:%d) start\n", __func__,
                   image.rows, image.cols, maxNoiseWidth, static_cast<int>(maxNoiseCount));
    profile.resize(image.rows);
    for (int y = 0; y < image.rows; ++y)
        profile[y] = LongestRun({image.ptr(y), static_cast<std::size_t>(image.cols)}, maxNoiseWidth, maxNoiseCount);
}

int ExtractPosMarkersFromVProjImage(int barPos, int projOffset, const std::vector<int>& profile,
                                    std::vector<tagPosMarker>& markers, double& interval, unsigned& vote)
{
    ZR_LOG("%s(barPos:%d projOffset:%d) start\n", __func__, barPos, projOffset);
    // The search always leads away from the bar.
    if (barPos == Bar::kLower) {
        // NextPeak() needs a valley before a peak and drops one cut off at the far end, so the
        // direction matters. Afterwards order and positions are turned back: in a profile of 200
        // entries, 30 in the reversed one becomes 169.
        markers = FindMarkers({profile.rbegin(), profile.rend()});
        std::ranges::reverse(markers);
        for (tagPosMarker& marker : markers)
            marker.y = static_cast<double>(profile.size() - 1) - marker.y;
    } else {
        markers = FindMarkers(profile);
    }
    // From here on, y is a row of the image that the band was cut from, no longer one of the band.
    for (tagPosMarker& marker : markers)
        marker.y += projOffset;

    const Mode distance = UsualDistance(markers);
    interval = distance.mean;
    vote = distance.count;
    const int count = static_cast<int>(markers.size());
    ZR_LOG("%s -> #Markers:%d (interval:%G vote:%u)\n", __func__, count, interval, vote);
    return count;
}

double CalcAverageByHistogram(const std::vector<int>& values, int binSize)
{
    return values.size() < 2 ? ZR::kNoAverage : FindMode(values, binSize).mean;
}

bool AnalyzePositioningMarkerList(int barPos, std::vector<tagPosMarker>& markers, double interval, int* numDeleted,
                                  int* numInserted)
{
    ZR_LOG("%s(#Markers:%d interval:%G) start\n", __func__, static_cast<int>(markers.size()), interval);
    const std::optional<int> removed = RemoveOddMarkers(barPos, markers);
    if (numDeleted)
        *numDeleted = removed.value_or(0);
    if (numInserted)
        *numInserted = 0;
    ZR_LOG("%s -> %s\n", __func__, removed ? "OK" : "NG");
    // True says that the list could be judged, even if nothing was removed. On false the markers
    // are unchanged.
    return removed.has_value();
}
