/// \file
/// The factory interface of the KQ-5 SDK, for production and service tools. This header is its reference manual.
///
/// These functions reach the instrument and the recognition directly. They do not look at the SDK status, so do not
/// use them while a job of <kq5/Sdk.h> runs, and they leave KQ5_GetLastError alone. No function throws.
///
/// Unless said otherwise a function returns 0 or a detailed code:
///   - the code in brackets in its description, for a null pointer or a value out of range;
///   - 2004 to 2078, a code of its own, when it needs a link and there is none;
///   - 3001 to 3102 (USB) or 4001 to 4104 (network) when the link fails;
///   - eight digits, F CCCC NNN, when the instrument refuses command CCCC with result NNN;
///   - 2111 for lack of memory, and 1999 for any other exception.
#pragma once

#include <kq5/Colour.h>
#include <kq5/Export.h>
#include <kq5/FactoryRecords.h>
#include <kq5/Records.h>
#include <kq5/SensorRecords.h>

#include <vector>

/// A scan for ZEZ_PreMeasurement.
struct tZEZ_PreMeasurementInput {
    unsigned char* image;          ///< 8-bit grey, rows from the top, without padding.
    std::uint32_t width;           ///< Pixels.
    std::uint32_t height;          ///< Pixels.
    std::uint32_t measurementMode; ///< The mode in which the recognition is created; 0 in the SDK's own use.
    std::uint8_t resolutionMode;   ///< The resolution bits of a KQ5_eMeasurementMode.
};

/// What ZEZ_PreMeasurement has found.
struct tZEZ_PreMeasurementResult {
    tKQ5_ChartLayout layout;
    tKQ5_ChartCoordinate coordinate; ///< Its mode, clipping rectangles and image are left as they were.
    tKQ5_BarcodeData barcode;
    std::uint8_t barcodeFound; ///< Always 0, since this version decodes no QR code.
};

static_assert(sizeof(tZEZ_PreMeasurementInput) == 24 && offsetof(tZEZ_PreMeasurementInput, resolutionMode) == 20);
static_assert(offsetof(tZEZ_PreMeasurementResult, barcode) == 4056 &&
              offsetof(tZEZ_PreMeasurementResult, barcodeFound) == 5228);

/// \name Connection
/// \{

/// Opens a link without naming the host or starting a job (7001). A name that begins with "/" or has no dot is a USB
/// device, any other a network address. An earlier link is closed; but after KQ5_Connect this does nothing, and
/// returns 0.
/// \param polling  0 leaves the keep-alive commands off.
KQ5_API int ZEZ_Connect(const char* deviceName, int polling);

/// Closes the link; 2003 when there is none. After KQ5_Connect it is KQ5_Disconnect, with its detailed codes.
KQ5_API int ZEZ_Disconnect();

/// Fills in three numbers: major, minor and build (7055). Needs no link.
KQ5_API int ZEZ_GetSDKVersion(unsigned* version);

/// Names the host, by at most 20 characters; `length` must not be 0 (7007).
KQ5_API int ZEZ_SetApplicationID(const char* id, unsigned length);

/// Switches the keep-alive commands on or, with 0, off. Does nothing without a link.
KQ5_API void ZEZ_SetLifePolling(int polling);

/// 1 while there is a link and no keep-alive command has failed, else 0.
KQ5_API int ZEZ_GetLifeStatus();

/// \}
/// \name Status
/// \{

/// The status that the instrument last announced (7036). Needs no link.
KQ5_API int ZEZ_GetStatus(tZEZ_StatusData* status);

/// Waits until the mechanism has left (mode 0) or reached (mode 1) a ZEZ_eMechaStatus; 7054 for another mode.
/// \return 2063 or 2064, by mode, after `seconds` or when the link is lost.
KQ5_API int ZEZ_PollingStatus(unsigned mecha, unsigned waitMode, int seconds);

/// Sets the SDK status to a KQ5_eSDKStatus, without an event; 8036 for any other value.
KQ5_API int ZEZ_ChangeSDKStatus(unsigned status);

