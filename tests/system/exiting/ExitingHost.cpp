// A host that returns from main while the instrument measures, as a host that the user closes would. Its event handler
// writes into a global object, which is gone once the exit has destroyed it. It links the shared library and uses only
// the exported functions, and OpenCV only to keep its work on the calling thread.
//
//     exiting_host 127.x.y.z     exits with 0, or with 3 when a handler ran after the journal's end

#include <kq5/Sdk.h>

#include <opencv2/core/utility.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kEventAfterExit = 3;

/// Trivially destroyed, so that a late handler can still read it.
std::atomic<bool> journalGone = false;

/// Where the handler notes the events. A host keeps such a thing as a global.
struct Journal {
    ~Journal()
    {
        journalGone = true;
        const std::scoped_lock lock(mutex);
        statuses.clear();
        statuses.shrink_to_fit();
    }

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<unsigned> statuses;
} journal;

void FailIfJournalGone()
{
    if (journalGone) {
        constexpr char kMessage[] = "exiting_host: an event handler ran after the journal was destroyed\n";
        ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        ::_exit(kEventAfterExit);
    }
}

void OnEvent(KQ5_eSDKStatus status, unsigned /*jobID*/, unsigned /*page*/, unsigned /*measuredCount*/)
{
    FailIfJournalGone();
    {
        const std::scoped_lock lock(journal.mutex);
        journal.statuses.push_back(status);
        journal.arrived.notify_all();
    }
    // A host redraws its window after each event, which takes a while; its globals must outlive that.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FailIfJournalGone();
}

/// Waits for an event after the first `seen`; false after a minute without it, or when the sheet ended otherwise.
bool Await(unsigned wanted, std::size_t& seen)
{
    std::unique_lock lock(journal.mutex);
    for (;;) {
        if (!journal.arrived.wait_for(lock, std::chrono::minutes(1), [&] { return journal.statuses.size() > seen; }))
            return false;
        const unsigned status = journal.statuses[seen++];
        if (status == wanted)
            return true;
        if (status >= SDK_WAIT_MEASURE_COMPLETION && status != SDK_NOTYFY_PATCHCOUNT) {
            std::fprintf(stderr, "exiting_host: the sheet ended in %u\n", status);
            return false;
        }
    }
}

} // namespace

/// Loading OpenCV's image codecs inverts a lock order inside GDAL, as in the test programs.
extern "C" const char* __tsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "deadlock:libgdal.so\n";
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // No OpenCV threads, as in the test programs: the thread sanitizer cannot see into OpenCV's thread pool.
    cv::setNumThreads(0);
    tKQ5_DeviceData device{};
    device.linkType = LINK_NETWORK;
    std::string(argv[1]).copy(device.address, sizeof device.address);

    std::size_t seen = 0;
    if (KQ5_RegisterDeviceEventHandler(OnEvent) != KQ5_OK || KQ5_Connect(&device, "exiting host") != KQ5_OK ||
        !Await(SDK_WAIT_FEED_COMPLETION, seen) || KQ5_StartPreMeasurement(KQ5_PREMEASURE_AUTO, 0, 0) != KQ5_OK ||
        !Await(SDK_WAIT_PATCHRECOG_COMPLETION, seen) ||
        KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 1) != KQ5_OK ||
        !Await(SDK_NOTYFY_PATCHCOUNT, seen)) {
        std::fprintf(stderr, "exiting_host: the job did not reach the measurement (detail %d)\n", KQ5_GetLastError());
        return 1;
    }
    std::puts("exiting_host: measuring, and leaving");
    return 0;
}
