#pragma once

#include "base/Timing.h"
#include "chart/ChartDefinition.h"
#include "core/DeviceModes.h"
#include "core/OwnedChartCoordinate.h"
#include "foundation/ChartPaper.h"
#include "foundation/ConfidenceParameters.h"
#include "foundation/PatchList.h"
#include "store/CBuffer.h"

#include <kq5/Colour.h>
#include <kq5/FactoryRecords.h>
#include <kq5/Records.h>
#include <kq5/SensorRecords.h>

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class PatchPosExtractor;

/// CVelmarchCore::SetPremeasurementError_ with the caller's place in the source: `core.SetPremeasurementError(...)`.
#define SetPremeasurementError(...) SetPremeasurementError_(__FILE_NAME__, __LINE__, __VA_ARGS__)

namespace kq5 {

class CLifeThread;
class CommandChannel;
class ICommunication;

inline constexpr tKQ5_Version kSdkVersion{1, 30, 8};

/// The error number that stands for "whatever errno is now".
inline constexpr int kCurrentErrno = -1;

/// Destroys an extractor through ::DeletePatchPosExtractor.
struct ExtractorDeleter {
    void operator()(PatchPosExtractor* extractor) const;
};
using UniqueExtractor = std::unique_ptr<PatchPosExtractor, ExtractorDeleter>;

/// Owns the link, the data store and the recognition state, and has one member for each device command and each
/// recognition flow. It knows nothing of the SDK status. A member that returns int gives 0 or a detailed code.
/// Each group of members below has a source file of its own.
class CVelmarchCore {
public:
    using PatchKey = tZEZ_PatchPositionData::PatchKey;
    using PatchPosition = tZEZ_PatchPositionData::PatchPosition;
    using AreaData = tZEZ_PatchPositionData::AreaData;
    using PatchLists = std::vector<ZR::PatchList>;

    /// The alignment of a chart definition with the scan, kept so that the same definition is not aligned twice.
    struct TemplateMatchingResult {
        cv::Mat maskedImage; ///< The scan, masked outside the aligned patch areas.
        ZR::tagChartPaper chartPaper;
        std::optional<PatchLists> alignedPatchLists; ///< In scan pixels.
        std::uint32_t checksum = 0;                  ///< calcCoordinateCheckSum of the definition.
        std::optional<ChartGeometry> geometry;       ///< Of the definition; none while nothing is kept.
        bool complete = false;                       ///< Whether the alignment succeeded.
        bool judgedAsResult = false;        ///< Whether its patches passed the checks of the definition mode's result.
        bool referenceEdgesBothWays = true; ///< RefCisImageProcess::ReferenceEdgesRunAlongBothAxes of the alignment.
        bool greyReference = false;         ///< RefCisImageProcess::ReferenceIsGrey of the alignment.
        bool scaleYAtSearchEnd = false;     ///< RefCisImageProcess::VerticalScaleAtSearchEnd of the alignment.
        bool turnAtSearchEnd = false;       ///< RefCisImageProcess::TurnAtSearchEnd of the alignment.
        bool xOnTooShortARun = false;       ///< RefCisImageProcess::AlongXOnTooShortARun of the alignment.
        bool yOnTooShortARun = false;       ///< RefCisImageProcess::AlongYOnTooShortARun of the alignment.
        std::uint32_t confidence = 0;
        tKQ5_ChartCoordinate chartCoordinate{}; ///< The recognition result as it stood after the alignment.
    };

    /// Opens the SDK log, if there is a debug folder, for as long as the core lives.
    explicit CVelmarchCore(const Timing& timing = {});
    ~CVelmarchCore();
    CVelmarchCore(const CVelmarchCore&) = delete;
    CVelmarchCore& operator=(const CVelmarchCore&) = delete;

    const Timing& GetTiming() const { return m_timing; }
    CBuffer& GetBuffer() { return *m_pBuffer; }

    /// \name Connection
    /// \{

    /// Opens a link of a KQ5_eLinkType, in place of any earlier one, and starts its keep-alive thread, which sends
    /// only while `polling` is not 0. A link that failed to open stays attached until Disconnect.
    int Connect(const int& linkType, const char* deviceName, const int& polling);
    int Disconnect();
    /// Ends the keep-alive and every wait for the instrument, present and future, until the next Connect. Call it
    /// before joining a thread that uses the core.
    void InterruptWaits();
    bool AreWaitsInterrupted() const { return m_waitStop.stop_requested(); }
    /// Fills in what the instrument answers and leaves the rest 0. The result is that of the sensor unit's part.
    int GetSystemInfo(tKQ5_SystemInfo* info);
    /// Starts a new SDK log file, headed by the system information.
    void ReopenLog();
    /// The thresholds of "ConfidenceParam.ini" as of the last Connect; null when there was no such file.
    const EvaluateConfidenceParameters* GetConfidenceParamFromFile() const { return m_pConfidenceParamFromFile; }

    /// Dates on the wire are four BCD bytes: century, year of the century, month, day.
    static unsigned bcdToUint(unsigned char bcd);
    static void BcdToDate(tKQ5_Date* date, const unsigned char* bcd);
    static void DateToBcd(unsigned char* bcd, const tKQ5_Date* date);
    /// \}

