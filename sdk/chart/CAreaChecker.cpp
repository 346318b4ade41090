#include "chart/CAreaChecker.h"

#include "base/SdkLog.h"

#include <opencv2/core.hpp>

#include <array>

namespace kq5 {
namespace {

/// One edge of a block of cells, whose x is the column and whose y is the row.
struct Edge {
    int ZR::RectL::*line;
    int inwards;
    bool isRow;
};

/// In the order in which they are trimmed, which decides whether a bad corner costs a row or a column.
constexpr std::array kEdges{Edge{&ZR::RectL::bottom, -1, true}, Edge{&ZR::RectL::top, 1, true},
                            Edge{&ZR::RectL::left, 1, false}, Edge{&ZR::RectL::right, -1, false}};

/// The cells along one edge of a block that is not empty.
cv::Mat CellsAlong(const Edge& edge, const ZR::RectL& block, const cv::Mat& validity)
{
    const int line = block.*edge.line;
    return edge.isRow ? validity.row(line).colRange(block.left, block.right + 1)
                      : validity.col(line).rowRange(block.top, block.bottom + 1);
}

/// Takes lines off the block's edges: those whose cells are all invalid or, with `bAny`, those with any such cell.
void CalcValidRect(ZR::RectL& block, const cv::Mat& validity, int invalidCount, bool bAny, unsigned area)
{
    // Readers of the log know the two words the wrong way round.
    SDKLOG_printf("%s(validRect[L:%d T:%d R:%d B:%d W:%d H:%d] #InvalidPatches:%d %s area:%u) {\n", __func__,
                  block.left, block.top, block.right, block.bottom, block.Width(), block.Height(), invalidCount,
                  bAny ? "all" : "any", area);
    for (const Edge& edge : kEdges) {
        while (invalidCount > 0 && block.Width() > 0 && block.Height() > 0) {
            const cv::Mat cells = CellsAlong(edge, block, validity);
            const int valid = cv::countNonZero(cells);
            const int invalid = static_cast<int>(cells.total()) - valid;
            if (bAny ? invalid == 0 : valid > 0)
                break;
            invalidCount -= invalid;
            SDKLOG_printf(edge.isRow ? "area:%u row:%u out of range.\n" : "area:%u col:%u out of range.\n", area,
                          block.*edge.line);
            SDKLOG_printf("nInvalidPatches:%u -> nTotalInvalidPatches:%d\n", invalid, invalidCount);
            block.*edge.line += edge.inwards;
        }
    }
    SDKLOG_printf("} %s -> validRect[L:%d T:%d R:%d B:%d W:%d H:%d] #InvalidPatches(remain):%d\n", __func__, block.left,
                  block.top, block.right, block.bottom, block.Width(), block.Height(), invalidCount);
}

void TrimArea(ZR::PatchList& list, unsigned area)
{
    unsigned invalidCount = 0;
    list.ValidNumber(&invalidCount);
    if (invalidCount == 0)
        return;

    cv::Mat_<unsigned char> validity(static_cast<int>(list.rows_), static_cast<int>(list.cols_), 1);
    for (const ZR::Patch& patch : list.patches_)
        if (!patch.IsValid() && patch.row < list.rows_ && patch.column < list.cols_)
            validity(patch.row, patch.column) = 0;

    // Wholly invalid lines go first: otherwise a missing column would cost every row.
    ZR::RectL block{0, 0, validity.cols - 1, validity.rows - 1};
    for (const bool bAny : {false, true})
        CalcValidRect(block, validity, static_cast<int>(invalidCount), bAny, area);

    for (ZR::Patch& patch : list.patches_) {
        if (patch.IsValid() && !block.Contains(int{patch.column}, int{patch.row})) {
            patch.flags |= ZR::PatchFlag::kInvalid | ZR::PatchFlag::kMarginal;
            SDKLOG_printf("Patch[area:%u row:%d col:%d] <- MARGINAL | IGNORED\n", area, patch.row, patch.column);
        }
    }
}

} // namespace

int CAreaChecker::SetOutOfRange(std::vector<ZR::PatchList>* out, const std::vector<ZR::PatchList>& in)
{
    SDKLOG_printf("%s {\n", __func__);
    *out = in;
    for (unsigned area = 0; area < out->size(); ++area)
        TrimArea((*out)[area], area);
    return SDKLOG_Leave(__func__, 0);
}

} // namespace kq5
