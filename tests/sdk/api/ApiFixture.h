#pragma once

#include "api/Library.h"
#include "instrument/Instrument.h"
#include "support/Events.h"
#include "support/Sandbox.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gmock/gmock.h>

/// A freshly loaded library, whose searches stay off the network, and an instrument that runs no job.
class ApiTest : public testing::Test {
protected:
    ApiTest() { Load(); }
    ~ApiTest() override { Load(); }

    static void Load()
    {
        kq5::RestartLibrary(test::QuickTiming(), {.sysfs = "sys", .interfaces = std::vector<kq5::NetworkInterface>{}});
    }

    /// Returns once the framework thread has settled, so that the test may set the status.
    void Connect(const std::string& address)
    {
        const tKQ5_DeviceData device = test::DeviceAt(address);
        ASSERT_EQ(KQ5_RegisterDeviceEventHandler(test::Events::Handler), 0);
        ASSERT_EQ(KQ5_Connect(&device, "test host"), 0);
        ASSERT_TRUE(events.Await(SDK_WAIT_NO_AUTHORITY));
    }

    sim::Instrument instrument{{.grantsAuthority = false}};
    test::Events events;
};