    /// \name Device operations
    /// Each sends one command on the caller's thread, and changes the caller's record only on success. Without a link
    /// each fails with a code of its own. The modes are in DeviceModes.h.
    /// \{

    int GetInformation(tZEZ_InformationData* information);
    int ControlFactoryCalibData(tZEZ_FactoryCalibrationData* data, unsigned mode);
    /// Only a read is answered with a setting: after any other mode the record comes back zero-filled.
    int ControlNetworkSetting(tZEZ_NetworkSetting* setting, unsigned mode);
    /// The check word of a network setting: the complement of the sum of its bytes.
    static void CalcCheckSum(unsigned* sum, const unsigned char* data, unsigned length);
    /// Names the host. The identifier is cut at 20 characters, whatever `length` says; an unknown mode sends nothing.
    int SetApplicationID(const char* id, unsigned length, unsigned mode);
    /// Registers a job and writes its identifier back, or deletes the job whose identifier is given.
    int SetJobList(tZEZ_JobData* job);
    /// Uploads a 16-bit panel image. Request 0 sends the texts alone, which are empty when `image` is null.
    int DisplayImage(unsigned request, const tKQ5_DisplayImage* image);
    /// Starting clears the stored scan lines. `value` may be null.
    int ControlSpeedRate(unsigned mode, unsigned* value);
    int ControlLockDevice(unsigned mode);
    /// Setting needs `date`, four BCD bytes.
    int ControlFirstStartupDate(unsigned mode, const unsigned char* date);
    int GetLogData(unsigned kind, tZEZ_LogData* log);
    /// The record's kind decides between reading and writing: given a writing kind, ReadMemory writes zeros.
    int ReadMemory(tZEZ_MemoryData* memory);
    int WriteMemory(const tZEZ_MemoryData* memory);
    int ControlIOPort(tKQ5_IOPortData* port);
    /// `version` is four bytes.
    int SetRepresentativeVersion(const unsigned char* version, unsigned number);
    int InitializeFileSystem();
    int InitializeMeasurementSheets();

    /// Switches the keep-alive commands on or, with 0, off. Does nothing without a connection.
    void SetLifePolling(int polling);
    /// 1 while connected and no keep-alive has failed, else 0.
    int GetLifeStatus() const;
    /// The status that the instrument last announced.
    int GetStatus(tZEZ_StatusData* status) const;
    /// Waits until the mechanism has left (mode 0) or reached the ZEZ_eMechaStatus `value`. It fails after `seconds`,
    /// when the link is lost, and on InterruptWaits.
    int PollingStatus(unsigned value, unsigned mode, int seconds) const;
    /// \}

    /// \name Firmware update
    /// Beginning one switches the keep-alive off, until SetLifePolling or the next Connect.
    /// \{

    /// Begins an update, or reboots the instrument.
    int ControlUpdateProgram(unsigned mode, unsigned value);
    /// Sends a whole program image, and stops at the first block that fails.
    int NoticeProgramCode(const unsigned char* code, unsigned size);
    /// Prepares to send an image with one NoticeProgramCodeExec for each block.
    int NoticeProgramCodeInit(const unsigned char* code, unsigned size);
    /// Sends the next block of the same image: 1 while blocks remain, 0 after the last. After any other result the
    /// same block is still the next.
    int NoticeProgramCodeExec(const unsigned char* code, unsigned size);
    /// \}

    /// \name Mechanism
    /// These return once the instrument has accepted the command; PollingStatus waits for the movement to end.
    /// \{

    int GoHomeSensor();
    int ControlSheet(unsigned kind);
    int MovePositionPixel(const tZEZ_PixelCoordinateData* position);
    int DrivePulse(const tZEZ_PulseCoordinateData* pulses);
    int GetPostion(tZEZ_CoordinateData* position);
    /// Learns from the factory data whether lines need mirroring, clears the stored lines and starts a capture.
    int StartCapture(const tZEZ_CaptureControlData* capture);
    /// Clears the stored lines and starts the scan for the head's position.
    int StartPositionCalibration(const tZEZ_PositionCalibrationData* calibration);
    int GetWhiteReference(tZEZ_WhiteReferenceData* reference);
    int GetDirtData(tZEZ_DirtData* dirt);

    /// Measures the points in their order, in one command for each run. A point less than 17 pixels in X from the one
    /// before begins a new run; one within 1 pixel is also moved 1 pixel away, in the caller's array.
    int StartLineMeasurement(const tKQ5_LineMeasurementData* request);
    int StopLineMeasurement();
    /// \}

    /// \name Sensor unit
    /// `resultByte` receives the sensor unit's own verdict whenever a usable reply came. Unless said otherwise, a
    /// verdict other than 0 is no failure of the member: the caller judges it. An unknown mode sends nothing and gives
    /// 0.
    /// \{

