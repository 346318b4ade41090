/*
 * Writes rectangles, patch lists and chart centres as readable text. DumpPatchLists prints a table
 * with one row per list, then the totals, and after that lets each list write its own details to
 * the same stream. Dump and DBG_EXPORT_VHLINES write to the log instead.
 */
#include "debug/Dump.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ChartImageBase.h"

#include <ostream>

namespace {

void WriteTableRow(std::ostream& os, unsigned index, const ZR::PatchList& list)
{
    const auto samples = static_cast<std::uint8_t>(list.nx_ * list.ny_);
    // Order and widths of the values have to match the two header lines in DumpPatchLists. The
    // column RM(X Y XY) takes four of them: the mode, nx_, ny_ and their product.
    osprintf(os, "%3u %4d %3u %3u %5u %5u %4d %2u %u %u %2u  %7.2f %7.2f %7.2f %7.2f\n", index, list.GetChartIndex(),
             list.rows_, list.cols_, static_cast<unsigned>(list.patches_.size()), list.ValidNumber(), list.confidence_,
             list.resolutionMode_, list.nx_, list.ny_, samples, list.patchSize_.width, list.patchSize_.height,
             list.meanInterval_.x, list.meanInterval_.y);
}

} // namespace

void Dump(const cv::Rect& r, const char* prefix, const char* suffix)
{
    Log_puts(prefix);
    // R and B are the last column and row inside the rectangle, so X:10 with W:5 gives R:14.
    ZR_LOG("[X:%d Y:%d W:%d H:%d R:%d B:%d]", r.x, r.y, r.width, r.height, r.x + r.width - 1, r.y + r.height - 1);
    Log_puts(suffix);
}

void DumpPatchLists(const std::vector<ZR::PatchList>& lists, std::ostream& os)
{
    if (lists.empty()) {
        // Says so explicitly and leaves out the table header and the totals.
        os << "No PatchList\n";
        return;
    }

    os << std::endl;
    os << "No. Area Row Col Total Valid Conf RM(X Y XY) Patch W Patch H PatchDX PatchDY\n";
    os << "--- ---- --- --- ----- ----- ---- -- - - --  ------- ------- ------- -------\n";
    std::size_t total = 0;
    std::size_t valid = 0;
    for (unsigned i = 0; i < lists.size(); ++i) {
        WriteTableRow(os, i, lists[i]);
        total += lists[i].patches_.size();
        valid += lists[i].ValidNumber();
    }
    os << "\n#TotalPatches:" << total << " #ValidPatches:" << valid << std::endl;

    // Counts from 0 like the table above, so the index passed to each list equals its number in
    // the "No." column.
    for (int index = 0; const ZR::PatchList& list : lists) {
        os << std::endl;
        list.Dump(os, index++);
    }
}

void DBG_EXPORT_VHLINES(ChartImageBase* chart)
{
    // Adds half the chart's size to the corner of its clip range: a corner at x = 100 and 50
    // columns give X0:125.
    ZR_LOG("ChartCenter: X0:%G Y0:%G\n", chart->clipRange_.LT.x + chart->cols_ * 0.5,
           chart->clipRange_.LT.y + chart->rows_ * 0.5);
}
