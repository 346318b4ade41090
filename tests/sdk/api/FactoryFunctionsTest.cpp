/*
 * Runs the factory functions through their argument checks, their behaviour without a link, and
 * their requests to a simulated instrument. The kFunctions table drives the common contract: a
 * missing record is reported first, then a missing link, and otherwise one request with the
 * expected command goes out. Record lets a single lambda per function supply either a zeroed
 * record or null for whatever pointer type the function takes. The remaining tests cover special
 * refusals, calculations that need no link, the choice of link, sharing a link with the app, and
 * stored scan lines.
 */
#include "ApiFixture.h"

namespace {

using namespace testing;
using FactoryFunctions = ApiTest;

/// Stands for a pointer to a zeroed record of any type, or for null.
struct Record {
    bool given;

    // The compiler deduces T from the parameter that the record is passed to, so a single Record
    // fits pointers to structures, bytes or numbers.
    template <typename T>
    operator T*() const
    {
        // Static storage starts zeroed and outlives the call. Numbers get 8000 elements because
        // such pointers may stand for buffers. Conversions to the same T share the storage, so
        // what one call writes there is still present in the next.
        static std::remove_const_t<T> records[std::is_arithmetic_v<T> ? 8000 : 1];
        return given ? records : nullptr;
    }
};

// One row of the contract: how to call the function, the code for a null record, the code without
// a link, and the command that its request must carry.
struct Function {
    int (*call)(Record);
    int withoutRecord; ///< 0 for a function that takes none.
    int withoutLink;
    std::uint32_t command;
    int firstWord = -1; ///< Of the request, where the function chooses it.
};

// Functions may share a command and differ in the first word: command 0x0001 is sent with 0 to get
// the factory data, 1 to set it and 2 for the Err variant. ZEZ_DisplayImage takes no record, so
// `given` instead picks between mode 0, which accepts a null image, and mode 1, which does not.
const Function kFunctions[] = {
    {[](Record r) { return ZEZ_GetInformation(r); }, 7002, 2004, 0x0000},
    {[](Record r) { return ZEZ_GetFactoryData(r); }, 7003, 2005, 0x0001, 0},
    {[](Record r) { return ZEZ_SetFactoryData(r); }, 7004, 2005, 0x0001, 1},
    {[](Record r) { return ZEZ_ErrFactoryData(r); }, 7004, 2005, 0x0001, 2},
    {[](Record r) { return ZEZ_GetNetworkSetting(r); }, 7005, 2006, 0x0002, 0},
    {[](Record r) { return ZEZ_SetNetworkSetting(r); }, 7006, 2006, 0x0002, 1},
    {[](Record r) { return ZEZ_ErrNetworkSetting(r); }, 7006, 2006, 0x0002, 2},
    {[](Record r) { return ZEZ_SetApplicationID(r, 1); }, 7007, 2007, 0x0003},
    {[](Record r) { return ZEZ_SetJobList(r); }, 7008, 2008, 0x0004},
    {[](Record r) { return ZEZ_DisplayImage(r.given ? 0 : 1, nullptr); }, 7009, 2009, 0x0005, 0},
    {[](Record) { return ZEZ_StartSpeedRate(); }, 0, 2010, 0x0006, 0},
    {[](Record r) { return ZEZ_FinishSpeedRate(r); }, 7010, 2010, 0x0006, 1},
    {[](Record) { return ZEZ_ErrSpeedRate(); }, 0, 2010, 0x0006, 2},
    {[](Record) { return ZEZ_LockDevice(); }, 0, 2011, 0x0007, 1},
    {[](Record) { return ZEZ_UnLockDevice(); }, 0, 2011, 0x0007, 0},
    {[](Record) { return ZEZ_ErrLockDevice(); }, 0, 2011, 0x0007, 2},
    {[](Record r) { return ZEZ_SetFirstStartupDate(r); }, 7011, 2012, 0x0008, 0},
    {[](Record) { return ZEZ_DeleteFirstStartupDate(); }, 0, 2012, 0x0008, 1},
    {[](Record) { return ZEZ_ErrFirstStartupDate(); }, 0, 2012, 0x0008, 2},
    {[](Record r) { return ZEZ_GetBaseUnitLog(3, r); }, 7012, 2013, 0x0010, 3},
    {[](Record r) { return ZEZ_ReadMemory(r); }, 7013, 2014, 0x0011},
    {[](Record r) { return ZEZ_WriteMemory(r); }, 7014, 2015, 0x0011},
    {[](Record r) { return ZEZ_ControlIOPort(r); }, 7015, 2016, 0x0012},
    {[](Record) { return ZEZ_UpdateProgram(5); }, 0, 2017, 0x0013, 0},
    {[](Record) { return ZEZ_RebootProgram(); }, 0, 2017, 0x0013, 1},
    {[](Record r) { return ZEZ_NoticeProgramCode(r, 10); }, 7016, 2018, 0x0014},
    {[](Record r) { return ZEZ_SetRepresentativeVersion(r, 1); }, 7017, 2019, 0x0015},
    {[](Record) { return ZEZ_InitializeFileSystem(); }, 0, 2020, 0x0016},
    {[](Record) { return ZEZ_InitializeMeasurementSheets(); }, 0, 2021, 0x0017},
    {[](Record) { return ZEZ_GoHomeSensor(); }, 0, 2022, 0x0100},
    {[](Record) { return ZEZ_ControlSheet(1); }, 0, 2023, 0x0101, 1},
    {[](Record r) { return ZEZ_MovePositionPixel(r); }, 7018, 2024, 0x0102},
    {[](Record r) { return ZEZ_DrivePulse(r); }, 7019, 2025, 0x0103},
    {[](Record r) { return ZEZ_GetPostion(r); }, 7020, 2026, 0x0104},
    {[](Record r) { return ZEZ_StartCapture(r); }, 7021, 2027, 0x0105},
    {[](Record) { return ZEZ_StopLineMeasurement(); }, 0, 2028, 0x0106, 3},
    {[](Record r) { return ZEZ_StartPositionCalibration(r); }, 7023, 2029, 0x0107},
    {[](Record r) { return ZEZ_GetWhiteReference(r); }, 7024, 2030, 0x0108},
    {[](Record r) { return ZEZ_GetDirtData(r); }, 7058, 2067, 0x0109},
    {[](Record r) { return ZEZ_Sensor_GetStatus(r, r); }, 7025, 2031, 0x0200},
    {[](Record r) { return ZEZ_Sensor_DoCalibration(r, 0); }, 7026, 2033, 0x0202},
    {[](Record r) { return ZEZ_Sensor_StartMeasure(r, 2, 2); }, 7027, 2035, 0x0203},
    {[](Record r) { return ZEZ_Sensor_GetMeasureData(r, Record{true}); }, 7030, 2043, 0x0205},
    {[](Record r) { return ZEZ_Sensor_GetFactoryData(r); }, 7059, 2068, 0x0206},
    {[](Record r) { return ZEZ_Sensor_SetFactoryData(r); }, 7060, 2068, 0x0206},
    {[](Record r) { return ZEZ_Sensor_ReadWriteSupportData(r, 1); }, 1001, 2078, 0x0208},
    {[](Record) { return ZEZ_Sensor_DeleteSupportData(); }, 0, 2078, 0x0208},
    {[](Record r) { return ZEZ_Sensor_GetRawData(r, r); }, 7031, 2045, 0x020C},
    {[](Record r) { return ZEZ_Sensor_GetLogData(r, r); }, 7032, 2047, 0x0210},
    {[](Record r) { return ZEZ_Sensor_ControlFirstMeasurementDay(r, 0); }, 1001, 2073, 0x0212},
    {[](Record r) { return ZEZ_Sensor_UpdateProgram(r, r, 10); }, 7033, 2049, 0x0213},
    {[](Record r) { return ZEZ_Sensor_GetUniqueValue(r, r); }, 7034, 2051, 0x0216},
};

TEST_F(FactoryFunctions, CheckTheirArgumentsThenTheLinkThenSendTheirCommand)
{
    for (const Function& function : kFunctions) {
        EXPECT_EQ(function.call({true}), function.withoutLink);
        // The link is still missing here, so getting the record's code proves that arguments are
        // checked first. A function that takes no record reports the missing link in both cases.
        EXPECT_EQ(function.call({false}), function.withoutRecord ? function.withoutRecord : function.withoutLink);
    }
    ASSERT_EQ(ZEZ_Connect(instrument.OpenTerminal().c_str(), 0), 0);
    for (const Function& function : kFunctions) {
        SCOPED_TRACE(&function - kFunctions);
        // Counted anew for each function, because earlier rows may have sent the same command.
        const std::size_t before = instrument.Requests(function.command).size();
        // The return value is not checked, as the contract tested here is the request: exactly one
        // more with this command.
        function.call({true});
        const auto requests = instrument.Requests(function.command);
        ASSERT_EQ(requests.size(), before + 1);
        // Matches when the row expects nothing (-1) or when the word at offset 4 of the request
        // equals the expected one.
        EXPECT_THAT(function.firstWord, AnyOf(-1, sim::FieldAt<int>(requests.back(), 4)));
    }
}

// Nothing is connected in this test, so codes that concern arguments again show that these are
// judged before the link.
TEST_F(FactoryFunctions, RefuseWhatTheyCannotWorkOn)
{
    const Record given{true};
    tKQ5_PositionCalib calib{};
    tZEZ_PatchPositionData* record = nullptr;
    unsigned char pixel = 0;
    // Claims 100 pixels but points to a single one; the refusal has to come before any pixel is
    // read.
    const tKQ5_Image narrow{100, 1, 8, &pixel};
    tKQ5_ChartCoordinate crowded{};
    crowded.allAreaCount = 51;
    const tKQ5_ClipRects rects{51, {}};
    // The calls run while the array is being built, from top to bottom, and the loop afterwards
    // only compares. ZEZ_Sensor_PositionCalibration tells a null calibration (7028) from a zeroed
    // one (7029).
    const std::pair<int, int> results[] = {
        {ZEZ_Connect(nullptr, 1), 7001},
        {ZEZ_Disconnect(), 2003},
        {ZEZ_GetSDKVersion(nullptr), 7055},
        {ZEZ_SetApplicationID("host", 0), 7007},
        {ZEZ_NoticeProgramCodeInit(given, 0), 7016},
        {ZEZ_NoticeProgramCodeExec(nullptr, 1), 7016},
        {ZEZ_StartLineMeasurement(nullptr), 7022},
        {ZEZ_Sensor_PositionCalibration(given, nullptr), 7028},
        {ZEZ_Sensor_PositionCalibration(given, &calib), 7029},
        {ZEZ_GetImageData(nullptr, given, given, given, given, 0), 7035},
        {ZEZ_GetImageDataSection(nullptr, given, given, 0, 0, 0), 7057},
        {ZEZ_GetStatus(nullptr), 7036},
        {ZEZ_GetJobList(nullptr), 7037},
        {ZEZ_CalculateDeltaE2000(given, given, nullptr), 7052},
        {ZEZ_PollingStatus(0, 2, 0), 7054},
        {ZEZ_ChangeSDKStatus(12), 8036},
        {ZEZ_GetLifeStatus(), 0},
        {ZEZ_GetPatchPositionData(nullptr, 1, 1, 1, record, nullptr, 1, nullptr), 1001},
        {ZEZ_PreMeasurement(given, given), 1001},
        {ZEZ_PatchRecognition(given, nullptr, RECOG_AUTO, nullptr, nullptr, nullptr), 1001},
        {ZEZ_PatchRecognition(given, given, RECOG_AUTO, &narrow, nullptr, nullptr), 1001},
        {ZEZ_PatchRecognition_V2(given, given, nullptr, RECOG_DEFINITION, nullptr, nullptr, nullptr), 1001},
        {ZEZ_PatchRecognition_V2_ForTest(given, given, nullptr, RECOG_AUTO, nullptr, &crowded, nullptr), 1001},
        {ZEZ_MatchingChart(given, given, 1, &crowded), 1001},
        {ZEZ_ClippingChart(&rects, given, 1, 1), 2088},
        {ZEZ_GetChartImageAndMeasPoint(nullptr, nullptr, 0), 1001},
        {ZEZ_ReadBarcodeData(nullptr, nullptr), 2053},
        {ZEZ_WriteBarcodeData(nullptr, nullptr, 0, 0), 2054},
    };
    for (const auto& result : results)
        EXPECT_EQ(result.first, result.second) << &result - results;
}

TEST_F(FactoryFunctions, CalculateWithoutALink)
{
    unsigned version[3]{};
    EXPECT_EQ(ZEZ_GetSDKVersion(version), 0);
    EXPECT_THAT(version, ElementsAre(1, 30, 8));
    const unsigned char abc[] = {'a', 'b', 'c'};
    // The checksum is the complement of the byte sum: 97 + 98 + 99 = 294 = 0x126, whose complement
    // is 0xFFFFFED9. A null pointer counts as a sum of 0.
    EXPECT_EQ(static_cast<unsigned>(ZEZ_CalcCheckSum(abc, 3)), 0xFFFFFED9);
    EXPECT_EQ(static_cast<unsigned>(ZEZ_CalcCheckSum(nullptr, 3)), 0xFFFFFFFF);

    // The first pair of Sharma, Wu and Dalal.
    float first[] = {50, 2.6772F, -79.7751F};
    float second[] = {50, 0, -82.7485F};
    float deltaE = 0;
    EXPECT_EQ(ZEZ_CalculateDeltaE2000(first, second, &deltaE), 0);
    EXPECT_NEAR(deltaE, 2.0425, 1e-4);
}

TEST_F(FactoryFunctions, ChooseTheLinkByTheNameAndJudgeTheSensorsVerdict)
{
    // Both a device path that contains dots and colons and a name without a dot give 3001 when
    // nothing answers there. The listening loopback address then connects, as the terminal's path
    // does in the table test.
    EXPECT_EQ(ZEZ_Connect("/dev/serial/by-path/none-0:00:14.0", 1), 3001);
    EXPECT_EQ(ZEZ_Connect("nodot", 1), 3001);
    ASSERT_EQ(ZEZ_Connect(instrument.Listen(test::LoopbackAddress()).c_str(), 1), 0);
    EXPECT_EQ(ZEZ_GetLifeStatus(), 1);
    EXPECT_EQ(ZEZ_Sensor_DeleteSupportData(), 0);
    // Makes the instrument answer this command with the payload 1. The exchange itself works, yet
    // the function must return 7063, because it also judges the verdict inside the answer.
    instrument.Inject(0x0208, {.payload = sim::Message{1}});
    EXPECT_EQ(ZEZ_Sensor_DeleteSupportData(), 7063);
    EXPECT_EQ(ZEZ_Disconnect(), 0);
}

// While the app holds a link through KQ5_Connect, ZEZ_Connect succeeds without opening the device
// it names.
TEST_F(FactoryFunctions, NeverPullTheLinkFromUnderTheApp)
{
    Connect(instrument.Listen(test::LoopbackAddress()));
    EXPECT_EQ(ZEZ_Connect("/no/such/device", 1), 0);
    // Without a link this returns 2022, as in kFunctions, so 0 means that the app's link carried
    // the request.
    EXPECT_EQ(ZEZ_GoHomeSensor(), 0);
    EXPECT_EQ(ZEZ_Disconnect(), 0);
    EXPECT_EQ(KQ5_Disconnect(), 1004);
}

TEST_F(ApiTest, CapturesAStripOnlyWhenItsLastLineIsNotStored)
{
    constexpr std::uint32_t kCaptureCommand = 0x0105;
    // The ASSERTs inside Connect leave only that helper, so this check is needed to stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(Connect(instrument.Listen(test::LoopbackAddress())));
    cv::Mat scan(40, KQ5_SCAN_WIDTH, CV_8UC1);
    cv::randu(scan, 0, 256);
    instrument.Load({.scan = scan});

    bool first = true;
    // Returns the running total of capture requests, so an unchanged number means that the stored
    // lines were used.
    const auto captureUpTo = [&](unsigned end) {
        EXPECT_EQ(ZEZ_GetImageSectionStart(nullptr, nullptr, nullptr, nullptr, 10, end, 0, first, 5), 0);
        return instrument.Requests(kCaptureCommand).size();
    };
    EXPECT_EQ(captureUpTo(20), 1U);
    EXPECT_EQ(captureUpTo(15), 1U);
    EXPECT_EQ(captureUpTo(30), 2U);

    // Both end lines are included: 10 to 30 makes 21 rows. The end of cv::Mat::rowRange is
    // exclusive, hence 31 in the comparison.
    cv::Mat strip(21, KQ5_SCAN_WIDTH, CV_8UC1);
    unsigned width = 0;
    unsigned size = 0;
    ASSERT_EQ(ZEZ_GetImageDataSection(strip.data, &width, &size, 10, 30, strip.total()), 0);
    EXPECT_EQ(cv::norm(strip, scan.rowRange(10, 31)), 0);
    ZEZ_ClearImageData();
    // After clearing, the same request must fail with 6008 and not hand out the earlier lines.
    EXPECT_EQ(ZEZ_GetImageDataSection(strip.data, &width, &size, 10, 30, strip.total()), 6008);
}

} // namespace