    int Sensor_GetStatus(unsigned char* resultByte, tKQ5_SensorStatus* status);
    int Sensor_DoCalibration(unsigned char* resultByte, unsigned char kind);
    /// Fails on a verdict other than 0.
    int Sensor_StartMeasure(unsigned char* resultByte, unsigned char mode, unsigned short count);
    /// Fails when a buffer is given that cannot hold all values, and when the unit refuses a later block of them.
    int Sensor_PositionCalibration(unsigned char* resultByte, tKQ5_PositionCalib* calib);
    int Sensor_GetMeasureData(unsigned char* resultByte, tKQ5_PreRadianceFactor* factors);
    int Sensor_GetRawData(unsigned char* resultByte, const tKQ5_MeasureRawData* raw);
    int Sensor_GetLogData(unsigned char* resultByte, const tKQ5_SensorLogData* log);
    /// Sends a program image, and stops at the first block that fails or gets a verdict other than 0.
    int Sensor_UpdateSoftware(unsigned char* resultByte, const unsigned char* image, unsigned size);
    /// Reads or writes the record's kind 7, and no other.
    int Sensor_ControlFactoryData(unsigned char* resultByte, tZEZ_SensorFactoryData* data, int mode);
    /// Sets the day from four BCD bytes, or deletes it. Fails on a verdict other than 0.
    int Sensor_ControlFirstMeasurementDay(unsigned char* resultByte, const unsigned char* date, int mode);
    /// Reads, writes or deletes 4000 16-bit values. `data` need not be aligned, and may be null for deleting.
    int Sensor_ControlSupportData(unsigned char* resultByte, void* data, int mode);
    int Sensor_GetUniqueValue(unsigned char* resultByte, tKQ5_SensorUniqueData* unique);
    /// \}

    /// \name Stored lines, data and jobs
    /// \{

    /// The whole scan as one 8-bit image, and the number of its first line (`start` may be null). The first call after
    /// the lines were cleared gives "DebugImage/$CisInput.png" instead, if that file exists.
    int GetImageData2(cv::Mat& scan, unsigned* start = nullptr);
    /// The same as bare pixels, which last only until the lines are cleared or read again. `size` may be null.
    int GetImageData2(unsigned char*& image, unsigned* start, unsigned* width, unsigned* height, unsigned* size);
    /// Copies all stored lines; a null buffer asks for their size alone. Any output may be null.
    int GetImageData(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height, unsigned* size,
                     unsigned bufSize) const;
    /// Copies the lines `start` to `end`, inclusive. `width` and `size` may be null.
    int GetImageDataSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start, unsigned end,
                            unsigned bufSize) const;
    /// Captures the lines `start` to `end` and waits for them, unless `end` is stored already. While `first` is set it
    /// always captures, from line `offset`, and then clears the flag. The first four arguments are not used.
    int GetImageSectionStart(const tKQ5_LineMeasurementData*, unsigned char*, unsigned*, unsigned*, unsigned start,
                             unsigned end, unsigned bufSize, bool& first, unsigned offset);
    void ClearImageData();
    void ClearDataBuffer();
    /// The job list that the instrument last announced.
    int GetJobList(tZEZ_JobListData* jobs) const;
    /// Sets the patch key of a measurement record.
    int WriteDataPosition(unsigned index, unsigned area, unsigned row, unsigned column);
    /// \}

    /// \name Measured values
    /// A record's mask says which of its values are wanted. One that cannot be calculated keeps what it held and makes
    /// the member fail; the others are still delivered.
    /// \{

    /// The factors and the recognised key of the `index`th patch that was measured.
    int GetPreRadianceFactorByNumber(tKQ5_PreRadianceFactor* factors, PatchKey* key, unsigned index) const;
    /// That index for a recognised key.
    int GetIndexByPosition(unsigned* index, PatchKey key) const;
    /// The spectrum under the condition's first illuminant.
    static int GetSpectrum(tKQ5_SpectrumData* spectrum, const tKQ5_PreRadianceFactor* factors,
                           const tKQ5_MeasureCondition* condition);
    /// Colour values for the condition's second illuminant and observer.
    static int GetColor(tKQ5_ColorData* colours, const tKQ5_SpectrumData* spectrum,
                        const tKQ5_MeasureCondition* condition);
    /// Densities, which depend on no condition.
    static int GetDensity(tKQ5_DensityData* densities, const tKQ5_SpectrumData* spectrum, const tKQ5_MeasureCondition*);
    /// Of several failures the last is returned. A patch without a whiteness is none: it gets FLT_MAX.
    static int GetColorIndex(tKQ5_ColorIndexData* indexes, const tKQ5_PreRadianceFactor* factors,
                             const tKQ5_MeasureCondition* condition);
    /// CIEDE2000 of two L*a*b* triples. The result is the colour library's.
    static int CalculateDeltaE2000(float* deltaE, const float* first, const float* second);
    /// \}

    /// \name Errors of capture and recognition
    /// \{

    /// Records an error unless one is recorded already or `result` is SUCCESS. A recognition result that has an error
    /// of its own overrides `defaultError`. A negative `errno_` means the current errno; `text` may be null.
    void SetPremeasurementError_(const char* file, unsigned line, int result, KQ5_ePremeasurementError defaultError,
                                 int errno_, const char* text);
    /// Clears the record; the last argument is always null.
    void SetPremeasurementError_(const char* file, unsigned line, const void*);
    /// Clears the record for a new recognition of the sheet in hand, but for the errors that stand for the whole sheet:
    /// too many areas or patches requested, and a sheet too long.
    void RenewPremeasurementError();
    /// Logs the record and returns its code. Either output may be null; the text lasts until the record changes.
    int GetPremeasurementError(int* pSysErrorNo, const char** pErrorString) const;
    /// The record's code, without a log line.
    KQ5_ePremeasurementError GetPremeasurementErrorCode() const { return m_premeasureErrorCode; }

