#pragma once

#include "instrument/Instrument.h"
#include "sheet/Sheet.h"
#include "support/Events.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gmock/gmock.h>

#include <vector>

namespace test {

/// How a sheet passes through the instrument.
struct Passage {
    int firstLine = 0;  ///< The instrument's number for the scan's first line.
    cv::Point2d slip{}; ///< Pixels by which the sheet has moved between scan and measurement.
    double turn = 0;    ///< Degrees by which it has turned meanwhile.
};

/// Scans a sheet for the instrument's tray. The head will see whatever is printed where it is sent.
sim::FedSheet Fed(const sim::Sheet& sheet, const Passage& passage = {});

/// Quick periods with the real time-outs, since a scan takes long on a busy machine.
kq5::Timing PatientTiming();

/// A host application, with a freshly loaded library and an instrument of its own. It uses only the exported functions.
/// Each step makes its request and waits for the event that answers it; it fails at once when the sheet ends otherwise.
///
///     Host host;
///     ASSERT_TRUE(host.Feed(Fed(sheet)));
///     ASSERT_TRUE(host.PreMeasure());
///     ASSERT_TRUE(host.Measure());
///     EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
class Host {
public:
    using Outcome = testing::AssertionResult;

    struct Settings {
        KQ5_eLinkType link = LINK_NETWORK;
        sim::Instrument::Settings instrument{};
        kq5::Timing timing = PatientTiming();
    };

    Host() : Host(Settings{}) {}
    explicit Host(const Settings& settings);
    ~Host();

    /// Does nothing while connected.
    Outcome Connect();
    /// Connects if need be, and waits until the sheet is in.
    Outcome Feed(sim::FedSheet sheet);
    Outcome PreMeasure(unsigned type = KQ5_PREMEASURE_AUTO, unsigned rows = 0, unsigned columns = 0);
    Outcome Capture();
    Outcome Recognise(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* definition = nullptr,
                      const tKQ5_PatchColors* colours = nullptr, unsigned rows = 0, unsigned columns = 0);
    Outcome Measure(unsigned type = KQ5_MEASURE_RECOGNISED, unsigned mode = MEASUREMENT_NORMAL, unsigned notice = 0);
    Outcome Exit();

    /// Waits for an event that comes after those already awaited. An event that ends the sheet ends the wait too.
    Outcome Await(KQ5_eSDKStatus status);

    /// Whether just these patches were measured, and each gives its own colour under its area, row and column.
    Outcome ReadsColours(const std::vector<sim::Patch>& patches) const;
    /// Takes a sheet from the tray to the exit request, by pre-measurement, and checks its colours.
    Outcome MeasuresWhole(const sim::FedSheet& sheet, const std::vector<sim::Patch>& patches);

    static tKQ5_Status Status();

    sim::Instrument instrument;
    Events events;

private:
    Outcome AwaitAnswer(int result, KQ5_eSDKStatus status);

    tKQ5_DeviceData device_;
    std::size_t awaited_ = 0;
};

} // namespace test
