#pragma once

#include <kq5/Enumerations.h>

namespace kq5 {

/// What the framework thread has found wrong with the running sheet; the workers read it to give up.
enum eFrameworkStatus : int {
    FWSTATUS_OK = 0,
    FWSTATUS_JAM_ERROR = 1,
    FWSTATUS_COVER_ERROR = 2,
    FWSTATUS_FATAL_ERROR = 3,
    FWSTATUS_LEVEL_ERROR = 4, ///< the instrument no longer runs this job for this host
    FWSTATUS_SENSOR_ERROR = 5,
    FWSTATUS_USER_CANCEL = 6,
    FWSTATUS_COMM_ERROR = 7,
};

/// What the capture, pre-measurement and patch recognition workers report.
enum ePreMeasureStatus : int {
    PREMEASURE_WAIT = 0,
    PREMEASURE_RUN_CAPTURE = 1,
    PREMEASURE_CAPTURE_DONE = 2,
    PREMEASURE_RUN_PATCHRECOG = 3,
    PREMEASURE_PATCHRECOG_DONE = 4,
    PREMEASURE_ERROR = 5,
    PREMEASURE_COMM_ERROR = 7,
    PREMEASURE_CIS_OVERRUN = 8,
    PREMEASURE_MEMORY_ERROR = 9,
    PREMEASURE_EXTERNAL_ERROR = 10,
};

/// What the measurement worker reports.
enum eMeasureStatus : int {
    MEASURE_WAIT = 0,
    MEASURE_RUN = 1,
    MEASURE_ERROR = 2,
    MEASURE_COMPLETION = 3,
    MEASURE_COMM_ERROR = 4,
    MEASURE_MEMORY_ERROR = 5,
    MEASURE_EXTERNAL_ERROR = 6,
};

/// Names for log lines. Each is null for an unknown value and while the SDK log is closed; SDKLOG_printf accepts that.
const char* MechaStatusName(int status);
const char* SDKStatusName(int status);
const char* FWStatusName(int status);
const char* PreMeasureStatusName(int status);
const char* MeasureStatusName(int status);
const char* BarcodeResultName(int result);
const char* RecogModeName(int mode);
const char* PremeasurementErrorName(int error);

} // namespace kq5