    /// Report an exception caught in the flow `where`; null stands for one of unknown type.
    static void ExceptionHandler(const std::exception* exception, const char* where);
    static void ExceptionHandler(const cv::Exception& exception, const char* where);
    /// \}

    /// \name Recognition state
    /// The host may ask for results while a worker changes them. So every public member from here to the end of the
    /// public section that touches this state holds LockRecognition() while it runs; private ones rely on that.
    /// \{

    /// Lets a caller make several calls on one state. Never wait for the framework thread while holding it.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> LockRecognition() const;
    /// The confidence flags of the last recognition.
    int GetConfidence() const;
    std::uint32_t GetPreMeasureType() const { return m_preMeasureType; }
    KQ5_eMeasurementMode GetMeasurementMode() const { return m_measurementMode; }
    /// Makes the next result take its paper from the new extraction.
    void ForgetPaperInfo();
    void DeleteClippingData();
    void DeleteTemplateMatchingResult();
    void DeletePatchPosExtractor();
    void DeleteChartCoordinate();
    /// \}

    /// \name Patch position record and result tables
    /// \{

    /// Between scan pixels and 0.01 mm. Whole results are rounded half away from zero.
    static int ConvertPixelToMM(float pixels);
    static int ConvertMMToPixel(unsigned length);
    static double ConvertMMToPixelDBL(unsigned length);

    /// The kept paper or, while none is kept, the extractor's. Here and below a null extractor means the core's own.
    ZR::tagChartPaper GetChartPaper(const PatchPosExtractor* extractor = nullptr) const;
    /// Keeps the extractor's paper and its two matrices; without `force`, only while none is kept.
    void ReservePaperInfo(bool force, const PatchPosExtractor* extractor = nullptr);

    /// The stored entry of a patch, or null; `index` and `area` may be null.
    PatchPosition* FindPatch(const PatchKey& key, unsigned short* index, const AreaData** area);
    /// Empties the key table, here and in the data store.
    int DeletePatchPosConvert();
    /// Writes sheet size, patches and areas over what `record` holds, as far as they fit. Returns the patch count.
    /// \param onPaper  The same lists turned onto the paper, origin at its corner, whence the areas' corners are
    ///                 taken; without them each corner is its offset in the scan from the paper frame's corner.
    static unsigned createPatchPositionData(tZEZ_PatchPositionData* record, const PatchLists& lists,
                                            const ZR::tagChartPaper& paper, const PatchLists* onPaper = nullptr);
    /// The lists turned by `scanToPaper` (scan pixels onto the paper, as the result tables place them), whence the
    /// record takes its areas' corners; none without a map.
    static std::optional<PatchLists> TurnedOntoPaper(const PatchLists& lists, const cv::Mat& scanToPaper);
    /// Writes a measuring order into `record`, which must be the data store's and hold its patches already.
    void GetWholePatchSequence(tZEZ_PatchPositionData* record, const std::vector<ZR::Patch*>& sequence);
    /// Both of the above, with the extractor's measuring order. It takes the data store's lock on the record.
    int changePatchListToPatchPositionData(tZEZ_PatchPositionData* record, const PatchLists& lists,
                                           const ZR::tagChartPaper& paper, const PatchLists* onPaper = nullptr);
    /// Dumps the data store's record to the SDK log.
    void LogPatchPositions();
    /// Fills `record` from the kept alignment, if there is one.
    void GetPrevTemplateResult(tZEZ_PatchPositionData* record);
    /// Turns patch lists (by default the extractor's) into the layout, coordinate and key table that the host sees.
    /// Every argument may be null.
    void GetValidPatchRecogResult(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, PatchPosConvert* keys,
                                  const PatchLists* lists = nullptr, const ZR::tagChartPaper* paper = nullptr,
                                  const PatchPosConvert* definitionKeys = nullptr,
                                  const tKQ5_ChartCoordinate* definition = nullptr);
    /// Finds the block of usable patches that begins at `start` or after it, no larger than `defined` if that is given.
    static void GetValidRowColumn(unsigned& rows, unsigned& columns, unsigned& firstRow, unsigned& firstColumn,
                                  const ZR::PatchList& list, const PatchKey& start, const tKQ5_AreaLayout* defined);
    /// Enters such a block, of a list in paper coordinates, as area `index`. Every pointer may be null.
    static void SetAreaLayoutCoordinate(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                        const unsigned& index, const unsigned& rows, const unsigned& columns,
                                        const unsigned& firstRow, const unsigned& firstColumn,
                                        const ZR::PatchList& list, const ZR::tagChartPaper& paper,
                                        const tKQ5_AreaLayout* defined);
    /// Makes the extractor's result the data store's layout, coordinate and key table.
    void StoreRecognitionResult();
    /// \}

    /// \name Pre-measurement and QR symbols
    /// \{

