/*
 * Drives a CVelmarchCore through connecting, disconnecting and reading device data, and checks the
 * result codes and values each step leaves. A core keeps its link, confidence levels and first
 * premeasurement error between calls, so the order of steps matters. Tests that need no instrument
 * connect to a path that cannot be opened, because Connect reads ConfidenceParam.ini from the
 * current directory even then.
 */
#include "core/CVelmarchCore.h"

#include "foundation/Result.h"
#include "instrument/Instrument.h"
#include "support/Events.h"
#include "support/PlantedPipe.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace kq5 {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(CoreLifecycle, KeepsALinkThatFailedToOpenUntilDisconnect)
{
    CVelmarchCore core(test::QuickTiming());
    EXPECT_EQ(core.Connect(LINK_USB, "", 1), 2002);
    EXPECT_EQ(core.Connect(2, "name", 1), 2001);
    EXPECT_EQ(core.Disconnect(), 2003);
    // A failed open still leaves a link to give up, so the next Disconnect returns 0 and the one
    // after it 2003.
    EXPECT_EQ(core.Connect(LINK_USB, "/no/such/device", 1), 3001);
    EXPECT_EQ(core.Disconnect(), 0);
    EXPECT_EQ(core.Disconnect(), 2003);
}

TEST(CoreLifecycle, ReplacesItsLinkAndReadsTheSystemInformation)
{
    sim::Instrument instrument(
        {.serialNumber = {0x12, 0xAB, 0x00, 0x7F}, .firstMeasurement = {0x20, 0x25, 0x11, 0x30}});
    const std::string address = instrument.Listen(test::LoopbackAddress());
    CVelmarchCore core(test::QuickTiming());
    ASSERT_EQ(core.Connect(LINK_NETWORK, address.c_str(), 1), 0);
    ASSERT_EQ(core.Connect(LINK_NETWORK, address.c_str(), 0), 0); // the instrument serves one host at a time

    tKQ5_SystemInfo info;
    ASSERT_EQ(core.GetSystemInfo(&info), 0);
    EXPECT_THAT(info.sdkVersion, FieldsAre(1, 30, 8));
    EXPECT_THAT(info.firmwareVersion, FieldsAre(1, 30, 8));
    EXPECT_EQ(FieldText(info.productCode), "KQ05");
    // Each byte becomes two lower-case hex digits, so 0x00 stays "00" in the middle and does not
    // end the text.
    EXPECT_EQ(FieldText(info.serialNumber), "12ab007f");
    EXPECT_THAT(info.macAddress, ElementsAre(0x02, 0x00, 0x00, 0x4B, 0x51, 0x05));
    EXPECT_THAT(info.factoryCalibrationDate, FieldsAre(2024, 3, 15));
    // The date arrives as decimal digits packed in hex: 0x20 0x25 is the year 2025, not 32 and 37.
    EXPECT_THAT(info.firstMeasurementDate, FieldsAre(2025, 11, 30));
    EXPECT_EQ(FieldText(info.productName), "KAVRIN DELMUTH KQ-5");

    // A refused command costs its own field, not the whole call; `info` still holds the earlier
    // serial number, so the empty text shows it was cleared.
    instrument.Inject(0x0001, {.refusal = 101});
    EXPECT_EQ(core.GetSystemInfo(&info), 0);
    EXPECT_EQ(FieldText(info.serialNumber), "");
}

TEST(CoreLifecycle, ReadsConfidenceLevelsAtEveryConnect)
{
    CVelmarchCore core(test::QuickTiming());
    core.Connect(LINK_USB, "/no/such/device", 1);
    EXPECT_EQ(core.GetConfidenceParamFromFile(), nullptr);

    // The repeated width line wins with 10 and 20, a lone 7 leaves 25 and 50, and "none" reads as
    // 0. The last line has no newline, and its 8 and 9 are not taken up. The temporary stream
    // closes at the semicolon, before Connect reads.
    std::ofstream("ConfidenceParam.ini") << "patchWidthDeviationLevel 1 2\n\npatchHeightDeviationLevel 7\n"
                                            "areaSizeMismatchLevel\tnone  +4.5\r\npatchWidthDeviationLevel 10 20\n"
                                            "patchDensityCorrelationLevel 8 9";
    core.Connect(LINK_USB, "/no/such/device", 1);
    const auto* levels = core.GetConfidenceParamFromFile();
    ASSERT_NE(levels, nullptr);
    EXPECT_THAT(levels->patchWidthDeviationLevel, FieldsAre(10, 20));
    EXPECT_THAT(levels->patchHeightDeviationLevel, FieldsAre(25, 50));
    EXPECT_THAT(levels->areaSizeMismatchLevel, FieldsAre(0, 4.5));
    EXPECT_THAT(levels->patchDensityCorrelationLevel, FieldsAre(0.3F, 0.5F));
}

TEST(CoreLifecycle, ReadsConfidenceLevelsOnlyFromARegularFile)
{
    CVelmarchCore core(test::QuickTiming());
    std::ofstream("elsewhere.ini") << "patchWidthDeviationLevel 1 2\n";
    std::filesystem::create_symlink(std::filesystem::absolute("elsewhere.ini"), "ConfidenceParam.ini");
    core.Connect(LINK_USB, "/no/such/device", 1);
    EXPECT_EQ(core.GetConfidenceParamFromFile(), nullptr);

    // The name must be free before a pipe can take it. Opening a pipe to read can block until a
    // writer comes, so returning at all is part of the test.
    std::filesystem::remove("ConfidenceParam.ini");
    EXPECT_TRUE(
        test::ReturnsDespiteAPipe("ConfidenceParam.ini", [&] { core.Connect(LINK_USB, "/no/such/device", 1); }));
    EXPECT_EQ(core.GetConfidenceParamFromFile(), nullptr);
}

TEST(PremeasurementError, KeepsTheFirstErrorOfARun)
{
    CVelmarchCore core;
    const std::pair<int, int> cases[] = {{22, 9}, {23, 11}, {26, 7},  {30, 2}, {31, 1}, {33, 3},
                                         {37, 3}, {-3, 10}, {-2, 11}, {0, 5},  {12, 5}};
    for (const auto& [result, expected] : cases) {
        SCOPED_TRACE(result);
        // Clears the error of the previous case, which would otherwise be kept as the first one.
        core.SetPremeasurementError(nullptr);
        core.SetPremeasurementError(SUCCESS, PREMEASURE_E_IMGPROC, 1, "success is no error");
        // Set directly before the call, because kCurrentErrno makes it store the errno of that
        // moment.
        errno = ENOSPC;
        core.SetPremeasurementError(result, PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES, kCurrentErrno, "first");
        core.SetPremeasurementError(FAILURE, PREMEASURE_E_IMGPROC, 2, nullptr);

        int errorNumber = 0;
        const char* text = nullptr;
        EXPECT_EQ(core.GetPremeasurementError(&errorNumber, &text), expected);
        EXPECT_EQ(errorNumber, ENOSPC);
        EXPECT_STREQ(text, "first");
    }
}

} // namespace
} // namespace kq5
