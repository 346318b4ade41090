/*
 * Turns a series of line equations into a CSV report on how evenly the lines are spaced.
 * WriteLineIntervalToCSV derives the mean interval first, as both the table and the histogram give
 * deviations from it. The table step returns the intervals in millimetres, which the summary and
 * the histogram then reuse. The whole text is built in memory and appended to the file in one call
 * at the end.
 */
#include "foundation/LineEquation.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/IntervalHistogram.h"
#include "foundation/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

using ZR::kMmPerPixel;

constexpr double kHistogramBin_mm = 0.02;

/// Writes a row for each line and returns the intervals between them in millimetres.
std::vector<double> WriteLineTable(std::ostream& csv, const std::vector<LineEquation>& lines,
                                   const ZR::PositionT<double>* origin, double mean)
{
    csv << "\nNo.,Slope,Angle(deg),Intercept,Intercept(mm),Intercept Interval(mm),Intercept Interval Deviation(mm)\n";
    std::vector<double> intervals;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double slope = lines[i].slope;
        const double intercept = lines[i].GetInterceptAt(origin);
        csv << i << ',' << slope << ',' << std::atan(slope) * ZR::kDegreesPerRadian << ',' << intercept << ','
            << intercept * kMmPerPixel << ',';
        if (i == 0) {
            csv << "-,-" << '\n';
        } else {
            // Signed: intercepts that fall from one line to the next give negative intervals.
            intervals.push_back(intercept * kMmPerPixel - lines[i - 1].GetInterceptAt(origin) * kMmPerPixel);
            csv << intervals.back() << ',' << intervals.back() - mean << '\n';
        }
    }
    return intervals;
}

void WriteSummary(std::ostream& csv, const std::vector<double>& intervals, double mean)
{
    // Needs at least one interval, which the caller's check for two lines provides.
    const auto [min, max] = std::ranges::minmax(intervals);
    csv << ",Average Intercept Interval(mm)," << mean << '\n'
        << ",Max Intercept Interval(mm)," << max << '\n'
        << ",Min Intercept Interval(mm)," << min << '\n'
        << ",(Max - Min)/2," << (max - min) * 0.5 << '\n';
}

} // namespace

void ZR::WriteIntervalHistogram(std::ostream& csv, const std::vector<double>& intervals, double mean)
{
    csv << "\nHistogram of Interval Deviations\nNo.,Min,Sup,Frequency\n";
    std::vector<int> bins;
    for (const double interval : intervals) {
        // Rounding down keeps the bins equally wide on both sides of the mean: a deviation of
        // -0.03 mm gives -1.5, so bin -2, the row from -0.04 to -0.02.
        const double bin = std::floor((interval - mean) / kHistogramBin_mm);
        // A degenerate line would stretch the histogram without end.
        if (!std::isfinite(bin))
            return;
        bins.push_back(ZR::TruncateToInt(bin));
    }
    const auto [lowest, highest] = std::ranges::minmax(bins);
    for (long bin = lowest; bin <= highest; ++bin) {
        csv << bin - lowest << ',' << static_cast<double>(bin) * kHistogramBin_mm << ','
            << static_cast<double>(bin + 1) * kHistogramBin_mm << ',' << std::ranges::count(bins, bin) << '\n';
    }
}

bool WriteLineIntervalToCSV(const std::vector<LineEquation>& lines, const char* fileName,
                            const ZR::PositionT<double>* origin, const char* title)
{
    if (lines.size() < 2)
        return false;
    std::ostringstream csv;
    // The classic locale writes a decimal point and no digit grouping, so no comma appears inside
    // a number.
    csv.imbue(std::locale::classic());

    if (title)
        csv << title << "\n\n";
    if (origin)
        csv << "Intercept Origin: (" << origin->x << ' ' << origin->y << ")\n";

    const double span = lines.back().GetInterceptAt(origin) - lines.front().GetInterceptAt(origin);
    // The intervals add up to last minus first, so the mean needs no sum: intercepts of 100, 110
    // and 130 span 30 pixels over 2 intervals, 15 pixels each on average.
    const double mean = span / static_cast<double>(lines.size() - 1) * kMmPerPixel;
    const auto intervals = WriteLineTable(csv, lines, origin, mean);
    WriteSummary(csv, intervals, mean);
    ZR::WriteIntervalHistogram(csv, intervals, mean);
    return ZR::AppendToFile(gDebugPath + fileName, csv.str());
}