/// \}
/// \name Identity and settings
/// The `Err` functions send a command's error request, whose effect the instrument defines.
/// \{

/// The firmware version and further words (7002).
KQ5_API int ZEZ_GetInformation(tZEZ_InformationData* information);

/// Read (7003) and write (7004) what the factory has stored.
KQ5_API int ZEZ_GetFactoryData(tZEZ_FactoryCalibrationData* data);
KQ5_API int ZEZ_SetFactoryData(tZEZ_FactoryCalibrationData* data);
KQ5_API int ZEZ_ErrFactoryData(tZEZ_FactoryCalibrationData* data);

/// Read (7005) and write (7006) the network setting. The caller supplies the check word, from ZEZ_CalcCheckSum; after
/// a write the record is zero.
KQ5_API int ZEZ_GetNetworkSetting(tZEZ_NetworkSetting* setting);
KQ5_API int ZEZ_SetNetworkSetting(tZEZ_NetworkSetting* setting);
KQ5_API int ZEZ_ErrNetworkSetting(tZEZ_NetworkSetting* setting);

/// Returns the bitwise complement of the sum of the bytes; null counts as no bytes. Needs no link.
KQ5_API int ZEZ_CalcCheckSum(const unsigned char* data, unsigned length);

/// Lock and unlock the instrument.
KQ5_API int ZEZ_LockDevice();
KQ5_API int ZEZ_UnLockDevice();
KQ5_API int ZEZ_ErrLockDevice();

/// Set the date of the first start-up, from four BCD bytes (7011), and delete it.
KQ5_API int ZEZ_SetFirstStartupDate(unsigned char* date);
KQ5_API int ZEZ_DeleteFirstStartupDate();
KQ5_API int ZEZ_ErrFirstStartupDate();

/// \}
/// \name Jobs and panel
/// \{

/// Registers a job and writes its identifier back, or deletes the job whose identifier is given (7008).
KQ5_API int ZEZ_SetJobList(tZEZ_JobData* job);

/// The job list that the instrument last announced (7037). Needs no link.
KQ5_API int ZEZ_GetJobList(tZEZ_JobListData* jobs);

/// Uploads a panel image of depth 16 (7009). Request 0 sends the two texts alone, and empty ones for null.
KQ5_API int ZEZ_DisplayImage(unsigned request, tKQ5_DisplayImage* image);

/// \}
/// \name Diagnosis
/// \{

/// Start a test of the transfer rate, which clears the stored scan lines, and finish it with its result (7010).
KQ5_API int ZEZ_StartSpeedRate();
KQ5_API int ZEZ_FinishSpeedRate(unsigned* rate);
KQ5_API int ZEZ_ErrSpeedRate();

/// One of the base unit's logs (7012).
KQ5_API int ZEZ_GetBaseUnitLog(unsigned kind, tZEZ_LogData* log);

/// Read (7013) and write (7014) memory. It is the record's kind that decides between the two.
KQ5_API int ZEZ_ReadMemory(tZEZ_MemoryData* memory);
KQ5_API int ZEZ_WriteMemory(tZEZ_MemoryData* memory);

/// Reads or writes an I/O port (7015).
KQ5_API int ZEZ_ControlIOPort(tKQ5_IOPortData* port);

/// The white reference of the scanner (7024).
KQ5_API int ZEZ_GetWhiteReference(tZEZ_WhiteReferenceData* reference);

/// What the instrument knows about dirt on its optics (7058).
KQ5_API int ZEZ_GetDirtData(tZEZ_DirtData* dirt);

/// \}
/// \name Firmware
/// An update or a reboot switches the keep-alive commands off, until ZEZ_SetLifePolling or the next connection.
/// \{

/// Begins an update; the instrument defines `value`.
KQ5_API int ZEZ_UpdateProgram(unsigned value);

/// Restarts the instrument.
KQ5_API int ZEZ_RebootProgram();

/// Sends a whole program image of `size` bytes, not 0 (7016).
KQ5_API int ZEZ_NoticeProgramCode(unsigned char* code, unsigned size);