    /// Stores the request of the next pre-measurement: type 0 finds any charts, type 1 grids of the given size.
    void SetPreMeasurementParam(unsigned type, unsigned rows, unsigned cols);
    /// Replaces the extractor by one that holds `scan`, 8-bit grey. Unless `bEdit` says that it is conditioned already,
    /// that is done in place. With `asItIs` the extractor only takes a copy of the scan, and `paper`.
    /// Each operation that takes a scan also has a form for bare pixels, which works on a copy of them.
    int SetCISImage(const cv::Mat& scan, bool bEdit, const ZR::tagChartPaper* paper, bool asItIs = false);
    int SetCISImage(const unsigned char* image, unsigned width, unsigned height, bool bEdit,
                    const ZR::tagChartPaper* paper, bool asItIs);
    /// Recognises a whole scan with a new extractor. `record` always receives the data store's record. A null
    /// `qrImagePath` turns the QR search off; `qrResult` may be null.
    int GetPatchPositionData(const cv::Mat& scan, unsigned measurementMode, unsigned char resolutionMode,
                             tZEZ_PatchPositionData*& record, const char* qrImagePath, unsigned qrModuleScale,
                             int* qrResult);
    int GetPatchPositionData(unsigned char* image, unsigned width, unsigned height, unsigned measurementMode,
                             unsigned char resolutionMode, tZEZ_PatchPositionData*& record, const char* qrImagePath,
                             unsigned qrModuleScale, int* qrResult);
    /// Gives a scan to a new extractor and, with a path, writes each QR candidate there. As none can be decoded, the
    /// search always ends in a failure: `qrResult`, the last detection's result, tells why.
    int DetectBarcodeImage(const cv::Mat& scan, const char* qrImagePath, unsigned qrModuleScale, int* qrResult);
    int DetectBarcodeImage(unsigned char* image, unsigned width, unsigned height, const char* qrImagePath,
                           unsigned qrModuleScale, int* qrResult);
    /// The SDK has no QR decoder or encoder: both always fail, and touch neither record nor file.
    int ReadBarcodeData(tKQ5_BarcodeData* content, const char* path);
    int WriteBarcodeData(const char* path, const tKQ5_BarcodeData* content, const unsigned& errorLevel,
                         const unsigned& magnification);
    /// \}

    /// \name Patch recognition, clipping and chart matching
    /// \{

