#include "AppFixture.h"

#include "app/CWorkerThread.h"
#include "foundation/Result.h"

#include <ctime>
#include <future>

namespace kq5 {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using test::Eventually;

/// A worker that does what the test says, so that the status machine is tested without any recognition.
class Puppet final : public CWorkerThread {
public:
    using Script = std::function<void(Puppet&)>;

    explicit Puppet(CVelmarchApp* app)
        : CWorkerThread(app, {"Puppet", 1, PREMEASURE_RUN_CAPTURE, PREMEASURE_ERROR, PREMEASURE_MEMORY_ERROR})
    {
    }

    ~Puppet() override
    {
        m_pApp->GetStatusSync().Release();
        Stop();
    }

    void Play(Script script)
    {
        Stop();
        m_script = std::move(script);
        Run();
    }

    /// Begins, works until the framework thread finds trouble if `lingers`, and ends.
    void Work(WorkerStatus begin, WorkerStatus end, bool lingers = false)
    {
        Play([=, this](Puppet&) {
            const auto* measure = std::get_if<eMeasureStatus>(&begin);
            if (!(measure ? SetMeasureStatus(*measure) : SetPreMeasureStatus(std::get<ePreMeasureStatus>(begin))))
                return;
            while (lingers && GetFrameworkStatus() == FWSTATUS_OK)
                Pause(1ms);
            SetEndStatus(end);
        });
    }

    using CWorkerThread::SetEndStatus;
    using CWorkerThread::SetMeasureStatus;
    using CWorkerThread::SetPreMeasureStatus;

private:
    void thread() override { m_script(*this); }

    Script m_script;
};

/// A garbled keep-alive reply loses the link at once, where a pulled cable takes a time-out.
void LoseLink(Bench& bench)
{
    bench.instrument.Inject(0x0000, {.truncateTo = 4});
}

struct SheetBench : Bench {
    using Bench::Bench;

    /// Feeds a sheet and leads it to a status from 3 to 8; in a running one the worker lingers.
    [[nodiscard]] bool Reach(unsigned target)
    {
        instrument.Insert({});
        const std::pair<WorkerStatus, WorkerStatus> stages[] = {{PREMEASURE_RUN_CAPTURE, PREMEASURE_CAPTURE_DONE},
                                                                {PREMEASURE_RUN_PATCHRECOG, PREMEASURE_PATCHRECOG_DONE},
                                                                {MEASURE_RUN, MEASURE_COMPLETION}};
        for (unsigned waiting = 3; waiting < target; waiting += 2) {
            if (!events.Await(waiting))
                return false;
            const auto& [begin, end] = stages[(waiting - 3) / 2];
            worker.Work(begin, end, waiting + 1 == target);
        }
        return events.Await(target);
    }

    Puppet worker{&app};
};

TEST(Framework, LeadsTheSheetsOfAJobThroughTheirStatuses)
{
    SheetBench bench({.grantsAuthority = false});
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.events.Await(0));
    const tKQ5_DisplayImage images[2] = {{"one", "", 0, 0, 0, nullptr}, {"two", "", 0, 0, 0, nullptr}};
    unsigned jobID = 0;
    ASSERT_EQ(bench.app.RegisterJob(&jobID, "job", 2, images), 0);
    bench.instrument.SelectJob(jobID);
    bench.SetAuthority(true);

    for (const unsigned page : {1, 2}) {
        ASSERT_TRUE(bench.Reach(9));
        EXPECT_THAT(bench.events.All().back(), FieldsAre(9, jobID, page, 0));
        EXPECT_EQ(bench.instrument.CurrentStatus().mecha, sim::Mecha::Waiting);
        EXPECT_EQ(bench.app.Disconnect(), 8064);
        if (page == 2) {
            bench.SetAuthority(false);
            ASSERT_TRUE(Eventually([&] { return bench.Status().Level == 0; }));
        }
        ASSERT_EQ(bench.app.ExitMeasurement(0, nullptr), 0);
    }
    ASSERT_TRUE(bench.events.Await(0));
    EXPECT_THAT(bench.events.Statuses(), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0));
    EXPECT_THAT(bench.Screens(), ElementsAre(Pair(1, "one"), Pair(3, "DEFAULT"), Pair(1, "two"), Pair(3, "DEFAULT")));
    EXPECT_EQ(bench.app.Disconnect(), 0);
}