/// Prepares to send the image block by block (7016).
KQ5_API int ZEZ_NoticeProgramCodeInit(unsigned char* code, unsigned size);

/// Sends the next block of the same image (7016).
/// \return 1 while blocks remain, 0 after the last; after any other code the same block is still the next.
KQ5_API int ZEZ_NoticeProgramCodeExec(unsigned char* code, unsigned size);

/// Sets the version that stands for the instrument as a whole, from four bytes (7017) and a number.
KQ5_API int ZEZ_SetRepresentativeVersion(unsigned char* version, unsigned number);

/// Reset the instrument's file system, and its count of measured sheets.
KQ5_API int ZEZ_InitializeFileSystem();
KQ5_API int ZEZ_InitializeMeasurementSheets();

/// \}
/// \name Mechanism
/// These return once the instrument has accepted the command; ZEZ_PollingStatus waits for the movement to end.
/// \{

/// Sends the measuring head home.
KQ5_API int ZEZ_GoHomeSensor();

/// Moves the sheet; request 1 ejects it.
KQ5_API int ZEZ_ControlSheet(unsigned request);

/// Moves the head to a position in scan pixels (7018).
KQ5_API int ZEZ_MovePositionPixel(tZEZ_PixelCoordinateData* position);

/// Moves the mechanism by motor pulses (7019).
KQ5_API int ZEZ_DrivePulse(tZEZ_PulseCoordinateData* pulses);

/// Asks for the mechanism's position (7020).
KQ5_API int ZEZ_GetPostion(tZEZ_CoordinateData* position);

/// Clears the stored scan lines and starts a capture (7021).
KQ5_API int ZEZ_StartCapture(tZEZ_CaptureControlData* capture);

/// Measures a run of points (7022), and may move some by one pixel in X, in the caller's array.
/// \return 2065 without points.
KQ5_API int ZEZ_StartLineMeasurement(tKQ5_LineMeasurementData* request);

/// Stops the running line measurement.
KQ5_API int ZEZ_StopLineMeasurement();

/// Clears the stored scan lines and starts the scan for the head's position (7023).
KQ5_API int ZEZ_StartPositionCalibration(tZEZ_PositionCalibrationData* calibration);

/// \}
/// \name Sensor unit
/// `resultByte` receives the sensor unit's own verdict, 0 for success. Unless said otherwise the caller judges it.
/// \{

/// The unit's state (7025).
KQ5_API int ZEZ_Sensor_GetStatus(unsigned char* resultByte, tKQ5_SensorStatus* status);

/// Starts a calibration (7026).
KQ5_API int ZEZ_Sensor_DoCalibration(unsigned char* resultByte, unsigned char kind);

/// Starts `count` measurements (7027); 2093 for a verdict other than 0.
KQ5_API int ZEZ_Sensor_StartMeasure(unsigned char* resultByte, unsigned char measureMode, unsigned short count);

/// Reads the values of a position calibration (7028); the kind must be KQ5_POSITION_CALIB_READ (7029).
KQ5_API int ZEZ_Sensor_PositionCalibration(unsigned char* resultByte, tKQ5_PositionCalib* calib);

/// The factors of the last measurement (7030).
KQ5_API int ZEZ_Sensor_GetMeasureData(unsigned char* resultByte, tKQ5_PreRadianceFactor* factors);

/// Raw data of the last measurement (7031).
KQ5_API int ZEZ_Sensor_GetRawData(unsigned char* resultByte, tKQ5_MeasureRawData* raw);

/// One of the unit's logs (7032).
KQ5_API int ZEZ_Sensor_GetLogData(unsigned char* resultByte, tKQ5_SensorLogData* log);

/// Sends a program image of `size` bytes, not 0 (7033).
KQ5_API int ZEZ_Sensor_UpdateProgram(unsigned char* resultByte, unsigned char* program, unsigned size);

/// What identifies the unit, with its dates (7034).
KQ5_API int ZEZ_Sensor_GetUniqueValue(unsigned char* resultByte, tKQ5_SensorUniqueData* unique);

