/*
 * Repairs noisy columns of an 8-bit grey image by overwriting them, row by row, with the mean of
 * two columns. Each run of columns from the caller is turned into a plan once, plans that reach
 * outside the image are dropped, and every row then applies the rest in order. Where the runs are
 * too many for the image's width, the whole image is median filtered instead.
 */
#include "scan/LineNoiseCorrection.h"

#include "foundation/AlgorithmLog.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>

namespace {

/// The columns `first` to `last` take the mean of the columns `left` and `right`.
struct Repair {
    int first;
    int last;
    int left;
    int right;

    bool Fits(int columns) const
    {
        return first <= last && std::min({first, left, right}) >= 0 && std::max({last, left, right}) < columns;
    }
};

std::optional<Repair> PlanRepair(const ZR::tagReplaceIndex& run, int widestRun, int columns)
{
    // The difference is one less than the number of columns, so a limit of 4 accepts columns 10 to
    // 13 but not 10 to 14.
    if (run.last - run.first < widestRun)
        return Repair{run.first, run.last, run.nearestValidLeft, run.nearestValidRight};
    if (run.tierLast < 1)
        return std::nullopt;
    // A wider run is bridged from one column before its tier to one after it, and these end
    // columns are overwritten too: tier 20 to 22 gives columns 19 to 23 the mean of 19 and 23.
    const int left = run.tierFirst >= 1 ? run.tierFirst - 1 : run.tierFirst;
    const int right = std::min(run.tierLast + 1, columns - 1);
    return Repair{left, right, left, right};
}

void RepairRuns(cv::Mat& image, const std::vector<ZR::tagReplaceIndex>& runs, int widestRun)
{
    std::vector<Repair> repairs;
    for (const ZR::tagReplaceIndex& run : runs) {
        if (const auto repair = PlanRepair(run, widestRun, image.cols); repair && repair->Fits(image.cols))
            repairs.push_back(*repair);
    }
    for (int y = 0; y < image.rows; ++y) {
        unsigned char* row = image.ptr(y);
        // The mean is computed before the fill starts, which matters where `left` and `right` lie
        // within the filled range. A later repair may read columns that an earlier one has filled.
        for (const auto& [first, last, left, right] : repairs)
            std::fill(row + first, row + last + 1, static_cast<unsigned char>((row[left] + row[right]) / 2));
    }
}

void ReplaceValue(cv::Mat& image, int from, int to)
{
    if (!image.empty())
        image.setTo(to, image == from);
}

} // namespace

LineNoiseCorrection::LineNoiseCorrection(int nThresLineNoiseWidthMax)
    : nThresLineNoiseWidthMax_(nThresLineNoiseWidthMax)
{
    ZR_LOG("%s(nThresLineNoiseWidthMax:%d)\n", __func__, nThresLineNoiseWidthMax);
}

int LineNoiseCorrection::LineNoiseModification(cv::Mat& image, std::vector<ZR::tagReplaceIndex>& runs, int type) const
{
    constexpr int kLeastColumnsPerRun = 3;
    constexpr int kMedianSize = 3;

    ZR_LOG("%s(vecInvalidPixels.size:%u type:%d) start\n", __func__, static_cast<unsigned>(runs.size()), type);
    if (image.cols == 0)
        return FAILURE;
    CV_Assert(image.type() == CV_8UC1);

    // With 400 columns, 133 runs (399) are still repaired one by one, and 134 (402) lead to the
    // filter.
    if (std::ssize(runs) * kLeastColumnsPerRun > image.cols) {
        cv::medianBlur(image.clone(), image, kMedianSize);
    } else {
        // With white moved to 1, two white neighbours average to 1 and become 255 again, while
        // white beside 101 gives 51 instead of 178.
        if (type == kProtectWhite)
            Value255To1(image);
        RepairRuns(image, runs, nThresLineNoiseWidthMax_);
        if (type == kProtectWhite)
            Value1To255(image);
    }
    ZR_LOG("%s -> OK\n", __func__);
    return SUCCESS;
}

void Value255To1(cv::Mat& image)
{
    ReplaceValue(image, 255, 1);
}

void Value1To255(cv::Mat& image)
{
    ReplaceValue(image, 1, 255);
}
