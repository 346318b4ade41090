#include "PrinterTarget.h"

#include "sheet/Definition.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace test {
namespace {

using sim::Mm;

constexpr int kMargin = 100;
constexpr int kBottomMargin = 420;

void Run(const std::string& command)
{
    if (std::system((command + " target > tools.txt 2>&1").c_str()) != 0)
        throw std::runtime_error("\"" + command + "\" failed; has scripts/setup.sh been run?");
}

/// A patch's line reads "X name name _ _ width height left top 0 0", in millimetres.
std::vector<std::vector<cv::Rect2d>> ReadColumns(const char* path)
{
    std::map<std::pair<double, double>, cv::Rect2d> boxes;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind;
        std::string skipped;
        cv::Rect2d mm;
        fields >> kind >> skipped >> skipped >> skipped >> skipped >> mm.width >> mm.height >> mm.x >> mm.y;
        if (fields && kind == "X")
            boxes[{mm.x, mm.y}] = {kMargin + Mm(mm.x), kMargin + Mm(mm.y), Mm(mm.width), Mm(mm.height)};
    }

    std::vector<std::vector<cv::Rect2d>> columns;
    for (const auto& [corner, box] : boxes) {
        if (columns.empty() || box.x > columns.back().front().x)
            columns.emplace_back();
        columns.back().push_back(box);
    }
    return columns;
}

} // namespace

PrinterTarget::PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions)
{
    Run("targen " + colourOptions);
    Run("printtarg -S -t300 -R1 -M2 " + layoutOptions);
    const cv::Mat print = cv::imread("target.tif", cv::IMREAD_COLOR);
    columns = ReadColumns("target.cht");
    if (print.empty() || columns.empty())
        throw std::runtime_error("the target is not one page");

    const cv::Scalar paper = cv::Scalar::all(255);
    cv::copyMakeBorder(print, page, kMargin, kBottomMargin, kMargin, kMargin, cv::BORDER_CONSTANT, paper);
    // The caption to the right of the patches tells the time, which would make every run another test.
    page.colRange(cvCeil(columns.back().front().br().x), page.cols).setTo(paper);
}

tKQ5_ChartCoordinate PrinterTarget::Definition() const
{
    const auto columnCount = static_cast<unsigned>(columns.size());
    const auto rowCount = static_cast<unsigned>(columns.front().size());
    const cv::Rect2d& first = columns.front().front();
    const std::uint32_t right = sim::Hundredths(columns.back().front().br().x);
    const std::uint32_t bottom = sim::Hundredths(columns.front().back().br().y);

    tKQ5_ChartCoordinate chart{};
    chart.mode = CHART_BY_IMAGE;
    chart.sheetWidth = sim::Hundredths(page.cols);
    chart.sheetHeight = sim::Hundredths(page.rows);
    chart.image = {static_cast<unsigned>(page.cols), static_cast<unsigned>(page.rows), 24, page.data};
    chart.allAreaCount = 1;
    chart.layouts[0] = {rowCount, columnCount, rowCount * columnCount};

    tKQ5_AreaPosition& area = chart.positions[0];
    area.left = sim::Hundredths(first.x);
    area.top = sim::Hundredths(first.y);
    area.patchWidth = sim::Hundredths(first.width);
    area.patchHeight = sim::Hundredths(first.height);
    area.intervalX = sim::Hundredths(columns.at(1).front().x - first.x);
    area.intervalY = sim::Hundredths(columns.front().at(1).y - first.y);
    chart.clipRects.rectCount = 1;
    chart.clipRects.rects[0] = {{area.left, area.top}, {right, area.top}, {area.left, bottom}, {right, bottom}};
    return chart;
}

} // namespace test
