#include "PrinterTarget.h"

#include "sheet/Definition.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace test {
namespace {

using sim::Mm;

constexpr int kMargin = 100;
constexpr int kBottomMargin = 420;

/// The tools print the time of day in the captions beside each run of strips. Under a fixed clock and time zone every
/// run of a test prints the same page.
void Run(const std::string& command)
{
    const std::string clock = "TZ=UTC0 LD_PRELOAD='" KQ5_FIXED_CLOCK "' ";
    if (std::system((clock + command + " target > tools.txt 2>&1").c_str()) != 0)
        throw std::runtime_error("\"" + command + "\" failed; has scripts/setup.sh been run?");
}

/// A line of the recognition file reads "kind name name _ _ width height left top 0 0", in millimetres. Kind X is a
/// patch and D a mark: a spacer or a bar.
std::vector<std::pair<char, cv::Rect2d>> ReadBoxes(const char* path)
{
    std::vector<std::pair<char, cv::Rect2d>> boxes;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind;
        std::string skipped;
        cv::Rect2d mm;
        fields >> kind >> skipped >> skipped >> skipped >> skipped >> mm.width >> mm.height >> mm.x >> mm.y;
        if (fields && (kind == "X" || kind == "D"))
            boxes.emplace_back(kind[0],
                               cv::Rect2d(kMargin + Mm(mm.x), kMargin + Mm(mm.y), Mm(mm.width), Mm(mm.height)));
    }
    return boxes;
}

std::vector<std::vector<cv::Rect2d>> ColumnsOf(const std::vector<std::pair<char, cv::Rect2d>>& boxes)
{
    std::map<std::pair<double, double>, cv::Rect2d> patches;
    for (const auto& [kind, box] : boxes) {
        if (kind == 'X')
            patches[{box.x, box.y}] = box;
    }
    std::vector<std::vector<cv::Rect2d>> columns;
    for (const auto& [corner, box] : patches) {
        if (columns.empty() || box.x > columns.back().front().x)
            columns.emplace_back();
        columns.back().push_back(box);
    }
    return columns;
}

/// Runs of neighbouring columns that one grid describes: equal patches, equal tops and one pitch. Some instruments'
/// targets have a first column of another width. Each run is (first column, number of columns).
std::vector<std::pair<std::size_t, std::size_t>> UniformRuns(const std::vector<std::vector<cv::Rect2d>>& columns)
{
    constexpr double kSame = 0.5; // pixels
    const auto near = [](double a, double b) { return std::abs(a - b) < kSame; };
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const cv::Rect2d& box = columns[column].front();
        if (!runs.empty()) {
            auto& [first, count] = runs.back();
            const cv::Rect2d& start = columns[first].front();
            const double pitch = count > 1 ? columns[first + 1].front().x - start.x : box.x - start.x;
            const bool fits = near(box.width, start.width) && near(box.height, start.height) && near(box.y, start.y) &&
                              near(box.x - columns[column - 1].front().x, pitch) &&
                              columns[column].size() <= columns[first].size();
            if (fits) {
                ++count;
                continue;
            }
        }
        runs.emplace_back(column, 1);
    }
    return runs;
}

