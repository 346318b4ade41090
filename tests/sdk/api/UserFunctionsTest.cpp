#include "ApiFixture.h"

#include "base/InstrumentConfig.h"
#include "support/FakeSysfs.h"
#include "support/SdkLogFiles.h"

namespace {

using namespace testing;
using UserFunctions = ApiTest;

/// Room for whatever a function reads or writes.
struct Arguments {
    unsigned word = 0;
    float values[152]{};
    KQ5_eBarcodeResult found{};
    tKQ5_DeviceData device{};
    tKQ5_Status status{};
    tKQ5_NetworkData network{};
    tKQ5_JobList jobs{};
    tKQ5_BarcodeData barcode{};
    tKQ5_ChartCoordinate chart{};
    tKQ5_ClipRects rects{1, {}};
    tKQ5_Image image{};
    tKQ5_PatchMeasurePoint point{};
    tKQ5_PatchPosition position{};
} a;

struct Request {
    int (*call)();
    int notConnected;
    int wrongStatus;
    std::vector<unsigned> accepted;
};

const std::vector<unsigned> kEnded{9, 10, 101, 102, 103, 201, 202, 203, 204, 205, 206, 301};

std::vector<unsigned> EndedAnd(std::vector<unsigned> statuses)
{
    statuses.insert(statuses.end(), kEnded.begin(), kEnded.end());
    return statuses;
}

const Request kRequests[] = {
    {[] { return KQ5_SetNetworkSetting(&a.network); }, 8067, 8068, {0, 1}},
    {[] { return KQ5_RegisterJob(&a.word, "job", 1, nullptr); }, 8071, 8072, {0, 1}},
    {[] { return KQ5_DeleteJob(1); }, 8073, 8074, {0, 1}},
    {[] { return KQ5_GetJobList(&a.jobs); }, 8075, 8076, {0, 1}},
    {[] { return KQ5_StartCapture(); }, 8013, 8014, {3}},
    {[] { return KQ5_StartPreMeasurement(0, 0, 0); }, 8045, 8044, {3}},
    {[] { return KQ5_GetCaptureResult(&a.found, &a.barcode, &a.word, &a.image); }, 8015, 8016, {5}},
    {[] { return KQ5_StartPatchRecognition(RECOG_AUTO, nullptr, nullptr, 0, 0); }, 8023, 8024, {5, 7}},
    {[] { return KQ5_GetPatchRecognitionResult2(&a.word, nullptr, &a.chart); }, 8084, 8085, {7}},
    {[] { return KQ5_GetPatchRecogResult(&a.word, &a.barcode, nullptr, &a.chart); }, 8078, 8079, EndedAnd({7, 8, 11})},
    {[] { return KQ5_ClippingChart(&a.rects); }, 8008, 8007, {7}},
    {[] { return KQ5_MatchingChart(&a.chart, &a.point, 1, &a.chart); }, 8080, 8053, {7}},
    {[] { return KQ5_GetChartImage(&a.image, nullptr, 0); }, 8081, 8052, EndedAnd({0, 7, 8, 11})},
    {[] { return KQ5_GetMeasurePoint(&a.point, 1); }, 8082, 8062, {7}},
    {[] { return KQ5_StartMeasurement(1, 8, 0); }, 8047, 8046, {7}},
    {[] { return KQ5_StartMeasurement2(13, 0); }, 8017, 8018, {7}},
    {[] { return KQ5_StopMeasurement(false); }, 8065, 8066, {1, 2, 3, 4, 5, 6, 7, 8}},
    {[] { return KQ5_ExitMeasurement(0, nullptr); }, 8009, 8050, kEnded},
};

TEST_F(UserFunctions, NeedAConnection)
{
    for (const Request& request : kRequests) {
        EXPECT_EQ(request.call(), 1102) << request.notConnected;
        EXPECT_EQ(KQ5_GetLastError(), request.notConnected);
    }
    EXPECT_EQ(KQ5_GetStatus(&a.status), 1102);
    EXPECT_EQ(KQ5_GetNetworkSetting(&a.network), 1102);
    EXPECT_EQ(KQ5_Disconnect(), 1004);
    tKQ5_SystemInfo info{};
    EXPECT_EQ(KQ5_GetSystemInfo(&info), 0);
    EXPECT_EQ(info.sdkVersion.major, 0);
}

TEST_F(UserFunctions, ServeAHostsSessionOverEitherLink)
{
    sim::Message pixels = sim::Filler(2 * KQ5_PANEL_WIDTH * KQ5_PANEL_HEIGHT);
    const tKQ5_DisplayImage image{"insert", "", KQ5_PANEL_WIDTH, KQ5_PANEL_HEIGHT, 16, pixels.data()};
    for (const bool overUsb : {false, true}) {
        SCOPED_TRACE(overUsb);
        sim::Instrument peer({.grantsAuthority = false});
        ASSERT_EQ(KQ5_RegisterDisplayImage(&image, nullptr, nullptr), 0);
        ASSERT_NO_FATAL_FAILURE(Connect(overUsb ? peer.OpenTerminal() : peer.Listen(test::LoopbackAddress())));

        tKQ5_SystemInfo info{};
        ASSERT_EQ(KQ5_GetSystemInfo(&info), 0);
        EXPECT_EQ(kq5::FieldText(info.serialNumber), "12345678");

        const auto listed = [] { return KQ5_GetJobList(&a.jobs) == 0 ? a.jobs.count : UINT32_MAX; };
        unsigned jobID = 0;
        ASSERT_EQ(KQ5_RegisterJob(&jobID, "job", 3, nullptr), 0);
        ASSERT_EQ(listed(), 1);
        EXPECT_THAT(a.jobs.jobs[0].job, FieldsAre(jobID, StrEq("job"), 3));
        ASSERT_EQ(KQ5_DeleteJob(jobID), 0);
        EXPECT_EQ(listed(), 0);

        peer.ChangeStatus([](sim::Status& status) { status.level = 1; });
        ASSERT_TRUE(events.Await(SDK_WAIT_AUTHORITY));
        EXPECT_TRUE(sim::BytesAt(peer.PanelImage(), 0, pixels.size()) == pixels);
        ASSERT_EQ(KQ5_Disconnect(), 0);
    }
}

TEST_F(UserFunctions, AreAcceptedInTheirStatusesOnlyAndSurviveHavingNoScan)
{
    Connect(instrument.OpenTerminal());
    for (const Request& request : kRequests) {
        for (const unsigned status : EndedAnd({0, 1, 2, 3, 4, 5, 6, 7, 8, 11})) {
            SCOPED_TRACE(Message() << request.wrongStatus << " in status " << status);
            ASSERT_TRUE(test::Eventually([] { return !kq5::App().GetStatusSync().IsRunActive(); }));
            ASSERT_EQ(ZEZ_ChangeSDKStatus(status), 0);
            const bool refused = request.call() == 1104;
            EXPECT_EQ(refused, std::ranges::count(request.accepted, status) == 0);
            EXPECT_EQ(refused, KQ5_GetLastError() == request.wrongStatus);
        }
    }
}

TEST_F(UserFunctions, RefuseBadArgumentsBeforeAnythingElse)
{
    tKQ5_ChartCoordinate crowded{};
    crowded.allAreaCount = 51;
    const tKQ5_ClipRects none{};
    const tKQ5_ClipRects eleven{11, {}};
    const float* const colours[51]{};
    unsigned char* pixels = nullptr;
    const int results[] = {
        KQ5_GetDeviceList(nullptr, &a.word, 1),
        KQ5_GetDeviceList(&a.device, nullptr, 1),
        KQ5_GetDeviceList(&a.device, &a.word, 0),
        KQ5_GetDeviceList(&a.device, &a.word, 101),
        KQ5_Connect(nullptr, "host"),
        KQ5_TAConnect(&a.device, nullptr),
        KQ5_GetSystemInfo(nullptr),
        KQ5_GetStatus(nullptr),
        KQ5_SetNetworkSetting(nullptr),
        KQ5_GetNetworkSetting(nullptr),
        KQ5_RegisterJob(nullptr, "job", 1, nullptr),
        KQ5_RegisterJob(&a.word, nullptr, 1, nullptr),
        KQ5_RegisterJob(&a.word, "job", 101, nullptr),
        KQ5_DeleteJob(0),
        KQ5_DeleteJob(101),
        KQ5_GetJobList(nullptr),
        KQ5_GetCaptureResult(&a.found, &a.barcode, nullptr, nullptr),
        KQ5_StartPreMeasurement(1, 0, 0),
        KQ5_StartPreMeasurement(2, 1, 1),
        KQ5_GetPatchRecognitionResult2(nullptr, nullptr, nullptr),
        KQ5_GetPatchRecogResult(&a.word, &a.barcode, nullptr, nullptr),
        KQ5_MatchingChart(&a.chart, &a.point, 1, nullptr),
        KQ5_MatchingChart(&a.chart, &a.point, 1, &crowded),
        KQ5_GetChartImage(nullptr, nullptr, 0),
        KQ5_GetMeasurePoint(&a.point, 0),
        KQ5_ClippingChart(nullptr),
        KQ5_ClippingChart(&none),
        KQ5_ClippingChart(&eleven),
        KQ5_StartMeasurement(2, 1, 0),
        KQ5_StartMeasurement(1, 5, 0),
        KQ5_StartMeasurement(1, 13, 0),
        KQ5_ExitMeasurement(1, nullptr),
        KQ5_ExitMeasurement(2, nullptr),
        KQ5_GetData(&a.position, nullptr, 3, {}),
        KQ5_GetData(&a.position, a.values, 0, {}),
        KQ5_GetData(&a.position, a.values, 3, {-1, 0, 0}),
        KQ5_GetData(&a.position, a.values, 3, {15000, -1, -1}),
        KQ5_GetData(&a.position, a.values, 3, {0, -2, 0}),
        KQ5_CalculateData(a.values, 3, a.values, 37),
        KQ5_RegisterUserIlluminant(nullptr),
        KQ5_GetOption(0, nullptr),
        KQ5_CreateBarcodeImage("qr.bmp", &a.barcode, 4, 7),
        KQ5_CreateBarcodeImage("qr.bmp", &a.barcode, 3, 11),
        KQ5_CreateChartImage(nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 0),
        KQ5_CreateChartImage(&pixels, &a.word, &a.word, &crowded, colours, 1, 1, 0),
    };
    EXPECT_THAT(results, Each(1001));
}

TEST_F(UserFunctions, CheckARecognitionRequestAndRecordWhatIsTooLarge)
{
    struct Call {
        KQ5_eRecogMode mode = RECOG_AUTO;
        tKQ5_ChartCoordinate chart{1000, 2000, 1, 4, {{2, 2, 4}}, {{200, 1000, 300, 300, 400, 500}}, 0, {}, {}};
        tKQ5_PatchColors colors{};
        bool withChart = true;
        bool withColors = true;
        unsigned rows = 250;
        unsigned cols = 60;
    };
    static unsigned char pixel;
    const auto withImage = [](Call& c, tKQ5_Image image) {
        c.withColors = false;
        c.chart.mode = CHART_BY_IMAGE;
        c.chart.image = image;
    };
    // A request that passes the checks is refused for want of a connection. A refused request leaves the last
    // recognition's error (0 below), but one too large is recorded for the rest of the sheet in its place.
    const std::tuple<std::function<void(Call&)>, int, int> cases[] = {
        {[](Call&) {}, 1102, 0},
        {[](Call& c) { c.withChart = c.withColors = false; }, 1102, 0},
        {[](Call& c) { c.withColors = false; }, 1001, 0},
        {[](Call& c) { c.colors.count = 4; }, 1001, 0},
        {[](Call& c) { c = {.mode = RECOG_DEFINITION, .withColors = false}; }, 1001, 0},
        {[](Call& c) { c = {.mode = RECOG_DEFINITION, .withChart = false}; }, 1001, 0},
        {[](Call& c) { c = {.mode = RECOG_COORDINATE, .withColors = false}; }, 1102, 0},
        {[](Call& c) { c = {.mode = RECOG_COORDINATE, .withChart = false}; }, 1001, 0},
        {[](Call& c) { c = {.mode = RECOG_MATRIX}; }, 1102, 0},
        {[](Call& c) { c = {.mode = RECOG_MATRIX, .rows = 251}; }, 1001, 5},
        {[](Call& c) { c = {.mode = RECOG_MATRIX, .cols = 0}; }, 1001, 5},
        {[](Call& c) { c.mode = KQ5_eRecogMode{4U}; }, 1001, 0},
        {[](Call& c) { c.chart.allAreaCount = 51; }, 1001, 4},
        {[](Call& c) { c.chart.allPatchCount = 15001; }, 1001, 5},
        {[](Call& c) { c.chart.sheetWidth = 999; }, 1001, 0},
        {[](Call& c) { c.chart.sheetHeight = 1999; }, 1001, 0},
        {[](Call& c) { c.chart.layouts[0].columns = c.chart.positions[0].intervalX = 65536; }, 1001, 0},
        {[&](Call& c) {
             withImage(c, {3638, 19000, 24, &pixel});
         },
         1102, 0},
        {[&](Call& c) {
             withImage(c, {3639, 1, 8, &pixel});
         },
         1001, 0},
        {[&](Call& c) {
             withImage(c, {1, 19001, 8, &pixel});
         },
         1001, 0},
        {[&](Call& c) {
             withImage(c, {1, 1, 32, &pixel});
         },
         1001, 0},
        {[&](Call& c) {
             withImage(c, {1, 1, 8, nullptr});
         },
         1001, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(&testCase - cases);
        const auto& [change, expected, recorded] = testCase;
        kq5::Core().SetPremeasurementError(nullptr);
        kq5::Core().SetPremeasurementError(0, PREMEASURE_E_IMGPROC, 0, "of the last recognition");
        Call c;
        change(c);
        EXPECT_EQ(KQ5_StartPatchRecognition(c.mode, c.withChart ? &c.chart : nullptr,
                                            c.withColors ? &c.colors : nullptr, c.rows, c.cols),
                  expected);
        KQ5_StartPatchRecognition(RECOG_AUTO, nullptr, nullptr, 0, 0);
        EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), recorded != 0 ? recorded : int{PREMEASURE_E_IMGPROC});
    }
}

