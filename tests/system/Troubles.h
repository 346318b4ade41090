// The ways in which a job is cut short, and the moments at which.

#pragma once

#include "Host.h"

namespace test {

inline constexpr std::uint32_t kCaptureCommand = 0x0105;
inline constexpr std::uint32_t kMeasureCommand = 0x0106;

/// The least sheet with several strips, since every case measures it again.
inline const sim::Sheet kLeastSheet = sim::Sheet(700, 1000).Backing(80, 80).With(sim::Chart(4, 4).At(110, 100));

inline const sim::FedSheet& Scanned()
{
    static const sim::FedSheet scanned = Fed(kLeastSheet, {.firstLine = 25});
    return scanned;
}

/// Keeps going with a sheet, by the road given, until something ends it.
inline void Answer(KQ5_eSDKStatus status, bool byCapture)
{
    if (status == SDK_WAIT_FEED_COMPLETION)
        byCapture ? KQ5_StartCapture() : KQ5_StartPreMeasurement(KQ5_PREMEASURE_AUTO, 0, 0);
    else if (status == SDK_WAIT_PATCHRECOG_COMPLETION)
        KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0);
}

struct Trouble {
    const char* name;
    void (*strike)(sim::Instrument&);
    KQ5_eSDKStatus ending;
};

inline constexpr Trouble kTroubles[] = {
    {"HostCancels", [](sim::Instrument&) { KQ5_StopMeasurement(true); }, SDK_WAIT_CANCEL_COMPLETION},
    {"UserCancels", [](sim::Instrument& instrument) { instrument.PressCancel(); }, SDK_WAIT_CANCEL_COMPLETION},
    {"Jam", [](sim::Instrument& instrument) { instrument.Fail(sim::Mecha::Jammed); }, SDK_WAIT_ERROR_PAPERJAM},
    {"OpenCover", [](sim::Instrument& instrument) { instrument.Fail(sim::Mecha::CoverOpen); },
     SDK_WAIT_ERROR_COVEROPEN},
    {"LostLink", [](sim::Instrument& instrument) { instrument.DropLink(); }, SDK_WAIT_ERROR_COMMUNICATION},
    {"JobSwitch", [](sim::Instrument& instrument) { instrument.ChangeStatus([](auto& status) { status.level = 0; }); },
     SDK_WAIT_NO_AUTHORITY},
};

/// When trouble strikes: in the event of a status, once that is answered, or as the instrument receives a command.
struct Stage {
    const char* name;
    KQ5_eSDKStatus event{};
    std::uint32_t command = 0;
    int commandsBefore = 0;
    bool byCapture = false;
};

inline constexpr Stage kStages[] = {
    {.name = "OnceFed", .event = SDK_WAIT_FEED_COMPLETION},
    {.name = "WhileScanning", .command = kCaptureCommand},
    {.name = "WhileCapturing", .command = kCaptureCommand, .byCapture = true},
    {.name = "OnceCaptured", .event = SDK_WAIT_CAPTURE_COMPLETION, .byCapture = true},
    {.name = "WhileRecognising", .event = SDK_RUN_PATCHRECOG},
    {.name = "OnceRecognised", .event = SDK_WAIT_PATCHRECOG_COMPLETION},
    {.name = "DuringAStrip", .command = kCaptureCommand, .commandsBefore = 2},
    {.name = "WhileMeasuring", .command = kMeasureCommand, .commandsBefore = 1},
};

/// Does what user and host do after a sheet has ended, until the next can be fed.
inline void Resume(Host& host, KQ5_eSDKStatus ending)
{
    host.instrument.Recover();
    if (ending == SDK_WAIT_NO_AUTHORITY)
        return host.instrument.ChangeStatus([](sim::Status& status) { status.level = 1; });
    if (ending == SDK_WAIT_ERROR_COMMUNICATION) {
        KQ5_ExitMeasurement(0, nullptr);
        ASSERT_EQ(KQ5_Disconnect(), KQ5_OK);
        return;
    }
    // Until the library has heard that the error is gone, it would report it again.
    tZEZ_InformationData information{};
    ASSERT_EQ(ZEZ_GetInformation(&information), 0);
    ASSERT_TRUE(host.Exit());
}

} // namespace test
