/*
 * Drives the library through its public calls against a simulated instrument and turns each step
 * into a test outcome. A step starts an operation, and if that is accepted, Await polls the
 * recorded events until the step's completion status arrives, the sheet ends early or patience
 * runs out. The steps share the cursor awaited_, so they have to be called in the order in which
 * the library reports them.
 */
#include "Host.h"

#include "api/Library.h"
#include "support/Sandbox.h"

#include <cmath>

namespace test {
namespace {

using namespace std::chrono_literals;

/// Recognising a large sheet under a sanitizer, on a busy machine, takes minutes.
constexpr auto kPatience = 300s;

/// The side of the square that the head averages: 3 mm.
constexpr int kAperture = 35;

void LoadLibrary(const kq5::Timing& timing)
{
    kq5::RestartLibrary(timing, {.sysfs = "sys", .interfaces = std::vector<kq5::NetworkInterface>{}});
}

// Relies on the numeric order of the statuses: those from the completed measurement upwards end a
// sheet, except the patch count notice, which arrives within that range.
bool EndsSheet(unsigned status)
{
    return status >= SDK_WAIT_MEASURE_COMPLETION && status != SDK_NOTYFY_PATCHCOUNT;
}

Host::Outcome Accepted(int result)
{
    if (result == KQ5_OK)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "refused with " << result << " (" << KQ5_GetLastError() << ")";
}

bool IsSpectrumOf(sim::Rgb colour, const sim::Factors& measured)
{
    return std::ranges::equal(measured, sim::FactorsOf({colour.red, colour.green, colour.blue}),
                              [](float a, float b) { return std::abs(a - b) < 1e-5F; });
}

} // namespace

// The first scan shows the sheet as it lay, while the colours come from the slipped one, so a
// passage can move the paper between scanning and measuring. The second scan stays empty if
// nothing moved.
sim::FedSheet Fed(const sim::Sheet& sheet, const Passage& passage)
{
    const sim::Sheet slipped = sheet.Slipped(passage.slip.x, passage.slip.y, passage.turn);
    const bool hasMoved = passage.slip != cv::Point2d() || passage.turn != 0;
    // Holds its own copy of the slipped sheet, since it leaves this function with the result. The
    // channels are in the order red, green, blue, not OpenCV's usual reverse.
    const auto colourAt = [slipped](cv::Point2d position) {
        const sim::Rgb colour = slipped.ColourAt(position, kAperture);
        return cv::Vec3b(colour.red, colour.green, colour.blue);
    };
    return {sheet.Scan().image, colourAt, hasMoved ? slipped.Scan().image : cv::Mat(), passage.firstLine};
}

// Quick timing throughout, except for the reply timeout and the length of a second, which keep
// their default values.
kq5::Timing PatientTiming()
{
    constexpr kq5::Timing kReal;
    kq5::Timing timing = QuickTiming();
    timing.replyTimeout = kReal.replyTimeout;
    timing.second = kReal.second;
    return timing;
}

// The device is made from the instrument's terminal or listening address, so the instrument must
// be declared before device_ in the class.
Host::Host(const Settings& settings)
    : instrument(settings.instrument),
      device_(DeviceAt(settings.link == LINK_USB ? instrument.OpenTerminal() : instrument.Listen(LoopbackAddress())))
{
    LoadLibrary(settings.timing);
    KQ5_RegisterDeviceEventHandler(Events::Handler);
}

// The library is restarted with default timing while the instrument still exists, as members are
// destroyed only after this body.
Host::~Host()
{
    LoadLibrary({});
}

Host::Outcome Host::Connect()
{
    return Accepted(KQ5_Connect(&device_, "test host"));
}

Host::Outcome Host::Feed(sim::FedSheet sheet)
{
    if (Outcome connected = Connect(); !connected)
        return connected;
    instrument.Insert(std::move(sheet));
    return Await(SDK_WAIT_FEED_COMPLETION);
}

Host::Outcome Host::PreMeasure(unsigned type, unsigned rows, unsigned columns)
{
    return AwaitAnswer(KQ5_StartPreMeasurement(type, rows, columns), SDK_WAIT_PATCHRECOG_COMPLETION);
}

Host::Outcome Host::Capture()
{
    return AwaitAnswer(KQ5_StartCapture(), SDK_WAIT_CAPTURE_COMPLETION);
}

Host::Outcome Host::Recognise(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* definition,
                              const tKQ5_PatchColors* colours, unsigned rows, unsigned columns)
{
    return AwaitAnswer(KQ5_StartPatchRecognition(mode, definition, colours, rows, columns),
                       SDK_WAIT_PATCHRECOG_COMPLETION);
}

Host::Outcome Host::Measure(unsigned type, unsigned mode, unsigned notice)
{
    return AwaitAnswer(KQ5_StartMeasurement(type, mode, notice), SDK_WAIT_MEASURE_COMPLETION);
}

Host::Outcome Host::Exit()
{
    return Accepted(KQ5_ExitMeasurement(0, nullptr));
}

// A refused start is returned at once, without waiting for an event.
Host::Outcome Host::AwaitAnswer(int result, KQ5_eSDKStatus status)
{
    return result == KQ5_OK ? Await(status) : Accepted(result);
}

// Each event is looked at once across all calls: one that came before the wait began still counts,
// but those passed over on the way to a match are gone for later waits.
Host::Outcome Host::Await(KQ5_eSDKStatus status)
{
    using Clock = std::chrono::steady_clock;
    for (const auto limit = Clock::now() + kPatience; Clock::now() < limit; std::this_thread::sleep_for(1ms)) {
        const std::vector<unsigned> statuses = events.Statuses();
        while (awaited_ < statuses.size()) {
            const unsigned event = statuses[awaited_++];
            // Compared before EndsSheet, because the completed measurement is itself an ending
            // status and would otherwise fail the wait for it.
            if (event == status)
                return testing::AssertionSuccess();
            if (EndsSheet(event))
                return testing::AssertionFailure()
                       << "the sheet ended in " << event << " before " << status << ", with the pre-measurement error "
                       << KQ5_GetPremeasurementError(nullptr, nullptr);
        }
    }
    return testing::AssertionFailure() << "no event " << status << " after "
                                       << testing::PrintToString(events.Statuses());
}

// The count is compared first, so that missing or surplus patches are told apart from wrong
// colours.
Host::Outcome Host::ReadsColours(const std::vector<sim::Patch>& patches) const
{
    if (const unsigned measured = Status().measuredCounts; measured != patches.size())
        return testing::AssertionFailure() << measured << " patches were measured, of " << patches.size();

    KQ5_SetOption(KQ5_OPTION_DATA_TYPE, KQ5_DATA_PRE_RADIANCE_FACTOR);
    for (const sim::Patch& patch : patches) {
        tKQ5_PatchPosition position{};
        sim::Factors factors{};
        const int result =
            KQ5_GetData(&position, factors.data(), factors.size(), {patch.area, patch.row, patch.column});
        if (result != KQ5_OK || !IsSpectrumOf(patch.colour, factors))
            return testing::AssertionFailure() << "area " << patch.area << ", row " << patch.row << ", column "
                                               << patch.column << (result ? " has no data" : " has another colour");
    }
    return testing::AssertionSuccess();
}

// After a failure the remaining steps are skipped, Exit included, and the first failure's message
// is returned.
Host::Outcome Host::MeasuresWhole(const sim::FedSheet& sheet, const std::vector<sim::Patch>& patches)
{
    Outcome outcome = Feed(sheet);
    outcome = outcome ? PreMeasure() : outcome;
    outcome = outcome ? Measure() : outcome;
    outcome = outcome ? ReadsColours(patches) : outcome;
    return outcome ? Exit() : outcome;
}

tKQ5_Status Host::Status()
{
    tKQ5_Status status{};
    KQ5_GetStatus(&status);
    return status;
}

} // namespace test
