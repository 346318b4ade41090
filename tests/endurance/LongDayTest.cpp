#include "system/Troubles.h"

#include <malloc.h>

#include <atomic>
#include <filesystem>
#include <random>

namespace test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kRounds = 200;
/// By then whatever the library sets up once is there.
constexpr int kWarmUpRounds = 20;
/// The host keeps a record of every event.
constexpr std::size_t kHeapAllowance = 256 << 10;

/// What the process holds.
struct Holdings {
    std::ptrdiff_t threads = Entries("/proc/self/task");
    std::ptrdiff_t descriptors = Entries("/proc/self/fd");
    std::ptrdiff_t files = Entries(fs::temp_directory_path()) + Entries(".");
    std::size_t heap = mallinfo2().uordblks + mallinfo2().hblkhd;

    static std::ptrdiff_t Entries(const fs::path& folder) { return std::distance(fs::directory_iterator(folder), {}); }
};

class LongDay : public testing::TestWithParam<KQ5_eLinkType> {
protected:
    LongDay()
    {
        host_.events.react = [this](KQ5_eSDKStatus status) {
            const Stage* stage = stage_;
            if (!stage)
                return;
            Answer(status, stage->byCapture);
            if (stage->command == 0 && status == stage->event)
                Strike();
        };
    }

    void CutJobShort(const Trouble& trouble, const Stage& stage)
    {
        trouble_ = &trouble;
        stage_ = &stage;
        if (stage.command != 0)
            host_.instrument.Inject(stage.command, {.skip = stage.commandsBefore, .before = [this] { Strike(); }});
        ASSERT_TRUE(host_.Feed(Scanned()));
        ASSERT_TRUE(host_.Await(trouble.ending));
        stage_ = nullptr;
        ASSERT_NO_FATAL_FAILURE(Resume(host_, trouble.ending));
        // A lost link has been disconnected already.
        if (trouble.ending != SDK_WAIT_ERROR_COMMUNICATION) {
            ASSERT_EQ(KQ5_Disconnect(), KQ5_OK);
        }
        WithdrawRequestForSheet();
    }

    void MeasureWholeSheet()
    {
        ASSERT_TRUE(host_.MeasuresWhole(Scanned(), kLeastSheet.Patches()));
        ASSERT_EQ(KQ5_Disconnect(), KQ5_OK);
        // The simulator closes its end of the link in its own time.
        std::this_thread::sleep_for(500ms);
        WithdrawRequestForSheet();
        host_.instrument.ForgetRequests();
    }

private:
    static Host::Settings Settings()
    {
        Host::Settings settings{.link = GetParam(), .instrument = {.speed = {.point = 5ms}}};
        settings.timing.replyTimeout = 1s;
        return settings;
    }

    /// After an exit the library asks for the next sheet. Left so, the instrument would draw one in before the next
    /// connection has asked, and the library would wait for somebody to take it out.
    void WithdrawRequestForSheet() { host_.instrument.Recover(); }

    void Strike() { trouble_.load()->strike(host_.instrument); }

    std::atomic<const Trouble*> trouble_ = nullptr;
    std::atomic<const Stage*> stage_ = nullptr;
    Host host_{Settings()};
};

TEST_P(LongDay, LeavesNothingBehind)
{
    std::mt19937 random(GTEST_FLAG_GET(random_seed) + GetParam());
    Holdings morning;
    for (int round = 0; round < kRounds; ++round) {
        if (round == kWarmUpRounds) {
            ASSERT_NO_FATAL_FAILURE(MeasureWholeSheet());
            morning = {};
        }
        const Trouble& trouble = kTroubles[random() % std::size(kTroubles)];
        const Stage& stage = kStages[random() % std::size(kStages)];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << trouble.name << stage.name);
        ASSERT_NO_FATAL_FAILURE(CutJobShort(trouble, stage));
    }
    ASSERT_NO_FATAL_FAILURE(MeasureWholeSheet());

    const Holdings evening;
    for (const Holdings& held : {morning, evening})
        std::printf("%td threads, %td descriptors, %td files, %zu bytes of heap\n", held.threads, held.descriptors,
                    held.files, held.heap);
    EXPECT_LE(evening.threads, morning.threads);
    EXPECT_LE(evening.descriptors, morning.descriptors);
    EXPECT_LE(evening.files, morning.files);
    EXPECT_LE(evening.heap, morning.heap + kHeapAllowance);
}

INSTANTIATE_TEST_SUITE_P(, LongDay, testing::Values(LINK_NETWORK, LINK_USB),
                         [](const auto& test) { return test.param == LINK_USB ? "Usb" : "Network"; });

} // namespace
} // namespace test
