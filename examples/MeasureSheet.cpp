// Measures one sheet, and prints the position and the L*a*b* of each patch.
//
//     measure_sheet 192.168.1.20      an instrument on the network
//     measure_sheet /dev/ttyACM0      an instrument on USB

#include <kq5/Sdk.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Event {
    KQ5_eSDKStatus status;
    unsigned measuredCount;
};

// The SDK calls the handler on a thread of its own; this queue brings the events to the main thread.
std::mutex eventMutex;
std::condition_variable eventArrived;
std::queue<Event> events;

void OnEvent(KQ5_eSDKStatus status, unsigned /*jobID*/, unsigned /*page*/, unsigned measuredCount)
{
    const std::lock_guard lock(eventMutex);
    events.push({status, measuredCount});
    eventArrived.notify_one();
}

Event NextEvent()
{
    std::unique_lock lock(eventMutex);
    if (!eventArrived.wait_for(lock, std::chrono::minutes(5), [] { return !events.empty(); }))
        throw std::runtime_error("nothing has happened for five minutes");
    const Event event = events.front();
    events.pop();
    return event;
}

void Check(int result, const std::string& action)
{
    if (result == KQ5_WARNING_CALIBRATION_DUE)
        std::puts("Warning: the instrument is due for calibration");
    else if (result != KQ5_OK)
        throw std::runtime_error("cannot " + action + ": error " + std::to_string(result) + ", detail " +
                                 std::to_string(KQ5_GetLastError()));
}

void Connect(const std::string& address)
{
    tKQ5_DeviceData device{};
    if (address.empty() || address.size() > sizeof device.address)
        throw std::runtime_error("an address has 1 to 32 characters");
    device.linkType = address.front() == '/' ? LINK_USB : LINK_NETWORK;
    address.copy(device.address, sizeof device.address);

    Check(KQ5_RegisterDeviceEventHandler(OnEvent), "register the event handler");
    Check(KQ5_Connect(&device, "measure_sheet"), "connect to " + address);

    tKQ5_SystemInfo info{};
    Check(KQ5_GetSystemInfo(&info), "read the system information");
    std::printf("Connected to %.32s, serial number %.8s\n", info.productName, info.serialNumber);
}

/// The recognised patches; none when the sheet must not be measured.
std::vector<tKQ5_PatchMeasurePoint> RecognisedPatches()
{
    // The high half of the reliability word holds the errors: patches would be measured out of place, or not at all.
    // The alignment's bits say that the print may be another chart than the defined one. The other warnings leave the
    // sheet to be measured, and the user is told of them.
    constexpr unsigned kErrors = 0xFFFF0000;
    constexpr unsigned kAlignment = 0x0000E000;
    unsigned doubts = 0;
    tKQ5_ChartLayout layout{};
    Check(KQ5_GetPatchRecognitionResult2(&doubts, &layout, nullptr), "read the recognised layout");
    for (unsigned area = 0; area < layout.allAreaCount; ++area)
        std::printf("Area %u has %u rows and %u columns\n", area, layout.layouts[area].rows,
                    layout.layouts[area].columns);
    const int error = KQ5_GetPremeasurementError(nullptr, nullptr);
    if ((doubts & (kErrors | kAlignment)) != 0 || error != PREMEASURE_OK) {
        std::fprintf(stderr, "The sheet cannot be measured as recognised (flags 0x%X, pre-measurement error %d)\n",
                     doubts, error);
        return {};
    }
    if (doubts != 0)
        std::printf("Warning: the recognition is in doubt (flags 0x%X)\n", doubts);

    std::vector<tKQ5_PatchMeasurePoint> patches(layout.allPatchCount);
    Check(KQ5_GetMeasurePoint(patches.data(), layout.allPatchCount), "read the patch positions");
    return patches;
}

