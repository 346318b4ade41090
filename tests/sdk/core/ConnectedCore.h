#pragma once

#include "core/CVelmarchCore.h"
#include "instrument/Instrument.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace test {

/// A core connected to a simulated instrument, over the link that the test's parameter names. The keep-alive is off.
class ConnectedCore : public testing::TestWithParam<KQ5_eLinkType> {
protected:
    void SetUp() override
    {
        device = GetParam() == LINK_USB ? instrument.OpenTerminal() : instrument.Listen(LoopbackAddress());
        ASSERT_EQ(core.Connect(static_cast<int>(GetParam()), device.c_str(), 0), 0);
        Settle(); // what the instrument sends before it has accepted the connection is lost
    }

    /// The last request with this command code, without the code.
    sim::Message LastPayload(std::uint32_t code) const
    {
        const auto requests = instrument.Requests(code);
        if (requests.empty()) {
            ADD_FAILURE() << "no request with the code " << std::hex << code;
            return {};
        }
        return {requests.back().begin() + sizeof code, requests.back().end()};
    }

    /// Waits for a command's reply, and so for every notification that was sent before it.
    void Settle()
    {
        tZEZ_InformationData information{};
        ASSERT_EQ(core.GetInformation(&information), 0);
    }

    sim::Instrument instrument;
    std::string device;
    kq5::CVelmarchCore core{{.replyStep = std::chrono::milliseconds(1), .statusStep = std::chrono::milliseconds(1)}};
};

inline std::string LinkName(const testing::TestParamInfo<KQ5_eLinkType>& info)
{
    return info.param == LINK_USB ? "Usb" : "Tcp";
}

/// A record whose bytes are sim::Filler's.
template <typename Record>
Record Filled()
{
    return sim::FieldAt<Record>(sim::Filler(sizeof(Record)), 0);
}

} // namespace test

/// Makes a test suite whose tests run over both links.
#define TEST_SUITE_ON_BOTH_LINKS(Suite)                                                                                \
    using Suite = test::ConnectedCore;                                                                                 \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(LINK_NETWORK, LINK_USB), test::LinkName)
