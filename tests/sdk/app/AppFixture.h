#pragma once

#include "app/CVelmarchApp.h"
#include "instrument/Instrument.h"
#include "support/Events.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace kq5 {

/// An app of its own with an event handler, and an instrument for it to connect to.
struct Bench {
    explicit Bench(const sim::Instrument::Settings& settings = {}, bool overUsb = false)
        : instrument(settings),
          device(test::DeviceAt(overUsb ? instrument.OpenTerminal() : instrument.Listen(test::LoopbackAddress())))
    {
        app.RegisterDeviceEventHandler(test::Events::Handler);
    }

    int Connect() { return app.Connect(&device, "test host"); }

    tKQ5_Status Status()
    {
        tKQ5_Status status{};
        ZEZ_eMechaStatus mecha{};
        unsigned deviceError = 0;
        app.GetSDKStatus(&status, &mecha, &deviceError);
        return status;
    }

    void SetAuthority(bool granted)
    {
        instrument.ChangeStatus([granted](sim::Status& status) { status.level = granted; });
    }

    /// The request number and first text of each image that the panel was sent.
    std::vector<std::pair<unsigned, std::string>> Screens() const
    {
        std::vector<std::pair<unsigned, std::string>> screens;
        for (const sim::Message& piece : instrument.Requests(0x0005))
            if (sim::FieldAt(piece, 60) == 0)
                screens.emplace_back(sim::FieldAt(piece, 4), FieldText(sim::FieldAt<std::array<char, 26>>(piece, 8)));
        return screens;
    }

    sim::Instrument instrument;
    tKQ5_DeviceData device;
    test::Events events;
    CVelmarchCore core{test::QuickTiming()};
    CVelmarchApp app{&core};
};

} // namespace kq5