/// Returns whether every patch has its value: those that the head cannot reach are not measured.
bool PrintColours(const std::vector<tKQ5_PatchMeasurePoint>& patches)
{
    Check(KQ5_SetOption(KQ5_OPTION_ILLUMINANT, KQ5_ILLUMINANT_D50), "choose the illuminant");
    Check(KQ5_SetOption(KQ5_OPTION_SECOND_ILLUMINANT, KQ5_ILLUMINANT_D50), "choose the illuminant");
    Check(KQ5_SetOption(KQ5_OPTION_DATA_TYPE, KQ5_DATA_LAB), "choose L*a*b*");

    std::puts("area row col    x/mm    y/mm      L*      a*      b*");
    bool whole = true;
    for (const tKQ5_PatchMeasurePoint& patch : patches) {
        const tKQ5_PatchPosition wanted{static_cast<int>(patch.area), static_cast<int>(patch.row),
                                        static_cast<int>(patch.column)};
        tKQ5_PatchPosition found{};
        float lab[3]{};
        const int result = KQ5_GetData(&found, lab, 3, wanted);
        std::printf("%4u %3u %3u %7.2f %7.2f", patch.area, patch.row, patch.column, patch.x / 100.0, patch.y / 100.0);
        if (result == KQ5_ERROR_NO_VALUE) {
            std::puts("     not measured");
            whole = false;
            continue;
        }
        Check(result, "read a colour");
        std::printf(" %7.2f %7.2f %7.2f\n", lab[0], lab[1], lab[2]);
    }
    return whole;
}

/// Answers the events of one sheet. Returns whether it was measured.
bool MeasureSheet()
{
    constexpr unsigned kPatchesPerProgressEvent = 100;
    std::vector<tKQ5_PatchMeasurePoint> patches;
    for (;;) {
        const Event event = NextEvent();
        switch (event.status) {
        case SDK_WAIT_NO_AUTHORITY:
            std::puts("Waiting for the instrument");
            break;
        case SDK_WAIT_AUTHORITY:
            std::puts("Insert a sheet");
            break;
        case SDK_WAIT_FEED_COMPLETION:
            std::puts("Scanning");
            Check(KQ5_StartPreMeasurement(KQ5_PREMEASURE_AUTO, 0, 0), "scan the sheet");
            break;
        case SDK_WAIT_PATCHRECOG_COMPLETION:
            patches = RecognisedPatches();
            if (patches.empty())
                Check(KQ5_StopMeasurement(false), "eject the sheet"); // the sheet ends in status 10
            else
                Check(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, kPatchesPerProgressEvent),
                      "measure");
            break;
        case SDK_NOTYFY_PATCHCOUNT:
            std::printf("Measured %u of %zu patches\n", event.measuredCount, patches.size());
            break;
        case SDK_WAIT_MEASURE_COMPLETION:
            if (!PrintColours(patches)) {
                std::fprintf(stderr, "Only %u of %zu patches were measured\n", event.measuredCount, patches.size());
                return false;
            }
            return true;
        case SDK_RUN_FEED:
        case SDK_RUN_CAPTURE:
        case SDK_WAIT_CAPTURE_COMPLETION:
        case SDK_RUN_PATCHRECOG:
        case SDK_RUN_MEASURE:
            break;
        default:
            std::fprintf(stderr, "The sheet ended in status %u, pre-measurement error %d\n", event.status,
                         KQ5_GetPremeasurementError(nullptr, nullptr));
            return false;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: measure_sheet ADDRESS|DEVICE\n", stderr);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); // progress shows through a pipe as well
    try {
        Connect(argv[1]);
        const bool measured = MeasureSheet();
        Check(KQ5_ExitMeasurement(0, nullptr), "end the sheet");
        Check(KQ5_Disconnect(), "disconnect");
        return measured ? 0 : 1;
    } catch (const std::exception& error) {
        KQ5_StopMeasurement(false); // ejects the sheet, if one is in
        std::fprintf(stderr, "measure_sheet: %s\n", error.what());
        return 1;
    }
}