    /// Recognises the stored scan, or `rawScan` (KQ5_SCAN_WIDTH wide) in its place. `rows` and `cols` serve
    /// RECOG_MATRIX. Every pointer may be null.
    int PatchRecognition(KQ5_eRecogMode mode, const tKQ5_Image* rawScan, const tKQ5_ChartCoordinate* definition,
                         const tKQ5_PatchColors* colors, bool checkDensity, unsigned rows, unsigned cols);
    /// Appends one list for each area of a well-formed definition, in pixels of the paper.
    void CreatePatchListFromChartCoordinate(PatchLists& lists, const tKQ5_ChartCoordinate& definition) const;
    /// Of a definition's geometry and, if it has one of depth 8, its reference image.
    static std::uint32_t calcCoordinateCheckSum(const tKQ5_ChartCoordinate& coordinate);
    /// Forgets the last match, and keeps a copy of the definition for the next; null or a malformed one
    /// (err::kInvalidArgument) leaves none.
    int setChartCoordinate(const tKQ5_ChartCoordinate* coordinate);
    /// Recognises the charts inside the quadrilaterals of a whole scan, and keeps that as the clipping result.
    int ClippingChart(const tKQ5_ClipRects* rects, const unsigned char* pixels, unsigned width, unsigned height);
    /// The forms of GetValidPatchRecogResult and GetChartPaperMeasPoint, and of their steps, that measure from the
    /// frame of the paper given and need no kept one. The last two arguments of the first are not used.
    void GetValidPatchRecogResultForClipping(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                             PatchPosConvert* keys, const PatchLists* lists,
                                             const ZR::tagChartPaper* paper, const PatchPosConvert* = nullptr,
                                             const tKQ5_ChartCoordinate* = nullptr);
    static void SetAreaLayoutCoordinateForClipping(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                                   const unsigned& index, const unsigned& rows, const unsigned& columns,
                                                   const unsigned& firstRow, const unsigned& firstColumn,
                                                   const ZR::PatchList& list, const ZR::tagChartPaper& paper,
                                                   const tKQ5_AreaLayout* defined);
    int GetChartPaperMeasPointForClipping(tKQ5_PatchMeasurePoint* points, unsigned length, const PatchLists* lists,
                                          const ZR::tagChartPaper* paper, const PatchPosConvert* keys);
    static void SetMeasurementPointValueForClipping(tKQ5_PatchMeasurePoint& point, const ZR::Patch& patch,
                                                    const PatchKey& key, const ZR::tagChartPaper& paper);
    /// Copies the rectangles' boxes from one 8-bit image to the same place in another, as far as they lie in both.
    static int GetClipImage(tKQ5_Image* image, const unsigned char* source, unsigned width, unsigned height,
                            const std::vector<ZR::ImageRect>& rects);
    /// Matches a definition with the recognised sheet, and keeps the outcome for ApplyChartCoordinate.
    int MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, const unsigned& count,
                      const tKQ5_ChartCoordinate* definition, bool checkDensity);
    /// \}

    /// \name Images and points for the host
    /// \{

    /// Copies the paper's part of the scan. `size` is the buffer's capacity on entry and the image's size in bytes on
    /// return; a null buffer asks for the size alone.
    int GetChartPaperImage(unsigned char* pixels, unsigned& width, unsigned& height, unsigned& size);
    /// The patch centres on the paper, in 0.01 mm; by default those of the current extraction.
    int GetChartPaperMeasPoint(tKQ5_PatchMeasurePoint* points, unsigned length, const PatchLists* lists = nullptr,
                               const ZR::tagChartPaper* paper = nullptr, const PatchPosConvert* keys = nullptr);
    /// The recognised key that the first pair of `keys` gives to a key of the definition; false when none does.
    static bool GetChartRecPosition(PatchKey& recognised, const PatchKey& defined, const PatchPosConvert& keys);
    /// Copies the patch of the list `key.area`, a valid one for preference; false when there is none.
    static bool FindPatchFromPatchList(ZR::Patch& patch, const PatchLists& lists, const PatchKey& key);
    /// Makes the centre of a patch in paper coordinates the point of `key`.
    static void SetMeasurementPointValue(tKQ5_PatchMeasurePoint& point, const ZR::Patch& patch, const PatchKey& key,
                                         const ZR::tagChartPaper& paper);
    /// The image and the points, or the clipping result when one is kept. The image's width x height is its capacity.
    int GetChartImageAndMeasPoint(tKQ5_Image* image, tKQ5_PatchMeasurePoint* points, const unsigned& count);
    /// `*flag` says whether a clipping result is kept; if so, it is copied into whichever outputs are given.
    /// Fails when the points do not fit, or when the image has pixels and states a size other than 0 that is too small.
    int GetClippingData(unsigned* flag, tKQ5_Image* image, tKQ5_ClipRects* rects, tKQ5_PatchMeasurePoint* points,
                        unsigned count);
    /// Whether any recognised patch is marginal or invalid; false without an extractor.
    void GetExistDisablePatchInRecogPatchList(bool& exists);
    /// The mean grey of stored line 0.
    int calcBackingColor(unsigned char* grey) const;
    /// \}

    /// \name Measurement
    /// \{

    /// The most lines of a strip that is scanned again during the measurement.
    static constexpr int kStripLines = 665;

    /// Keeps the mode, gives its resolution to the extractor, and writes each list's sample grid into the record.
    int SetMeasurementMode(KQ5_eMeasurementMode mode);
    /// Makes the outcome of MatchingChart the measuring plan. A failure changes nothing.
    int ApplyChartCoordinate();
    /// Corrects the patches of the strip of scan lines `start` to `end`; a null image prepares a run.
    /// `sequence` always receives the data store's corrected sequence.
    int GetCorrectionPatchPosition(unsigned char* image, unsigned width, unsigned start, unsigned end,
                                   const std::vector<PatchPosition>*& sequence);
    /// Chooses the next strip of scan lines and advances `sequenceIndex`; false when no patch is left.
    bool DetermineNextLocalImageBottom(const tZEZ_PatchPositionData* record, unsigned maxPatches,
                                       unsigned& sequenceIndex, int& start, int& end);
    /// \}