TEST(Framework, EndsASheetOnTroubleAtEveryStageAndTakesTheNext)
{
    const std::pair<unsigned, std::function<void(Bench&)>> troubles[] = {
        {10, [](Bench& b) { EXPECT_EQ(b.app.StopMeasurement(false), 0); }},
        {10, [](Bench& b) { b.instrument.PressCancel(); }},
        {101, [](Bench& b) { b.instrument.Fail(sim::Mecha::CoverOpen); }},
        {102, [](Bench& b) { b.instrument.Fail(sim::Mecha::Jammed); }},
        {301, [](Bench& b) { b.instrument.Fail(sim::Mecha::Broken); }},
        {203, [](Bench& b) { b.instrument.ChangeStatus([](sim::Status& status) { status.stop = 2; }); }},
    };
    SheetBench bench;
    ASSERT_EQ(bench.Connect(), 0);
    for (unsigned stage = 3; stage <= 8; ++stage) {
        for (const auto& [expected, cause] : troubles) {
            SCOPED_TRACE(Message() << "status " << expected << " at stage " << stage);
            ASSERT_TRUE(bench.Reach(stage));
            cause(bench);
            ASSERT_TRUE(bench.events.Await(expected));
            bench.worker.Stop();
            bench.instrument.Recover();
            tZEZ_InformationData information; // its reply follows the new status
            ASSERT_EQ(bench.core.GetInformation(&information), 0);
            ASSERT_EQ(bench.app.ExitMeasurement(0, nullptr), 0);
        }
    }
    EXPECT_TRUE(bench.Reach(9));
}

TEST(Framework, ReportsALostLinkAtEveryStageAndConnectsAgain)
{
    SheetBench bench;
    for (const unsigned stage : {1, 3, 4, 7, 8}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(bench.Connect(), 0);
        ASSERT_TRUE(stage == 1 ? bench.events.Await(1) : bench.Reach(stage));
        LoseLink(bench);
        ASSERT_TRUE(bench.events.Await(103));
        bench.worker.Stop();
        EXPECT_EQ(bench.app.Disconnect(), 8064);
        EXPECT_EQ(bench.app.ExitMeasurement(2, nullptr), 8060);
        ASSERT_EQ(bench.app.Disconnect(), 0);
        bench.instrument.Recover();
    }
}

TEST(Framework, ReportsAnErrorOrALostLinkWhileTheMechanismIsNotReady)
{
    Bench bench;
    bench.instrument.Inject(0x0003, {.before = [&] { bench.instrument.Fail(sim::Mecha::CoverOpen); }});
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.events.Await(101) && bench.events.Await(101));
    LoseLink(bench);
    ASSERT_TRUE(Eventually([&] { return bench.core.GetLifeStatus() == 0; }));
    ASSERT_EQ(bench.app.ExitMeasurement(0, nullptr), 0);
    ASSERT_TRUE(bench.events.Await(103));
    EXPECT_THAT(bench.events.Statuses(), ElementsAre(101, 101, 103));
}

TEST(Framework, CleansUpAfterAJobSwitchWithoutAnExitRequest)
{
    SheetBench bench;
    ASSERT_EQ(bench.Connect(), 0);
    unsigned jobID = 0;
    ASSERT_EQ(bench.app.RegisterJob(&jobID, "job", 1, nullptr), 0);
    ASSERT_TRUE(bench.Reach(8));
    bench.instrument.SelectJob(jobID);
    bench.worker.Stop();
    bench.instrument.Recover();

    ASSERT_TRUE(bench.Reach(9));
    EXPECT_THAT(bench.events.Statuses(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(Framework, RestsWhileTheInstrumentRunsAJobThatItDoesNotList)
{
    Bench bench({.grantsAuthority = false});
    ASSERT_EQ(bench.Connect(), 0);
    bench.instrument.ChangeStatus([](sim::Status& status) {
        status.level = 1;
        status.jobId = 42;
    });
    ASSERT_TRUE(Eventually([&] { return bench.Status().jobID == 42; }));

    const std::clock_t start = std::clock();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 10);
    EXPECT_THAT(bench.Screens(), IsEmpty());
}

TEST(Framework, TurnsTheOutcomesOfWorkersIntoStatuses)
{
    struct Case {
        unsigned stage;
        WorkerStatus begin, end;
        KQ5_ePremeasurementError recorded;
        unsigned expected;
        int expectedError;
    };
    const Case cases[] = {
        {3, PREMEASURE_RUN_CAPTURE, PREMEASURE_CIS_OVERRUN, PREMEASURE_OK, 205, 6},
        {3, PREMEASURE_RUN_CAPTURE, PREMEASURE_MEMORY_ERROR, PREMEASURE_OK, 206, 0},
        {3, PREMEASURE_RUN_CAPTURE, PREMEASURE_COMM_ERROR, PREMEASURE_OK, 103, 0},
        {5, PREMEASURE_RUN_PATCHRECOG, PREMEASURE_CIS_OVERRUN, PREMEASURE_OK, 201, 0},
        {5, PREMEASURE_RUN_PATCHRECOG, PREMEASURE_PATCHRECOG_DONE, PREMEASURE_E_DEFDATA_SIZE_MISMATCH, 7, 2},
        {7, PREMEASURE_RUN_PATCHRECOG, PREMEASURE_PATCHRECOG_DONE, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, 201, 3},
        {7, MEASURE_RUN, MEASURE_ERROR, PREMEASURE_OK, 202, 0},
        {7, MEASURE_RUN, MEASURE_MEMORY_ERROR, PREMEASURE_OK, 206, 0},
        {7, MEASURE_RUN, MEASURE_COMM_ERROR, PREMEASURE_OK, 103, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        SheetBench bench;
        ASSERT_EQ(bench.Connect(), 0);
        ASSERT_TRUE(bench.Reach(c.stage));
        bench.core.SetPremeasurementError(FAILURE, c.recorded, 0, nullptr);
        bench.worker.Work(c.begin, c.end);
        EXPECT_TRUE(bench.events.Await(c.expected));
        EXPECT_EQ(bench.core.GetPremeasurementErrorCode(), c.expectedError);
    }
}

TEST(Framework, EndsTheSheetWhenAWorkerThrowsEvenBeforeItHasBegun)
{
    SheetBench bench;
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.Reach(3));
    bench.worker.Play([](Puppet&) { throw std::bad_alloc(); });
    ASSERT_TRUE(bench.events.Await(206));
    ASSERT_EQ(bench.app.ExitMeasurement(0, nullptr), 0);

    ASSERT_TRUE(bench.Reach(3));
    bench.worker.Play([](Puppet& self) {
        self.SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE);
        throw 1;
    });
    EXPECT_TRUE(bench.events.Await(201));
}

TEST(Framework, ReleasesAWorkerWhoseReportComesTooLate)
{
    SheetBench bench;
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.Reach(3));
    std::promise<bool> approved;
    bench.worker.Play([&](Puppet& self) { approved.set_value(self.SetMeasureStatus(MEASURE_RUN)); });
    bench.instrument.Fail(sim::Mecha::Jammed);
    auto answer = approved.get_future();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(answer.get());
    bench.worker.Stop();
}