TEST_F(UserFunctions, OnlyAnAcceptedPreMeasurementForgetsTheLastSheetsError)
{
    Connect(instrument.Listen(test::LoopbackAddress()));
    kq5::Core().SetPremeasurementError(0, PREMEASURE_E_CHARTPAPER_TOO_LONG, 0, nullptr);
    EXPECT_EQ(KQ5_StartPreMeasurement(0, 0, 0), 1104);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), 6);
    ZEZ_ChangeSDKStatus(SDK_WAIT_FEED_COMPLETION);
    EXPECT_EQ(KQ5_StartPreMeasurement(1, 0, 5), 0);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), 0);
}

TEST_F(UserFunctions, KeepTheDetailedCodeOfTheLastGroupedCall)
{
    tKQ5_BarcodeData content{};
    EXPECT_EQ(KQ5_CreateBarcodeImage("qr.bmp", &content, 0, 10), 1999);
    const tZEZ_MeasureData::Data data{};
    kq5::Core().GetBuffer().AddDataBuffer(&data);
    EXPECT_EQ(KQ5_GetData(&a.position, a.values, 3, {0, -1, -1}), 0);
    KQ5_GetPremeasurementError(nullptr, nullptr);
    KQ5_DeleteChartImage(nullptr);
    EXPECT_NE(KQ5_WriteBmpFile(nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(ZEZ_GoHomeSensor(), 2022);
    EXPECT_EQ(KQ5_GetLastError(), 2054);

    content.option5 = 5;
    EXPECT_EQ(KQ5_CreateBarcodeImage("qr.bmp", &content, 0, 10), 1009);
    EXPECT_EQ(KQ5_SetOption(9, 0), 1001);
    EXPECT_EQ(KQ5_GetLastError(), 1001);
    EXPECT_EQ(KQ5_SetOption(0, 0), 0);
    EXPECT_EQ(KQ5_GetLastError(), 0);
}

TEST_F(UserFunctions, ListTheInstrumentsOnUsb)
{
    const test::FakeSysfs sysfs;
    sysfs.Plug("ttyACM0", kq5::kUsbVendorId, kq5::kUsbProductId, std::string(kq5::kUsbSerialPrefixes[0]) + "42");
    tKQ5_DeviceData devices[2];
    unsigned found = 0;
    ASSERT_EQ(KQ5_GetDeviceList(devices, &found, 2), 0);
    ASSERT_EQ(found, 1);
    EXPECT_STREQ(devices[0].address, "/dev/ttyACM0");
}

TEST_F(UserFunctions, WriteNoFileWithoutADebugFolder)
{
    Connect(instrument.Listen(test::LoopbackAddress()));
    KQ5_StartCapture();
    KQ5_StartCapture();
    EXPECT_EQ(KQ5_Disconnect(), 0);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(UserFunctions, LogTheGroupingBeforeTheResult)
{
    std::filesystem::create_directory("DebugSDK");
    Load();
    Connect(instrument.Listen(test::LoopbackAddress()));
    EXPECT_EQ(KQ5_RegisterDeviceEventHandler(nullptr), 1103);
    EXPECT_EQ(KQ5_Disconnect(), 0);
    EXPECT_EQ(KQ5_SetNetworkSetting(&a.network), 1102);

    const auto logs = test::LogTexts("DebugSDK");
    ASSERT_THAT(logs, SizeIs(1));
    EXPECT_THAT(logs[0], AllOf(HasSubstr("Error: setLastError(8055) -> 1103 (ErrorCode Grouped)\n"
                                         "KQ5_RegisterDeviceEventHandler((nil)) -> 8055\n"),
                               HasSubstr("Error: setLastError(8067) -> 1102 (ErrorCode Grouped)\n"
                                         "KQ5_SetNetworkSetting -> 8067\n")));
    std::filesystem::remove_all("DebugSDK");
}

TEST_F(UserFunctions, StartANewLogWithEachCaptureAfterTheFirst)
{
    std::filesystem::create_directory("DebugSDK");
    Load();
    Connect(instrument.Listen(test::LoopbackAddress()));
    KQ5_StartCapture();
    KQ5_StartPatchRecognition(KQ5_eRecogMode{9U}, nullptr, nullptr, 0, 0);
    KQ5_StartPreMeasurement(0, 0, 0);
    EXPECT_EQ(KQ5_Disconnect(), 0);

    const auto logs = test::LogTexts("DebugSDK");
    ASSERT_THAT(logs, SizeIs(2));
    EXPECT_THAT(logs[0], AllOf(HasSubstr("} KQ5_Connect -> 0\n"), HasSubstr("KQ5_StartPatchRecognition((null) "),
                               HasSubstr("Error: setLastError(8014) -> 1104 (ErrorCode Grouped)\n"),
                               Not(HasSubstr("setLastError(1001)")), EndsWith(" Log closed.\n")));
    EXPECT_THAT(logs[1],
                AllOf(HasSubstr("  serialNumber: \"12345678\"\n"), HasSubstr("} KQ5_StartPreMeasurement -> 1104\n\n")));
    std::filesystem::remove_all("DebugSDK");
}

} // namespace
