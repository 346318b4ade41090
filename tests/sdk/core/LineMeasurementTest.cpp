/*
 * Sends line measurements to a simulated instrument and checks how the core splits, shifts and
 * reports the points. The core cuts a list into runs, one 0x0106 command each, wherever neighbours
 * lie too close, and writes changed positions back into the caller's array. It also remembers the
 * last point sent across calls, so cases within a test build on each other. Measure starts a
 * measurement and RunsSent decodes what reached the instrument.
 */
#include "ConnectedCore.h"

#include "base/SdkLog.h"
#include "support/OpenLog.h"

namespace kq5 {
namespace {

using sim::FieldAt;
using sim::Message;
using Runs = std::vector<std::vector<float>>;

TEST_SUITE_ON_BOTH_LINKS(LineMeasurement);

/// Measures points at these X, and leaves in `xs` what the core made of them.
int Measure(CVelmarchCore& core, std::vector<float>& xs)
{
    std::vector<tKQ5_LineMeasurementData::PatchData> points;
    for (const float x : xs)
        points.push_back({x, 50, {}});
    const tKQ5_LineMeasurementData request{
        0, 130, 150, 1, 0, 65, 1, static_cast<std::uint32_t>(xs.size()), points.data()};
    const int result = core.StartLineMeasurement(&request);
    // The request is const but points at `points`, which the core edits in place; the X values are
    // copied back whatever the result.
    std::ranges::transform(points, xs.begin(), &tKQ5_LineMeasurementData::PatchData::x);
    return result;
}

// Lets callers pass a braced list when they do not need the moved positions. Inside, `xs` is an
// lvalue, so this calls the overload above and not itself.
int Measure(CVelmarchCore& core, std::vector<float>&& xs)
{
    return Measure(core, xs);
}

/// The X of the points of each command that the instrument received.
Runs RunsSent(const sim::Instrument& instrument, std::size_t from = 0)
{
    Runs runs;
    const auto requests = instrument.Requests(0x0106);
    for (const Message& request : std::span(requests).subspan(from)) {
        runs.emplace_back();
        // Points start at byte 36, after 4 bytes and eight 4-byte fields, and take 16 bytes each
        // with X first.
        for (std::size_t offset = 36; offset < request.size(); offset += 16)
            runs.back().push_back(FieldAt<float>(request, offset));
    }
    return runs;
}

TEST_P(LineMeasurement, ClosePointsBeginANewRunAndCoincidingOnesAreMovedApart)
{
    instrument.Load({});
    // In this order: each case begins where the one before ended.
    std::pair<std::vector<float>, Runs> cases[] = {
        {{100, 100.5f, 130}, {{100}, {101.5f, 130}}},   {{130, 200}, {{131, 200}}},
        {{205, 222, 238.99f}, {{205, 222}, {238.99f}}}, {{300, 301, 310}, {{300}, {302}, {310}}},
        {{400, 399.5f, 397}, {{400}, {398.5f}, {397}}},
    };
    // Neighbours stay in one run from 17 apart: 205 to 222 does, 222 to 238.99 does not. A point
    // at most 1 away is pushed 1 further in its direction, so 100.5 after 100 becomes 101.5, while
    // 397 after 398.5 stays. The second case starts on the 130 that ended the first and goes to
    // 131.
    for (auto& [xs, runs] : cases) {
        const std::size_t before = instrument.Requests(0x0106).size();
        EXPECT_EQ(Measure(core, xs), 0);
        EXPECT_EQ(RunsSent(instrument, before), runs);

        std::vector<float> measured;
        for (const auto& run : runs)
            measured.insert(measured.end(), run.begin(), run.end());
        EXPECT_EQ(xs, measured) << "the caller learns where the head went";
    }
}

TEST_P(LineMeasurement, OnlyTheFirstRunCalibratesAndTheNextWaitsForItsData)
{
    instrument.Load({});
    bool dataCameFirst = false;
    // The hook skips the first command and runs before the second, when both points of the run
    // {100, 200} must already have been measured.
    instrument.Inject(0x0106, {.skip = 1, .before = [&] { dataCameFirst = instrument.MeasuredPoints().size() == 2; }});
    ASSERT_EQ(Measure(core, {100, 200, 205}), 0);

    const auto requests = instrument.Requests(0x0106);
    ASSERT_EQ(requests.size(), 2u);
    // The fourth field drops from 1 to 0 after the first run, and the eighth counts the points of
    // that run, 2 and then 1, not the caller's 3.
    EXPECT_EQ(sim::BytesAt(requests[0], 4, 32), sim::Pack(0, 130, 150, 1, 0, 65, 1, 2));
    EXPECT_EQ(sim::BytesAt(requests[1], 4, 48), sim::Pack(0, 130, 150, 0, 0, 65, 1, 1, 205.0f, 50.0f, 0, 0));
    EXPECT_TRUE(dataCameFirst);
}

TEST_P(LineMeasurement, AFailedRunEndsTheWalk)
{
    instrument.Load({});
    instrument.Inject(0x0106, {.refusal = 201});
    // The result joins the command 0106 and the refusal 201. The refused run holds 100 alone; had
    // 105 been remembered too, the next call would have moved it to 106.
    EXPECT_EQ(Measure(core, {100, 105}), 20106201);
    EXPECT_EQ(Measure(core, {105}), 0);
    EXPECT_EQ(RunsSent(instrument), (Runs{{100}, {105}})) << "the point that was never sent is not remembered";
}

TEST_P(LineMeasurement, RefusesMissingPointsAndMoreThanOneRequestHolds)
{
    instrument.Load({});
    EXPECT_EQ(Measure(core, {}), 2065);
    for (const std::uint32_t kind : {0, 3}) {
        const tKQ5_LineMeasurementData pointless{kind, 0, 0, 0, 0, 0, 0, 2, nullptr};
        EXPECT_EQ(core.StartLineMeasurement(&pointless), 2065);
    }

    // Steps of 100 keep the points in one run, so its size is what counts: 509 points make 36 +
    // 509 * 16 = 8180 bytes and pass, 510 would make 8196 and are refused without a command being
    // sent.
    std::vector<float> xs(510);
    std::ranges::generate(xs, [i = 0]() mutable { return ++i % 2 ? 100.0f : 200.0f; });
    EXPECT_EQ(Measure(core, std::vector(xs.begin() + 1, xs.end())), 0);
    EXPECT_EQ(Measure(core, xs), 20106002);
    EXPECT_EQ(instrument.Requests(0x0106).size(), 1u);
}

TEST_P(LineMeasurement, LogListsTheClosestPointsFirstAndSaysWhatWasChanged)
{
    instrument.Load({});
    std::filesystem::create_directory("DebugSDK");
    ASSERT_TRUE(SDKLOG_open_("test", 1));
    const std::string folder = DebugFilePath(nullptr);
    EXPECT_EQ(Measure(core, {100, 200, 200.5f}), 0);
    SDKLOG_close_("test", 2);

    const std::string log = test::ReadFile(*std::filesystem::directory_iterator(folder));
    // The table shows the distance as the caller gave it, 0.5, while the last line checked below
    // shows the 1.5 left after the shift. Points are numbered from 0.
    EXPECT_THAT(log, testing::HasSubstr("  0   2  200.00  200.50   50.00   50.00    0.50    0.00     0.50\n"));
    EXPECT_THAT(log, testing::HasSubstr("p[2].X modified: 200.5 -> 201.5\n"));
    EXPECT_THAT(log, testing::HasSubstr("p[1]:(200 50) p[2]:(201.5 50) dx:1.5 dy:0\n"));
}

} // namespace
} // namespace kq5