TEST(Framework, RefusesAStartDuringARunButNotInTheEventThatEndsIt)
{
    SheetBench bench;
    std::vector<int> results;
    bench.events.react = [&](KQ5_eSDKStatus status) {
        if (status == SDK_WAIT_AUTHORITY)
            results.push_back(bench.app.Disconnect());
        if (status == SDK_WAIT_CAPTURE_COMPLETION || (status == SDK_WAIT_PATCHRECOG_COMPLETION && results.size() == 2))
            results.push_back(bench.app.StartPatchRecognition(RECOG_AUTO, nullptr, nullptr, 0, 0));
        if (status == SDK_RUN_FEED)
            throw std::runtime_error("the host's own problem");
    };
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.Reach(3));
    bench.worker.Play([](Puppet& self) {
        for (const auto status : {PREMEASURE_RUN_CAPTURE, PREMEASURE_CAPTURE_DONE, PREMEASURE_RUN_PATCHRECOG})
            self.SetPreMeasureStatus(status);
        self.SetEndStatus(PREMEASURE_PATCHRECOG_DONE);
    });
    // There is no scan, so the recognition that the handler starts fails.
    ASSERT_TRUE(bench.events.Await(7) && bench.events.Await(6) && bench.events.Await(201));
    EXPECT_THAT(results, ElementsAre(8064, 8024, 0));
}

TEST(Framework, AsksToConfirmTheNextSheetOnlyAfterAnInterruption)
{
    const std::tuple<unsigned, bool, unsigned, unsigned> cases[] = {
        {9, false, 3, 1}, {9, false, 2, 2}, {10, true, 3, 1}, {10, false, 3, 2}, {10, false, 1, 1}};
    for (const auto& [end, continueFeeding, paper, request] : cases) {
        SCOPED_TRACE(Message() << end << ' ' << continueFeeding << ' ' << paper);
        SheetBench bench;
        ASSERT_EQ(bench.Connect(), 0);
        ASSERT_TRUE(bench.Reach(end == 9 ? 9 : 3));
        if (end == 10) {
            bench.app.StopMeasurement(continueFeeding);
            EXPECT_EQ(bench.app.StartMeasurement2(MEASUREMENT_NORMAL, 0), 8018); // leaves the request pending
            ASSERT_TRUE(bench.events.Await(10));
        }
        bench.instrument.ChangeStatus([feeder = paper](sim::Status& status) { status.paper = feeder; });
        tZEZ_InformationData information; // its reply follows the new status
        ASSERT_EQ(bench.core.GetInformation(&information), 0);
        ASSERT_EQ(bench.app.ExitMeasurement(0, nullptr), 0);
        ASSERT_TRUE(bench.events.Await(1));
        EXPECT_EQ(bench.Screens().back().first, request);
    }
}

TEST(Framework, ClosesAtOnceInAnyStatusAndLeavesNothingForTheNextConnection)
{
    SheetBench bench;
    for (const unsigned stage : {3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(bench.Connect(), 0);
        ASSERT_TRUE(bench.Reach(stage));
        bench.app.Close();
        bench.worker.Stop();
        EXPECT_EQ(bench.events.Statuses().back(), stage);
        bench.instrument.Recover();
    }
}

} // namespace
} // namespace kq5
