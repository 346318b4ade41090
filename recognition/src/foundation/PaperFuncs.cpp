/*
 * Computes with the paper's four corners and with the ratios between paper sizes. CalcPaperMargin
 * moves the corners inward along the paper's own edges, and PaintToShading turns the edges into
 * line equations and fills what lies outside them. The ratios are global variables that
 * SetPaperScaleRatio changes through a table of pointers, so code that reads a variable by name
 * sees the new value.
 */
#include "foundation/PaperFuncs.h"

#include "foundation/Parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Each ratio stands alone: setting A5_TO_A4 leaves A4_TO_A5 as it was.
constinit double A5_TO_A4 = 1.416, A5_TO_A3 = 2.0, A5_TO_B5 = 1.224, A5_TO_B4 = 1.733;
constinit double A4_TO_A5 = 0.707, A4_TO_A3 = 1.414, A4_TO_B5 = 0.866, A4_TO_B4 = 1.226;
constinit double A3_TO_A5 = 0.5, A3_TO_A4 = 0.707, A3_TO_B5 = 0.613, A3_TO_B4 = 0.866;
constinit double B5_TO_A5 = 0.817, B5_TO_A4 = 1.156, B5_TO_A3 = 1.632, B5_TO_B4 = 1.414;
constinit double B4_TO_A5 = 0.577, B4_TO_A4 = 0.816, B4_TO_A3 = 1.154, B4_TO_B5 = 0.707;

namespace {

using Point = ZR::PositionT<double>;
using Pixel = ZR::PositionT<int>;

// Sizes index the table directly, so its rows and columns must follow the order of the values of
// tagPaperSize up to B4.
constexpr std::size_t kPaperSizes = B4 + 1;

/// By source size, then target size.
constexpr std::array<std::array<double*, kPaperSizes>, kPaperSizes> kScaleRatios{{
    {nullptr, &A5_TO_A4, &A5_TO_A3, &A5_TO_B5, &A5_TO_B4},
    {&A4_TO_A5, nullptr, &A4_TO_A3, &A4_TO_B5, &A4_TO_B4},
    {&A3_TO_A5, &A3_TO_A4, nullptr, &A3_TO_B5, &A3_TO_B4},
    {&B5_TO_A5, &B5_TO_A4, &B5_TO_A3, nullptr, &B5_TO_B4},
    {&B4_TO_A5, &B4_TO_A4, &B4_TO_A3, &B4_TO_B5, nullptr},
}};

Point UnitVector(Pixel from, Pixel to)
{
    Point direction = (to - from).As<double>();
    direction.Normalize();
    return direction;
}

/// y = slope * x + intercept.
struct Line {
    double slope;
    double intercept;
};

Line LineThrough(Pixel a, Pixel b)
{
    // Gives a vertical edge a slope that is merely huge.
    constexpr double kMinRun = 1e-8;
    // Corners 3000 rows apart in the same column 100 give a slope of 3e11, and solving the line
    // for x still returns about 100.
    const Point d = (b - a).As<double>();
    const double slope = d.y / (std::abs(d.x) < kMinRun ? kMinRun : d.x);
    return {slope, a.y - slope * a.x};
}

} // namespace

void CalcPaperMargin(ZR::ImageRect& inner, const ZR::ImageRect& paper)
{
    const Point rightward = UnitVector(paper.LT, paper.RT);
    const Point downward = UnitVector(paper.LT, paper.LB);
    // The directions come from the top and left edges, so margins follow a tilted sheet; negative
    // distances bring the right and bottom corners inward.
    const auto moved = [&](Pixel corner, double right, double down) {
        return AddHalfAndTruncate(corner.As<double>() + right * rightward + down * downward);
    };
    inner = {.LT = moved(paper.LT, gl_nPaperMarginM_Left, gl_nPaperMarginM_Top),
             .RT = moved(paper.RT, -gl_nPaperMarginM_Right, gl_nPaperMarginM_Top),
             .LB = moved(paper.LB, gl_nPaperMarginM_Left, -gl_nPaperMarginM_Bottom),
             .RB = moved(paper.RB, -gl_nPaperMarginM_Right, -gl_nPaperMarginM_Bottom)};
}

void PaintToShading(cv::Mat& img, int marginX, int marginY, const ZR::tagChartPaper& paper, int value)
{
    const ZR::ImageRect& r = paper.PaperRect;
    const Line top = LineThrough(r.LT, r.RT);
    const Line bottom = LineThrough(r.LB, r.RB);
    const Line left = LineThrough(r.LT, r.LB);
    const Line right = LineThrough(r.RT, r.RB);
    PaintToShading(img, marginX, marginY, top.slope, top.intercept, bottom.slope, bottom.intercept, left.slope,
                   left.intercept, right.slope, right.intercept, value);
}

// Keeps the area inside the four edges, shrunk by the margins, and paints the rest. The top and
// bottom limits depend only on the column and are computed once; the side limits are computed for
// each row.
void PaintToShading(cv::Mat& img, int marginX, int marginY, const double& topSlope, const double& topIntercept,
                    const double& bottomSlope, const double& bottomIntercept, const double& leftSlope,
                    const double& leftIntercept, const double& rightSlope, const double& rightIntercept, int value)
{
    CV_Assert(img.type() == CV_8UC1);
    const int width = img.cols;
    std::vector<int> top;
    std::vector<int> bottom;
    for (int x = 0; x < width; ++x) {
        top.push_back(ZR::RoundToInt(topSlope * x + topIntercept + marginY));
        bottom.push_back(ZR::RoundToInt(bottomSlope * x + bottomIntercept - marginY));
    }

    const auto paint = static_cast<unsigned char>(value);
    for (int y = 0; y < img.rows; ++y) {
        // Solves the side's equation for x, so the side slopes must not be 0.
        const int left = ZR::RoundToInt((y - leftIntercept) / leftSlope + marginX);
        const int right = ZR::RoundToInt((y - rightIntercept) / rightSlope - marginX);
        unsigned char* row = img.ptr(y);
        for (int x = 0; x < width; ++x) {
            // Pixels right on a limit are kept.
            if (x < left || x > right || y < top[x] || y > bottom[x])
                row[x] = paint;
        }
    }
}

bool PosAlignmentByPaper(const ZR::ImageRect& /*a*/, const ZR::ImageRect& /*b*/, int /*tolerance*/, double& /*scale*/,
                         Pixel& /*p1*/, Pixel& /*p2*/)
{
    return false;
}

bool SetPaperScaleRatio(const tagPaperSize& from, const tagPaperSize& to, double ratio)
{
    const auto isKnown = [](tagPaperSize size) { return size >= A5 && size <= B4; };
    // Equal sizes are refused because the table's diagonal holds null pointers.
    if (!isKnown(from) || !isKnown(to) || from == to)
        return false;
    *kScaleRatios[from][to] = ratio;
    return true;
}