/// Read (7059) and write (7060) the record's kind 7; 7065 and 7066 for a verdict other than 0.
KQ5_API int ZEZ_Sensor_GetFactoryData(tZEZ_SensorFactoryData* data);
KQ5_API int ZEZ_Sensor_SetFactoryData(tZEZ_SensorFactoryData* data);

/// Read (0) or write (1) KQ5_SENSOR_SUPPORT_DATA_SIZE bytes (1001), and delete them; 7063 for a verdict other than 0.
KQ5_API int ZEZ_Sensor_ReadWriteSupportData(unsigned char* data, int accessMode);
KQ5_API int ZEZ_Sensor_DeleteSupportData();

/// Sets (0) the day of the first measurement from four BCD bytes (1001), or deletes (1) it; 2074 and 2076 for a
/// verdict other than 0.
KQ5_API int ZEZ_Sensor_ControlFirstMeasurementDay(unsigned char* date, int dateMode);

/// Finds and measures the seven reference tiles inside the instrument, into `count` records, at least 7. It takes over
/// a minute.
/// \return 15001 to 15007.
KQ5_API int ZEZ_TileMeasurement(tKQ5_PreRadianceFactor* results, unsigned count);

/// \}
/// \name Stored scan lines and data
/// A line has KQ5_SCAN_WIDTH bytes. Only ZEZ_GetImageSectionStart needs a link.
/// \{

/// Copies all stored lines into `bufSize` bytes (7035). The outputs are optional: the first line's number, the width,
/// the line count and the size in bytes.
/// \return 6001 for a small buffer, 6002 without lines, 6018 after a sheet that was too long.
KQ5_API int ZEZ_GetImageData(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height, unsigned* size,
                             unsigned bufSize);

/// Copies the lines `start` to `end`, inclusive (7057).
/// \return 6008, 6010 or 6011 while they have not arrived; 6007, 6009, 6017.
KQ5_API int ZEZ_GetImageDataSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start,
                                    unsigned end, unsigned bufSize);

/// Captures the lines `start` to `end` and waits for the mechanism, unless `end` is stored already. While `first` is
/// set it always captures, from line `offset`, and then clears the flag. The pointers and `bufSize` are not used.
KQ5_API int ZEZ_GetImageSectionStart(const tKQ5_LineMeasurementData* request, unsigned char* buffer, unsigned* width,
                                     unsigned* size, unsigned start, unsigned end, unsigned bufSize, bool& first,
                                     unsigned offset);

/// Forget the stored lines, and the measured data.
KQ5_API void ZEZ_ClearImageData();
KQ5_API void ZEZ_ClearDataBuffer();

/// The CIEDE2000 difference of two L*a*b* triples (7052).
/// \return 4, with a difference of 0, for values that are not finite.
KQ5_API int ZEZ_CalculateDeltaE2000(float* first, float* second, float* deltaE);

/// \}
/// \name Recognition, step by step
/// These need no link, and work on the caller's thread. A scan is 8-bit grey at 300 dpi. A missing pointer, or a chart
/// of more than AREA_MAX areas, gives 1001.
/// \{

/// Recognises the charts of a whole scan.
/// \param resolutionMode  The resolution bits of a KQ5_eMeasurementMode.
/// \param record  Receives the SDK's own record, which the next recognition changes.
/// \param qrImagePath  Where to write the picture of a QR symbol; null turns the search for one off.
/// \param qrModuleScale  Pixels of that picture for each module.
/// \param qrResult  Optional: the recognition code with which the search ended.
/// \return 2057, 2058, 2059, 2061, 2111.
/// It first clears the error that KQ5_GetPremeasurementError gives, as ZEZ_PreMeasurement does.
KQ5_API int ZEZ_GetPatchPositionData(unsigned char* scan, unsigned width, unsigned height, unsigned char resolutionMode,
                                     tZEZ_PatchPositionData*& record, const char* qrImagePath, unsigned qrModuleScale,
                                     int* qrResult);