private:
    /// What a clipping, or the matching of a reference image, leaves for the host.
    struct ClippingResult {
        bool kept = false;
        tKQ5_ClipRects rects{};
        cv::Mat image; ///< The paper's part of the scan, 8-bit grey.
        std::vector<tKQ5_PatchMeasurePoint> points;
        cv::Mat maskedScan; ///< Of the last reference-image match.
    };

    /// How a search for QR symbols ended, in recognition results.
    struct QrSearch {
        int detection;
        std::optional<int> writeFailure;
    };

    /// A recognition as the host sees it.
    struct RecognitionTables {
        tKQ5_ChartLayout layout{};
        tKQ5_ChartCoordinate coordinate{};
        PatchPosConvert keys;
    };

    /// A program image on its way to the instrument, block by block.
    struct ProgramTransfer {
        std::uint32_t blockCount = 0;
        std::uint32_t nextBlock = 0;
    };

    int openLink(int linkType, const char* deviceName, int polling);
    void releaseLink();
    void logSystemInfo();
    void GetConfidenceParam();
    CommandChannel channel() const;
    int measureInRuns(tKQ5_LineMeasurementData command);

    /// What GetValidPatchRecogResult and GetChartPaperMeasPoint do once their lists are turned onto the paper.
    /// The `write` functions know where the paper's corner then lies.
    static void tabulateAreas(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, PatchPosConvert* keys,
                              const PatchLists& lists, const ZR::tagChartPaper& paper,
                              decltype(&SetAreaLayoutCoordinate) write, const PatchPosConvert* definitionKeys = nullptr,
                              const tKQ5_ChartCoordinate* definition = nullptr);
    int collectMeasPoints(tKQ5_PatchMeasurePoint* points, unsigned length, const PatchLists& lists,
                          const ZR::tagChartPaper& paper, const PatchPosConvert* keys,
                          decltype(&SetMeasurementPointValue) write) const;
    /// What GetValidPatchRecogResult does with lists in scan pixels: logs them, turns them onto the paper by
    /// `scanToPaper`, or by the kept paper's map where that is empty, and tabulates them on `paper`.
    void tabulateOnPaper(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, PatchPosConvert* keys,
                         PatchLists lists, const ZR::tagChartPaper& paper, const cv::Mat& scanToPaper,
                         const PatchPosConvert* definitionKeys = nullptr,
                         const tKQ5_ChartCoordinate* definition = nullptr);
    /// A copy of the extractor's lists, in scan pixels; none without an extractor.
    PatchLists recognisedLists() const;
    /// Maps lists from the scan onto the paper, which is kept from then on. False when no paper is known.
    bool turnOntoPaper(PatchLists& lists);

    bool renewExtractor(std::uint32_t mode);
    QrSearch saveQrCandidates(const char* path, unsigned moduleScale);
    /// The recognition result; nothing for an unknown type of pre-measurement.
    std::optional<int> detectPatches();
    int recordPatches();
    int prepareCorrection();
    int correctStrip(const unsigned char* image, unsigned width, int start, int end);

    void patchRecogInitialize();
    int recognise(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* definition, const tKQ5_PatchColors* colors,
                  bool checkDensity, unsigned rows, unsigned cols);
    /// Whether the kept alignment was made for this definition; any other is dropped.
    bool keepAlignmentOf(const tKQ5_ChartCoordinate& definition);
    int reuseAlignment(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate& definition);
    /// Aligns the definition's reference image or, without one, a picture drawn from the colours.
    int alignPicture(KQ5_eRecogMode mode, tKQ5_ChartCoordinate definition, const tKQ5_PatchColors* colors,
                     bool checkDensity);

    /// Aligns a definition that has a reference image; in RECOG_DEFINITION that is the recognition's result.
    int templateMatching(TemplateMatchingResult* result, const tKQ5_ChartCoordinate& definition, KQ5_eRecogMode mode,
                         bool bColorImage, bool checkDensity);
    int alignDefinition(TemplateMatchingResult& result, const tKQ5_ChartCoordinate& definition, KQ5_eRecogMode mode,
                        bool bColorImage, bool checkDensity);
    int adoptAlignment(TemplateMatchingResult& result, KQ5_eRecogMode mode);
    /// Whether aligned patches in scan pixels fail as the definition mode's result, which the automatic mode, placing
    /// the patches itself, does not take them for. `defined` holds the same areas before they were aligned, at the
    /// scan's scale; `alignment` is the record of the alignment that laid them.
    bool refusesAsResult(const cv::Mat& scan, const PatchLists& lists, const PatchLists& defined,
                         const TemplateMatchingResult& alignment);
    /// Judges the kept alignment's patches, made for this definition, as refusesAsResult does, on the stored scan as
    /// the alignment saw it, and records the error as a first request would; 0 where they pass.
    int judgeKeptAsResult(bool densityOff, const tKQ5_ChartCoordinate& definition);
    /// Makes a kept alignment the recognition's result again.
    int setTemplateMatchingResult(TemplateMatchingResult& result);
    /// Logs and records an alignment's verdict; true for a success and for a mismatch of size or density.
    bool acceptVerdict(const char* operation, int verdict);
    void saveWarnConfidence(int verdict);

    /// With `bMatched` it recognises the alignment's masked scan, and orders the areas as the definition does.
    int autoRecognition(bool bMatched, bool bChartFound, const tKQ5_ChartCoordinate& definition,
                        const TemplateMatchingResult& alignment);
    /// With a definition, the print under the lists is judged in `scan` where given, else in the masked one.
    void evaluateConfidence(const tKQ5_ChartCoordinate* definition, const cv::Mat* scan = nullptr);
    /// Raises the deviation errors where the lists read from the masked scan miss their print in the scan as taken, the
    /// patch size's where their pitch strays from the aligned definition's, or, given the `definition`, where the
    /// alignment sized the patches otherwise than defined and no patch's print sizes the grid, and the patch count's
    /// where a print of another size than defined runs on beyond the head's reach.
    void judgeAgainstPrint(const tKQ5_ChartCoordinate* definition);
    /// Where the grid is refused only for lines that stray from the print's lattice, lays each list on the lattice that
    /// its print shows, and keeps that where it is judged sound (with the `definition`, on the scan as taken, as
    /// read from the masked scan; without one, in the extractor's own scan); else leaves all as it was. True where the
    /// lists were laid anew.
    bool layOnPrintedLattice(const tKQ5_ChartCoordinate* definition);
    /// Judges a pre-measurement's charts as the automatic mode without a definition judges its own.
    void evaluatePreMeasurement();
    /// Trims each area to a block of rows and columns, refusing the sheet where that sets aside print within reach, as
    /// `scan` shows it, and makes the charts and the measuring sequence again from the trimmed lists. Returns the
    /// extractor's result of that.
    int trimAreas(const cv::Mat& scan);
    int arrangeAreas(const tKQ5_ChartCoordinate& aligned, RecognitionTables& tables);
    int autoRecognitionForMatrix(const unsigned& rows, const unsigned& columns);
    int coordinateMatching(const tKQ5_ChartCoordinate& definition);

    /// Gives the stored scan to a new extractor. The result is logged under the name of the flow, if that is given.
    int takeStoredScan(const char* flow = nullptr);
    /// Whether pre-processing has left a usable paper; if not, the error is recorded.
    bool acceptPreProcess(int result);
    /// Gives lists in scan pixels to the extractor, and reads them back as it has numbered and flagged them.
    bool adoptPatchLists(const char* flow, PatchLists& lists);
    /// Writes the extractor's lists into the data store's record, and makes their tables, by default on the kept paper.
    /// \param scanToPaper  Where given, the map from scan pixels onto the paper by which the areas of both the record
    ///                     and the tables are placed, in place of the kept paper's.
    RecognitionTables tabulateResult(const ZR::tagChartPaper& recordPaper,
                                     const ZR::tagChartPaper* tablePaper = nullptr,
                                     const cv::Mat& scanToPaper = cv::Mat());
    void storeTables(const RecognitionTables& tables);

    int recogniseClips(const tKQ5_ClipRects& rects, int backingGrey, cv::Size scanSize);
    /// GetChartPaperImage into a new image.
    int readChartPaperImage(cv::Mat& image);
    static std::vector<ZR::ImageRect> clipsInPixels(const tKQ5_ClipRects& rects);
    /// Turns lists in scan pixels so that they lie square in the paper's frame.
    PatchLists turnedUpright(PatchLists lists, const ZR::tagChartPaper& paper) const;

    /// These two, and the steps that follow, work on the stored definition.
    int matchAreas(tKQ5_ChartCoordinate& result, tKQ5_PatchMeasurePoint* points, unsigned count);
    int matchImage(tKQ5_ChartCoordinate& result, tKQ5_PatchMeasurePoint* points, unsigned count, bool checkDensity);
    /// Finds the quadrilaterals of a grey reference (by default the picture of the paper) in the scan, recognises what
    /// lies in them, and keeps that as the clipping result. Gives the lists to measure, and their key table.
    int RefCisImage(PatchLists& lists, PatchPosConvert& keys, const tKQ5_ClipRects* rects, const tKQ5_Image* image,
                    bool checkDensity);
    /// Keeps the masked scan, and gives the defined patches and the paper as they lie in it.
    int alignClips(PatchLists& aligned, ZR::tagChartPaper& paper, const tKQ5_ClipRects& rects, const tKQ5_Image* image,
                   bool checkDensity);
    int keepMaskedRecognition(const PatchPosExtractor& extractor, const tKQ5_ClipRects& rects, PatchPosConvert& keys);
    /// Cuts or extends what was recognised to the defined patches.
    int matchAlignedLists(const PatchPosExtractor& extractor, PatchLists& aligned, PatchLists& lists,
                          PatchPosConvert& keys);

    /// Rewrites the data store's record from the extractor's lists, without those whose indexes are to be skipped.
    void resetPatchPositionData(tZEZ_PatchPositionData* record, const std::vector<std::uint32_t>& skip);
    /// Gives these of the extractor's lists the chart images by which the measurement corrects their positions.
    void SetAreaClipImage(const std::vector<std::uint32_t>& areas);

    const Timing m_timing;
    std::unique_ptr<CBuffer> m_pBuffer;
    std::unique_ptr<ICommunication> m_pCommunication; ///< Null while not connected.
    std::unique_ptr<CLifeThread> m_pLifeThread;       ///< Null while no link is open.
    std::stop_source m_waitStop;                      ///< Every wait for the instrument watches its token.
    ProgramTransfer m_programTransfer;
    tKQ5_LineMeasurementData::PatchData m_lastPoint{}; ///< Where the last line measurement ended, on any connection.

    EvaluateConfidenceParameters m_confidenceParam;
    const EvaluateConfidenceParameters* m_pConfidenceParamFromFile = nullptr;

    mutable std::mutex m_errorMutex;
    std::atomic<KQ5_ePremeasurementError> m_premeasureErrorCode = PREMEASURE_OK;
    int m_premeasureErrno = 0;
    std::string m_premeasureErrorText;

    mutable std::recursive_mutex m_recognitionMutex; ///< Guards everything below.
    UniqueExtractor m_pPatchExtractor;
    cv::Mat m_cisToPaperMatrix; ///< While it is not empty, it and the next two stand in for the extractor's.
    cv::Mat m_paperToCisMatrix;
    ZR::tagChartPaper m_chartPaper;
    TemplateMatchingResult m_tMatchingResult;
    ClippingResult m_clipping;
    std::unique_ptr<OwnedChartCoordinate> m_pChartCoordinate; ///< The definition of the last MatchingChart.
    std::unique_ptr<PatchLists> m_pMatchedPatchLists;         ///< In scan pixels.
    std::vector<std::uint32_t> m_appendAreaIndexes;           ///< Matched lists made or extended from the definition.
    std::vector<std::uint32_t> m_unmatchAreaIndexes;          ///< Matched lists that are not to be measured.
    PatchPosConvert m_patchPosConvert;
    std::uint32_t m_preMeasureType = 0;
    std::uint32_t m_preMeasureRows = 0;
    std::uint32_t m_preMeasureCols = 0;
    KQ5_eMeasurementMode m_measurementMode = MEASUREMENT_NORMAL;
    std::uint32_t m_confidence = 0;
    std::uint32_t m_warn_confidence = 0; ///< The alignment's warnings, which join the next m_confidence.
};

} // namespace kq5
