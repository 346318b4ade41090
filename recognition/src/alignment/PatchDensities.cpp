/*
 * Averages the grey values around each patch centre and compares these densities between a scan
 * and its reference. GetPatchDensities walks the lists area by area, and ComparePatchDensities
 * relies on that order, since it matches scan and reference purely by index. Statistics first
 * derives the mean difference, then counts the patches against both limits. Report needs that mean
 * and walks the lists in the same order to turn each index back into a patch key.
 */
#include "alignment/PatchDensities.h"

#include "debug/DebugText.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

/// The densities of the same patches in the scan and in the reference, and how far they may differ.
class DensityComparison {
public:
    // Reads exactly two thresholds: first the limit for the difference itself, then the limit for
    // its distance from the mean.
    DensityComparison(const std::vector<float>& scan, const std::vector<float>& reference, const int* thresholds)
        : scan_(scan), reference_(reference), differenceLimit_(thresholds[0]), deviationLimit_(thresholds[1])
    {
    }

    /// There must be at least one patch.
    ComparePatchDensityResult Statistics() const
    {
        // The extremes are folded into the values that a new result starts with, so those defaults
        // take part in max and min.
        ComparePatchDensityResult result;
        double sum = 0;
        double sumOfSquares = 0;
        for (std::size_t i = 0; i < scan_.size(); ++i) {
            const double difference = Difference(i);
            result.max = std::max(result.max, difference);
            result.min = std::min(result.min, difference);
            sum += difference;
            sumOfSquares += difference * difference;
        }
        const auto n = static_cast<std::uint32_t>(scan_.size());
        result.Total = n;
        result.ave = sum / n;
        // Sample deviation with n - 1: differences 1 and 3 give sum 4, squares 10, mean 2 and
        // sqrt((10 - 8) / 1), about 1.41. Rounding can push the numerator just below zero, which
        // max keeps out of the root.
        if (n > 1)
            result.sigma = std::sqrt(std::max(0.0, (sumOfSquares - result.ave * result.ave * n) / (n - 1)));

        // A second pass is needed because Deviates measures from the finished mean. With limits 20
        // and 10 and a difference of 25 everywhere, each patch counts in Mismatch1 and none in
        // Mismatch2.
        for (std::size_t i = 0; i < scan_.size(); ++i) {
            result.Mismatch1 += Differs(i);
            result.Mismatch2 += Differs(i) && Deviates(i, result.ave);
        }
        return result;
    }

    /// Logs each patch that differs, saves the table of all patches and returns those that also deviate from the mean.
    std::vector<ZR::PatchKey> Report(const std::vector<ZR::PatchList>& lists, double mean) const
    {
        std::vector<ZR::PatchKey> mismatches;
        std::ostringstream table;
        table << "Area#,Row,Col,RefDensity,CisDensity,DiffDensity1,DiffDensity2\n";
        // Runs on across the areas and must advance for every patch, logged or not. Lists with
        // more patches than there are densities make at() throw.
        std::size_t i = 0;
        for (unsigned area = 0; area < lists.size(); ++area) {
            for (const ZR::Patch& patch : lists[area].patches_) {
                const ZR::PatchKey key = ZR::KeyAt(area, patch.row, patch.column);
                if (Differs(i) && Deviates(i, mean))
                    mismatches.push_back(key);
                if (ZR::IsLogOpen())
                    Describe(key, i, mean, table);
                ++i;
            }
        }
        DBG_SAVE_TEXT(table.str(), "TMDensityDiff", false, ".csv", true);
        return mismatches;
    }

private:
    float Difference(std::size_t i) const { return reference_.at(i) - scan_.at(i); }
    // A difference equal to the limit still passes, as it does in Deviates.
    bool Differs(std::size_t i) const { return std::abs(Difference(i)) > static_cast<float>(differenceLimit_); }

    /// Measured from the mean difference, which absorbs a scan that is darker or brighter as a whole.
    bool Deviates(std::size_t i, double mean) const { return std::abs(Difference(i) - mean) > deviationLimit_; }