/// Recognises a whole scan as the last KQ5_StartPreMeasurement did; without one, or after ZEZ_GetPatchPositionData,
/// whose codes it shares, it looks for charts of any layout. The picture of a QR symbol goes to "./$_DebugQRcode.bmp".
/// Like ZEZ_PatchRecognition, it first clears the error that KQ5_GetPremeasurementError gives.
KQ5_API int ZEZ_PreMeasurement(tZEZ_PreMeasurementResult* result, const tZEZ_PreMeasurementInput* input);

/// Recognises a scan as KQ5_StartPatchRecognition does. After a failure the confidence is 0 and the record unchanged.
/// \param scan  KQ5_SCAN_WIDTH wide; null for the stored one.
/// \param chart,colors  As for KQ5_StartPatchRecognition, but nothing checks that the areas lie on the sheet.
KQ5_API int ZEZ_PatchRecognition(unsigned* confidence, tZEZ_PatchPositionData* record, const KQ5_eRecogMode& recogMode,
                                 const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart,
                                 const tKQ5_PatchColors* colors);

/// The same; `aligned`, which is optional, receives the patches as the alignment of the definition placed them.
KQ5_API int ZEZ_PatchRecognition_V2(unsigned* confidence, tZEZ_PatchPositionData* record,
                                    tZEZ_PatchPositionData* aligned, const KQ5_eRecogMode& recogMode,
                                    const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart,
                                    const tKQ5_PatchColors* colors);

/// The same, inside two further log lines.
KQ5_API int ZEZ_PatchRecognition_V2_ForTest(unsigned* confidence, tZEZ_PatchPositionData* record,
                                            tZEZ_PatchPositionData* aligned, const KQ5_eRecogMode& recogMode,
                                            const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart,
                                            const tKQ5_PatchColors* colors);

/// As KQ5_MatchingChart, whose rule for `result` holds. Without a definition it forgets the last one.
KQ5_API int ZEZ_MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, const unsigned& count,
                              const tKQ5_ChartCoordinate* definition);

/// As KQ5_ClippingChart, on the given scan and with up to AREA_MAX quadrilaterals. It needs a recognition first (2093).
/// \return 2088, not 1001, for a bad argument.
KQ5_API int ZEZ_ClippingChart(const tKQ5_ClipRects* rects, const unsigned char* scan, const unsigned& width,
                              const unsigned& height);

/// As KQ5_GetChartImage.
KQ5_API int ZEZ_GetChartImageAndMeasPoint(tKQ5_Image* image, tKQ5_PatchMeasurePoint* points, const unsigned& count);

/// The entry of a patch in the SDK's record, or null. Its index and its area are optional outputs.
KQ5_API tZEZ_PatchPositionData::PatchPosition* ZEZ_FindPatch(const tZEZ_PatchPositionData::PatchKey& key,
                                                             unsigned short* index,
                                                             const tZEZ_PatchPositionData::AreaData** area);

/// Chooses the next strip of scan lines, for at most `maxPatches` patches, and advances `sequenceIndex`.
/// \return 1; 0 when no patch is left, or without a record; 2111.
KQ5_API int ZEZ_DetermineNextLocalImageBottom(const tZEZ_PatchPositionData* record, unsigned maxPatches,
                                              unsigned& sequenceIndex, int& start, int& end);

/// Corrects the positions of the patches in a new scan of the lines `start` to `end`; a null strip prepares a run.
/// \param sequence  Receives the SDK's own list of all samples corrected so far.
/// \return 2060, 2112.
KQ5_API int ZEZ_GetCorrectionPatchPosition(unsigned char* strip, unsigned width, unsigned start, unsigned end,
                                           const std::vector<tZEZ_PatchPositionData::PatchPosition>*& sequence);

/// This version neither decodes nor encodes QR codes: these always return 2053 and 2054, and touch nothing.
KQ5_API int ZEZ_ReadBarcodeData(tKQ5_BarcodeData* content, const char* path);
KQ5_API int ZEZ_WriteBarcodeData(const char* path, const tKQ5_BarcodeData* content, unsigned errorLevel,
                                 unsigned magnification);

/// \}