/// Where the patches lie in the raster. Each edge that a patch shares with a plain neighbour of another colour shows
/// how much of its pixel the patch covers, which places the edge to a fraction of a pixel; the median of those places
/// against the stated ones gives each axis its offset.
std::vector<std::vector<cv::Rect2d>> AsRasterised(const std::vector<std::vector<cv::Rect2d>>& columns,
                                                  const cv::Mat& page)
{
    constexpr int kContrast = 40;
    constexpr int kSearch = 2;      // pixels either side of the stated edge
    std::vector<double> offsets[2]; // x, y
    const cv::Rect whole({}, page.size());
    for (const auto& column : columns) {
        for (const cv::Rect2d& box : column) {
            const cv::Point middle(cvFloor(box.x + box.width / 2), cvFloor(box.y + box.height / 2));
            const cv::Vec3b inside = page.at<cv::Vec3b>(middle);
            // (axis, stated place, the step outwards)
            const std::tuple<int, double, int> edges[] = {
                {0, box.x, -1}, {0, box.br().x, 1}, {1, box.y, -1}, {1, box.br().y, 1}};
            for (const auto& [axis, stated, outwards] : edges) {
                const auto sample = [&](int at) {
                    const cv::Point point = axis == 0 ? cv::Point(at, middle.y) : cv::Point(middle.x, at);
                    return whole.contains(point) ? page.at<cv::Vec3b>(point) : cv::Vec3b();
                };
                // The first pixel, going outwards from within the patch, that is not wholly the patch's.
                const int from = cvFloor(stated) - outwards * kSearch;
                int at = from;
                while (std::abs(at - from) <= 2 * kSearch && sample(at) == inside)
                    at += outwards;
                const cv::Vec3b outside = sample(at + outwards);
                if (std::abs(at - from) > 2 * kSearch || sample(at - outwards) != inside ||
                    outside != sample(at + 2 * outwards))
                    continue;
                int channel = 0;
                for (int c = 1; c < 3; ++c) {
                    if (std::abs(inside[c] - outside[c]) > std::abs(inside[channel] - outside[channel]))
                        channel = c;
                }
                const int contrast = inside[channel] - outside[channel];
                if (std::abs(contrast) < kContrast)
                    continue;
                const double covered = static_cast<double>(sample(at)[channel] - outside[channel]) / contrast;
                if (covered < 0 || covered > 1)
                    continue;
                offsets[axis].push_back((outwards < 0 ? at + 1 - covered : at + covered) - stated);
            }
        }
    }
    cv::Point2d shift;
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<double>& found = offsets[axis];
        if (found.empty())
            continue;
        std::ranges::nth_element(found, found.begin() + std::ssize(found) / 2);
        (axis == 0 ? shift.x : shift.y) = found[found.size() / 2];
    }
    std::vector<std::vector<cv::Rect2d>> printed = columns;
    for (auto& column : printed) {
        for (cv::Rect2d& box : column)
            box += shift;
    }
    return printed;
}

} // namespace

PrinterTarget::PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions)
{
    Run("targen " + colourOptions);
    Run("printtarg -S -t300 -R1 -M2 " + layoutOptions);
    const cv::Mat print = cv::imread("target.tif", cv::IMREAD_COLOR);
    const auto boxes = ReadBoxes("target.cht");
    columns = ColumnsOf(boxes);
    for (const auto& [kind, box] : boxes) {
        if (kind == 'D')
            marks.push_back(box);
    }
    if (print.empty() || columns.empty())
        throw std::runtime_error("the target is not one page");

    const cv::Scalar paper = cv::Scalar::all(255);
    cv::copyMakeBorder(print, page, kMargin, kBottomMargin, kMargin, kMargin, cv::BORDER_CONSTANT, paper);
    // The caption to the right of the patches is left out, as it always was; those between runs of strips stay.
    page.colRange(cvCeil(columns.back().front().br().x), page.cols).setTo(paper);
    printed = AsRasterised(columns, page);
}

tKQ5_ChartCoordinate PrinterTarget::Definition() const
{
    tKQ5_ChartCoordinate chart{};
    chart.mode = CHART_BY_IMAGE;
    chart.sheetWidth = sim::Hundredths(page.cols);
    chart.sheetHeight = sim::Hundredths(page.rows);
    chart.image = {static_cast<unsigned>(page.cols), static_cast<unsigned>(page.rows), 24, page.data};

    for (const auto& [first, count] : UniformRuns(columns)) {
        const auto area = chart.allAreaCount++;
        const std::vector<cv::Rect2d>& column = columns[first];
        const auto rowCount = static_cast<unsigned>(column.size());
        const auto columnCount = static_cast<unsigned>(count);
        chart.layouts[area] = {rowCount, columnCount, rowCount * columnCount};

        const cv::Rect2d& corner = column.front();
        tKQ5_AreaPosition& position = chart.positions[area];
        position.left = sim::Hundredths(corner.x);
        position.top = sim::Hundredths(corner.y);
        position.patchWidth = sim::Hundredths(corner.width);
        position.patchHeight = sim::Hundredths(corner.height);
        position.intervalX = sim::Hundredths(count > 1 ? columns[first + 1].front().x - corner.x : corner.width);
        position.intervalY = sim::Hundredths(rowCount > 1 ? column[1].y - corner.y : corner.height);

        const std::uint32_t right = sim::Hundredths(columns[first + count - 1].front().br().x);
        const std::uint32_t bottom = sim::Hundredths(column.back().br().y);
        chart.clipRects.rects[chart.clipRects.rectCount++] = {
            {position.left, position.top}, {right, position.top}, {position.left, bottom}, {right, bottom}};
    }
    return chart;
}

} // namespace test