    // The last column is written only for patches that differ. Difference(i) has checked the index
    // with at() before the plain subscripts use it.
    void Describe(ZR::PatchKey key, std::size_t i, double mean, std::ostream& table) const
    {
        const auto [area, row, column] = key;
        const double difference = Difference(i);
        osprintf(table, "%u,%u,%u,%G,%G,%G", area, row, column, reference_[i], scan_[i], difference);
        if (Differs(i)) {
            osprintf(table, ",%G", difference - mean);
            Log_printf(
                Deviates(i, mean)
                    ? "Error: Patch(area:%u row:%u col:%u) density: |diff1(=%G)| > thres1(=%d),  |diff2(=%G)| > thres2(=%d)\n"
                    : "Warning: Patch(area:%u row:%u col:%u) density: |diff1(=%G)| > thres1(=%d),  |diff2(=%G)| <= thres2(=%d)\n",
                area, row, column, difference, differenceLimit_, difference - mean, deviationLimit_);
        }
        table << '\n';
    }

    // Held by reference, so both vectors must outlive the comparison.
    const std::vector<float>& scan_;
    const std::vector<float>& reference_;
    int differenceLimit_;
    int deviationLimit_;
};

} // namespace

// The window reaches two pixels to each side of the centre. A centre slightly off the image is
// still accepted: x = -1 gives a window from -3 to 1, which touches the first columns.
double CalcNeighborAve(const cv::Mat& image, cv::Point p)
{
    constexpr int kReach = 2;
    // A centre that a degenerate transform sent to the end of the range of int would overflow below.
    if (!ZR::RectL{-kReach, -kReach, image.cols + kReach, image.rows + kReach}.Contains(p.x, p.y))
        return 0;
    const ZR::RectL window{p.x - kReach, p.y - kReach, p.x + kReach, p.y + kReach};
    return ImageAverage(image, &window);
}

// Replaces the old contents with one density per patch; an empty list adds nothing.
void GetPatchDensities(std::vector<float>& densities, const std::vector<ZR::PatchList>& lists, const cv::Mat& image)
{
    std::size_t count = 0;
    for (const ZR::PatchList& list : lists)
        count += list.patches_.size();
    densities.clear();
    densities.reserve(count);

    for (const ZR::PatchList& list : lists) {
        for (const ZR::Patch& patch : list.patches_) {
            const auto centre = AddHalfAndTruncate(patch.center);
            densities.push_back(static_cast<float>(CalcNeighborAve(image, {centre.x, centre.y})));
        }
    }
}

// Both outputs are reset first, so the early returns leave no values from an earlier call. Single
// patches are logged and returned only when lists and mismatches are both given.
void ComparePatchDensities(ComparePatchDensityResult& result, const std::vector<float>& cisPatchDensities,
                           const std::vector<float>& refPatchDensities, const int* thresholds,
                           const std::vector<ZR::PatchList>* lists, std::vector<ZR::PatchKey>* mismatches)
{
    const auto trace = LogScope::ExitOnly(__func__, LogExit::Plain);
    result = {};
    if (mismatches)
        mismatches->clear();

    ZR_ASSERT(cisPatchDensities.size() == refPatchDensities.size());
    if (cisPatchDensities.size() != refPatchDensities.size()) {
        ZR_LOG("Patch count discrepancy: cisPatchDensities.size=%u refPatchDensities.size=%u\n",
               static_cast<unsigned>(cisPatchDensities.size()), static_cast<unsigned>(refPatchDensities.size()));
        return;
    }
    // Without patches the mean would be 0 / 0.
    if (cisPatchDensities.empty())
        return;

    const DensityComparison comparison(cisPatchDensities, refPatchDensities, thresholds);
    result = comparison.Statistics();
    if (result.Mismatch1 > 0 && lists && mismatches)
        *mismatches = comparison.Report(*lists, result.ave);
    ZR_LOG("DiffDensity[ave:%G max:%G min:%G sigma:%G]\n", result.ave, result.max, result.min, result.sigma);
    ZR_LOG("#Patches[Total:%u Mismatch1:%u Mismatch2:%u]\n", result.Total, result.Mismatch1, result.Mismatch2);
}
