/*
 * Sends one line measurement of five points through CMeasurementThread against the simulated
 * instrument and reads back the commands that it received.
 */
#include "AppFixture.h"

#include "app/CMeasurementThread.h"

namespace kq5 {
namespace {

TEST(MeasurementThread, SplitsABatchAtClosePointsAndCalibratesOnlyBeforeTheFirst)
{
    Bench bench({.grantsAuthority = false});
    ASSERT_EQ(bench.Connect(), 0);
    bench.instrument.Load({});
    bench.app.GetStatusSync().BeginSheet();

    std::vector<tKQ5_LineMeasurementData::PatchData> points{
        {100, 50, {}}, {200, 50, {}}, {200.5F, 50.5F, {}}, {300, 50, {}}, {310, 60, {}}};
    tKQ5_LineMeasurementData request{};
    request.request = 1;
    request.points = points.data();
    bool calibration = true;
    ASSERT_EQ(CMeasurementThread(&bench.app).ExecLineMeasurement(&request, points.size(), calibration, false), 0);

    std::vector<std::pair<unsigned, unsigned>> calibrationsAndCounts;
    for (const sim::Message& command : bench.instrument.Requests(0x0106))
        calibrationsAndCounts.emplace_back(sim::FieldAt(command, 16), sim::FieldAt(command, 32));
    using testing::Pair;
    // The third point lies 0.5 from the second and the fifth 10 from the fourth, so the batch
    // breaks there into 2, 2 and 1 points. Only the first command carries the calibration flag,
    // which is then cleared for the caller.
    EXPECT_THAT(calibrationsAndCounts, testing::ElementsAre(Pair(1, 2), Pair(0, 2), Pair(0, 1)));
    EXPECT_FALSE(calibration);
    EXPECT_EQ(bench.instrument.MeasuredPoints().at(2), cv::Point2d(201.5, 50.5));
}

} // namespace
} // namespace kq5
