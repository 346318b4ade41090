/*
 * Writes the detector's edge tables to the log and draws its edges, cell borders and cell values
 * onto an image. Nothing is measured here: the methods show what the last detection left in the
 * members, so they make sense only after it has run. Positions are drawn unscaled, in pixels of
 * the detector's working image, which may have been turned against the caller's.
 */
#include "scan/QRCodeDetector.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

void DumpEdgesOfLine(std::span<const QRCodeDetector::Edge> edges, char axis)
{
    for (unsigned i = 0; i < edges.size(); ++i) {
        Log_printf("  [%u] %c:%.1f L:%u", i, axis, edges[i].position, edges[i].end - edges[i].start);
        if (i > 0)
            Log_printf(" d%c:%.1f", axis, edges[i].position - edges[i - 1].position);
        Log_putc('\n');
    }
}

// CollectEdges lists a line only if it has two edges or more, so a line with a single edge is
// reported here as well.
void DumpLinesWithoutEdges(int first, int last, char axis)
{
    if (first > last)
        return;
    Log_printf("%c:%u", axis, first);
    if (last > first)
        Log_printf("-%u", last);
    Log_puts(" No Edges\n");
}

} // namespace

void QRCodeDetector::SymbolDimension::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    ZR_LOG("#Cells:%u CellSize:%G StartPos:%G EndPos:%G", cells, cellSize, start, end);
    Log_puts(suffix);
}

void QRCodeDetector::DumpEdges(bool vertical, bool listsOnly) const
{
    if (!ZR::IsLogOpen())
        return;
    const LogScope trace(__func__, LogExit::Plain, "\n%s start\n", __func__);
    const char lineAxis = vertical ? 'Y' : 'X';
    const char edgeAxis = vertical ? 'X' : 'Y';
    int nextLine = 0;
    unsigned index = 0;
    for (const EdgeList& list : Lists(vertical)) {
        DumpLinesWithoutEdges(nextLine, list.line - 1, lineAxis);
        nextLine = list.line + 1;
        Log_printf("[%u] %c:%d #Edges:%u Start:%u\n", index++, lineAxis, list.line, list.count, list.firstEdge);
        if (!listsOnly)
            DumpEdgesOfLine(EdgesOf(list, vertical), edgeAxis);
    }
}

void QRCodeDetector::DrawEdgesV(cv::Mat& image, const cv::Scalar& color) const
{
    DrawEdges(true, image, color);
}

void QRCodeDetector::DrawEdgesH(cv::Mat& image, const cv::Scalar& color) const
{
    DrawEdges(false, image, color);
}

void QRCodeDetector::DrawEdges(bool vertical, cv::Mat& image, const cv::Scalar& color) const
{
    const ZR::Axis along = vertical ? ZR::Axis::X : ZR::Axis::Y;
    for (const EdgeList& list : Lists(vertical)) {
        for (const Edge& edge : EdgesOf(list, vertical)) {
            const cv::Point point = ZR::PointOn(along, ZR::RoundToInt(edge.position), int{list.line});
            // A line from a point to itself marks a single pixel.
            cv::line(image, point, point, color);
        }
    }
}

void QRCodeDetector::DrawCellBorders(cv::Mat& image, const cv::Scalar& color) const
{
    for (const ZR::Axis axis : ZR::kAxes) {
        const SymbolDimension along = ZR::Select(axis, dimensionX_, dimensionY_);
        const SymbolDimension across = ZR::Select(axis, dimensionY_, dimensionX_);
        // There is one border more than there are cells, hence the inclusive limit. Each is
        // computed from the start, so rounding does not add up: with a start of 10 and cells of
        // 3.5, border 2 lies at 17.
        for (unsigned border = 0; border <= along.cells; ++border) {
            const int position = ZR::RoundToInt(along.start + static_cast<float>(border) * along.cellSize);
            cv::line(image, ZR::PointOn(axis, position, ZR::RoundToInt(across.start)),
                     ZR::PointOn(axis, position, ZR::RoundToInt(across.end)), color);
        }
    }
}

void QRCodeDetector::DrawCellValues(cv::Mat& image, const cv::Scalar& darkColor, const cv::Scalar& lightColor) const
{
    // The dot stays well inside its cell, so that the image around it remains visible: cells of 12
    // pixels get a radius of 2, and small ones still get 1.
    const int radius = std::max(1, ZR::TruncateToInt(0.25 * dimensionX_.cellSize) - 1);
    for (int row = 0; row < cellMatrix_.rows; ++row) {
        for (int column = 0; column < cellMatrix_.cols; ++column) {
            const cv::Point centre(ZR::RoundToInt(dimensionX_.CentreOf(column)),
                                   ZR::RoundToInt(dimensionY_.CentreOf(row)));
            cv::circle(image, centre, radius, cellMatrix_.at<uchar>(row, column) == 0 ? darkColor : lightColor,
                       cv::FILLED);
        }
    }
}
