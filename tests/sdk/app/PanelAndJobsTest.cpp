/*
 * Drives panel pictures and jobs through the application object of a Bench and compares the
 * outcome with what the simulated instrument received. Pictures are registered before connecting,
 * and the first screen appears once the instrument reports its authority state. Tests that need to
 * select a job first hold that authority back and grant it later. The job tests read the list back
 * through GetJobList, one of them after writing device records straight into the core's buffer.
 */
#include "AppFixture.h"

namespace kq5 {
namespace {

using namespace testing;

// The one picture size with pixels that these tests see accepted. In sixteen bits it takes 2 *
// 112640 = 225280 bytes.
constexpr std::size_t kPixels = 320 * 352;

sim::Message Repeated(const sim::Message& pixel)
{
    sim::Message bytes;
    for (std::size_t i = 0; i < kPixels; ++i)
        sim::Append(bytes, pixel);
    return bytes;
}

/// What the panel shows, without the padding of the last piece.
sim::Message Shown(const Bench& bench)
{
    return sim::BytesAt(bench.instrument.PanelImage(), 0, 2 * kPixels);
}

TEST(PanelImages, ReachTheInstrumentInSixteenBits)
{
    // The first byte lands in the low five bits, the second in the middle six and the third in the
    // top five: 0xFF gives 0x1F, 0x04 gives 1 << 5 and 0x80 gives 16 << 11. Together they are
    // 0x803F, sent low byte first as 3F 80.
    sim::Message deep = Repeated({0xFF, 0x04, 0x80});
    sim::Message flat = Repeated({0x34, 0x12});
    const sim::Message builtIn = sim::Pack(g_ImageInsert());
    const std::pair<tKQ5_DisplayImage, sim::Message> cases[] = {
        {{"24 bits", "", 320, 352, 24, deep.data()}, Repeated({0x3F, 0x80})},
        {{"16 bits", "", 320, 352, 16, flat.data()}, flat},
        {{"texts only", "", 320, 352, 0, nullptr}, builtIn},
        {{"all zero", "", 0, 0, 0, nullptr}, builtIn},
    };
    // A fresh bench for each picture, because the expectation is exactly one screen since the
    // connection.
    for (const auto& [image, expected] : cases) {
        SCOPED_TRACE(image.msg1);
        Bench bench;
        ASSERT_EQ(bench.app.RegisterDisplayImage(&image, nullptr, nullptr), 0);
        ASSERT_EQ(bench.Connect(), 0);
        ASSERT_TRUE(bench.events.Await(SDK_WAIT_AUTHORITY));
        EXPECT_THAT(bench.Screens(), ElementsAre(Pair(1, image.msg1)));
        EXPECT_TRUE(Shown(bench) == expected);
    }
}

TEST(PanelImages, InOtherFormsAreRefusedOrShownAsTheBuiltInResult)
{
    sim::Message pixels = Repeated({1, 2});
    // Each entry breaks one condition: the size, the depth, or the presence of pixels for a depth
    // of 16.
    const tKQ5_DisplayImage bad[] = {{"bad", "", 100, 100, 16, pixels.data()},
                                     {"bad", "", 320, 352, 8, pixels.data()},
                                     {"bad", "", 320, 352, 16, nullptr}};
    Bench bench({.grantsAuthority = false});
    for (const auto& image : bad)
        EXPECT_EQ(bench.app.RegisterDisplayImage(nullptr, &image, nullptr), 8048);
    ASSERT_EQ(bench.Connect(), 0);
    ASSERT_TRUE(bench.events.Await(SDK_WAIT_NO_AUTHORITY));
    for (const auto& image : bad) {
        unsigned jobID = 0;
        EXPECT_EQ(bench.app.RegisterJob(&jobID, "job", 1, &image), 8059);
        // ExitMeasurement is called once per picture, so the status is put back to awaiting
        // completion in each round.
        bench.app.ChangeSDKStatus(SDK_WAIT_MEASURE_COMPLETION);
        EXPECT_EQ(bench.app.ExitMeasurement(1, &image), 0);
        // The text "bad" must not appear either: a refused picture loses its message together with
        // its pixels.
        EXPECT_THAT(bench.Screens().back(), Pair(4, ""));
        EXPECT_TRUE(Shown(bench) == sim::Pack(g_ImageResult()));
    }
    EXPECT_THAT(bench.instrument.Requests(0x0004), IsEmpty());
}

TEST(PanelImages, OfASheetWithoutPixelsShowTheUsualPicture)
{
    sim::Message usual = Repeated({0x34, 0x12});
    const tKQ5_DisplayImage insert{"usual", "", 320, 352, 16, usual.data()};
    const tKQ5_DisplayImage sheets[] = {{"texts only", "", 320, 352, 0, nullptr}, {"all zero", "", 0, 0, 0, nullptr}};
    for (const tKQ5_DisplayImage& sheet : sheets) {
        SCOPED_TRACE(sheet.msg1);
        Bench bench({.grantsAuthority = false});
        ASSERT_EQ(bench.app.RegisterDisplayImage(&insert, nullptr, nullptr), 0);
        ASSERT_EQ(bench.Connect(), 0);
        unsigned jobID = 0;
        ASSERT_EQ(bench.app.RegisterJob(&jobID, "job", 1, &sheet), 0);
        bench.instrument.SelectJob(jobID);
        // Granted only after the job is selected, so that the first screen shown already belongs
        // to that job. The text then comes from the job's sheet and the pixels from the registered
        // insert picture.
        bench.SetAuthority(true);
        ASSERT_TRUE(bench.events.Await(SDK_WAIT_AUTHORITY));
        EXPECT_THAT(bench.Screens(), ElementsAre(Pair(1, sheet.msg1)));
        EXPECT_TRUE(Shown(bench) == usual);
    }
}

TEST(Jobs, KeepTheirImagesUntilDeleted)
{
    Bench bench({.grantsAuthority = false});
    ASSERT_EQ(bench.Connect(), 0);
    const tKQ5_DisplayImage images[2] = {{"first", "", 0, 0, 0, nullptr}, {"second", "", 320, 352, 0, nullptr}};
    unsigned plain = 0;
    unsigned pictured = 0;
    ASSERT_EQ(bench.app.RegisterJob(&plain, "a name of over sixteen letters", 5, nullptr), 0);
    ASSERT_EQ(bench.app.RegisterJob(&pictured, "pictured", 2, images), 0);
    ASSERT_THAT((std::array{plain, pictured}), ElementsAre(1, 2));

    // Job 1 was registered without pictures, so even index 0 finds none. Job 2 has two, which
    // makes 0 and 1 its only valid indexes.
    EXPECT_FALSE(bench.app.ChangeImageInsertPaper(1, 0));
    EXPECT_FALSE(bench.app.ChangeImageInsertPaper(2, 2));
    EXPECT_FALSE(bench.app.ChangeImageInsertPaper(2, -1));
    // Taken before the job is deleted and read afterwards: the holder keeps its picture usable
    // although the job no longer hands it out.
    auto image = bench.app.ChangeImageInsertPaper(2, 1);
    ASSERT_EQ(bench.app.DeleteJob(pictured), 0);
    EXPECT_FALSE(bench.app.ChangeImageInsertPaper(2, 1));
    ASSERT_TRUE(image);
    EXPECT_STREQ(image->Record()->msg1, "second");

    tKQ5_JobList list{};
    ASSERT_EQ(bench.app.GetJobList(&list), 0);
    ASSERT_EQ(list.count, 1);
    // The name is cut to its first sixteen characters, the last being the "s" of "sixteen".
    EXPECT_EQ(FieldText(list.jobs[0].job.name), "a name of over s");
}

TEST(Jobs, AreListedWithTheCurrentOneMarked)
{
    Bench bench({.grantsAuthority = false});
    ASSERT_EQ(bench.Connect(), 0);
    // Puts a device list into the core's buffer and returns the states that GetJobList makes of
    // it. The states parameter is a copy, reused for the result.
    const auto listed = [&](unsigned count, unsigned current, std::vector<unsigned> states, int expected) {
        tZEZ_JobListData device{.count = count, .currentJob = current, .jobs = {}};
        for (std::size_t i = 0; i < states.size(); ++i)
            device.jobs[i].state = states[i];
        bench.core.GetBuffer().WriteJobListBuffer(&device);
        tKQ5_JobList list{};
        EXPECT_EQ(bench.app.GetJobList(&list), expected);
        // A device may claim more jobs than the list holds, so 120 is reported as 100.
        EXPECT_EQ(list.count, std::min(count, 100U));
        for (std::size_t i = 0; i < states.size(); ++i)
            states[i] = list.jobs[i].state;
        return states;
    };
    // States 0, 1 and 2 become 0, 2 and 4, except that state 1 becomes 3 for the current job, here
    // the second entry. With current job 0 no entry is marked.
    EXPECT_THAT(listed(3, 2, {0, 1, 2}, 0), ElementsAre(0, 3, 4));
    EXPECT_THAT(listed(120, 0, {0, 1, 2}, 0), ElementsAre(0, 2, 4));
    // The unknown state 7 is passed on unchanged and reported as 8010, while the entries around it
    // are still converted. Being current does not alter the third entry, whose state is 2.
    EXPECT_THAT(listed(3, 3, {1, 7, 2}, 8010), ElementsAre(2, 7, 4));
}

} // namespace
} // namespace kq5
