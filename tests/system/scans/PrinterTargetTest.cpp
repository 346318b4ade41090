// Targets that were laid out for other instruments, against the patch boxes that their maker states.

#include "PrinterTarget.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gtest/gtest.h>

#include <memory>
#include <span>

namespace test {
namespace {

using sim::Scanner;

struct TargetCase {
    const char* name;
    const char* colours;
    const char* layout;
    KQ5_eRecogMode mode;
    double tolerance = 3;
};

void PrintTo(const TargetCase& test, std::ostream* os)
{
    *os << test.name;
}

class ForeignTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(ForeignTarget, GivesEveryPatchInItsPlaceUnderItsRowAndColumn)
{
    const auto& [name, colours, layout, mode, tolerance] = GetParam();
    const PrinterTarget target(colours, layout);
    const bool isDefined = mode == RECOG_DEFINITION;
    const sim::Sheet sheet = isDefined ? sim::Sheet(target.page).Tilted(-2).On(Scanner::ShadowLine())
                                       : sim::Sheet(target.page).Tilted(1).On(Scanner::BrightBacking());
    const cv::Mat pixels = sheet.Scan().image;
    const tKQ5_Image scan{KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows), 8, pixels.data};
    const tKQ5_ChartCoordinate chart = target.Definition();

    unsigned confidence = 0;
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    ASSERT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), mode, &scan, isDefined ? &chart : nullptr, nullptr), 0);
    EXPECT_EQ(confidence, 0u);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
    ASSERT_EQ(record->areaCount, 1u);
    ASSERT_EQ(record->patchCount, chart.layouts[0].patches);

    double worst = 0;
    for (const auto& found : std::span(record->patches, record->patchCount)) {
        const std::vector<cv::Rect2d>& column = target.columns.at(found.key.column);
        // A short last column is filled up with bare paper.
        if (found.key.row < column.size()) {
            const cv::Point2d centre = sheet.ToScan(sim::CentreOf(column[found.key.row]));
            worst = std::max(worst, cv::norm(cv::Point2d(found.x, found.y) - centre));
        }
    }
    EXPECT_LE(worst, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    All, ForeignTarget,
    testing::Values(
        TargetCase{"StripsWithNarrowSpacers", "-d2 -R -f64", "-ii1 -L -p110x130", RECOG_AUTO},
        TargetCase{"UnshuffledRampsWithoutSpacers", "-d2 -f0 -s16 -g12", "-ii1 -L -n -r -p110x130", RECOG_AUTO},
        // These spacers have more than a fifth of a patch's height, and belong to neither neighbour.
        TargetCase{"StripsWithWideSpacers", "-d2 -R -f48", "-i41 -b -p100x190", RECOG_AUTO},
        TargetCase{"CmykGridWithShortLastColumn", "-d4 -R -f100", "-iSS -p100x110", RECOG_AUTO},
        // Without a definition, so narrow a chart is a strip, whose corner marks announce white patches at its ends.
        TargetCase{"ThreeStripsBetweenCornerMarks", "-d2 -R -f33", "-ii1 -p150x160", RECOG_DEFINITION}),
    testing::PrintToStringParamName());

} // namespace
} // namespace test
