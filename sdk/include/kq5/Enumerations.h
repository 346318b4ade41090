/// \file
/// The enumerations that cross the interface. All are 32 bits wide and may hold values outside their lists.
#pragma once

#include <cstdint>

/// Where the SDK stands in a job. In the RUN states it works; in the WAIT states it waits for the host or the user.
enum KQ5_eSDKStatus : std::uint32_t {
    SDK_WAIT_NO_AUTHORITY = 0,          ///< Connected; the instrument runs no job for this host.
    SDK_WAIT_AUTHORITY = 1,             ///< The panel asks for a sheet.
    SDK_RUN_FEED = 2,                   ///< The sheet is being drawn in.
    SDK_WAIT_FEED_COMPLETION = 3,       ///< The sheet is in: start a capture or a pre-measurement.
    SDK_RUN_CAPTURE = 4,                ///< The sheet is being scanned.
    SDK_WAIT_CAPTURE_COMPLETION = 5,    ///< The scan is there: after a capture, start the patch recognition.
    SDK_RUN_PATCHRECOG = 6,             ///< The patches are being recognised.
    SDK_WAIT_PATCHRECOG_COMPLETION = 7, ///< The patches are known: start the measurement.
    SDK_RUN_MEASURE = 8,                ///< The head is measuring.
    SDK_WAIT_MEASURE_COMPLETION = 9,    ///< Measured and ejected: read the values, then exit the measurement.
    SDK_WAIT_CANCEL_COMPLETION = 10,    ///< Cancelled by the host or on the panel: exit the measurement.
    SDK_NOTYFY_PATCHCOUNT = 11,         ///< Only an event: progress while the status stays SDK_RUN_MEASURE.

    // The host leaves each error state by exiting the measurement.
    SDK_WAIT_ERROR_COVEROPEN = 101,     ///< The cover is open.
    SDK_WAIT_ERROR_PAPERJAM = 102,      ///< The sheet is jammed.
    SDK_WAIT_ERROR_COMMUNICATION = 103, ///< The link is lost; it takes a new connection.
    SDK_WAIT_ERROR_PREMEASURE = 201,    ///< The capture or the recognition failed; see KQ5_ePremeasurementError.
    SDK_WAIT_ERROR_MEASURE = 202,       ///< The measurement failed; the patches that it counts keep their values.
    SDK_WAIT_ERROR_SENSOR = 203,        ///< The instrument reports a sensor error.
    SDK_WAIT_ERROR_CALCULATION = 204,   ///< Reserved: the SDK never enters it by itself.
    SDK_WAIT_ERROR_CHARTTOOLONG = 205,  ///< The sheet is longer than the longest scan.
    SDK_WAIT_ERROR_MEMORY = 206,        ///< Out of memory.
    SDK_WAIT_ERROR_FATAL = 301,         ///< The instrument reports a fatal error.
};

/// The state of the instrument's mechanism.
enum ZEZ_eMechaStatus : std::uint32_t {
    MECHA_STARTUP1 = 0,
    MECHA_STARTUP2 = 1,
    MECHA_WAIT = 2,
    MECHA_FEED_STANDBY = 3,
    MECHA_FEEDING = 4,
    MECHA_FEED_COMPLETION = 5, ///< A sheet is in and the mechanism is at rest.
    MECHA_CIS_CAPTURING = 6,
    MECHA_MEASURING = 7,
    MECHA_COORDINATE_MOVING = 8,
    MECHA_POSITION_MEASURING = 9,
    MECHA_EJECTING = 10,
    MECHA_HOMING = 11,
    MECHA_STARTUP_WITHCHART = 100, ///< Switched on with a sheet inside; counts as a jam.
    MECHA_JAM = 101,
    MECHA_STARTUP_COVEROPEN = 102,
    MECHA_COVEROPEN = 103,
    MECHA_FATAL_ERROR = 104,
};

/// How the patches of a captured sheet are found.
enum KQ5_eRecogMode : std::uint32_t {
    RECOG_AUTO = 0,       ///< From the scan; a definition, if given, masks the scan and checks the result.
    RECOG_DEFINITION = 1, ///< By aligning a picture of the defined chart with the scan.
    RECOG_COORDINATE = 2, ///< By laying the definition's coordinates on the paper, without looking at the print.
    RECOG_MATRIX = 3,     ///< As one grid of the given rows and columns.
};

/// The outcome of looking for a QR code on the sheet.
enum KQ5_eBarcodeResult : std::uint32_t {
    BARCODE_FOUND = 0,
    BARCODE_NOTFOUND = 1,
    BARCODE_DATA_ERROR = 2,
    BARCODE_ERROR_B = 3,
    BARCODE_ERROR_C = 4,
};

/// The first warning (W) or error (E) of a capture, pre-measurement or patch recognition.
enum KQ5_ePremeasurementError : std::uint32_t {
    PREMEASURE_OK = 0,
    PREMEASURE_W_DEFDATA_DENSITY_MISMATCH = 1, ///< The print's tones differ from the definition's.
    PREMEASURE_E_DEFDATA_SIZE_MISMATCH = 2,    ///< The print's size differs from the definition's.
    PREMEASURE_E_DEFDATA_OTHER_MISMATCH = 3,   ///< The definition does not fit the sheet.
    PREMEASURE_E_DEFDATA_TOO_MANY_AREAS = 4,
    PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES = 5,
    PREMEASURE_E_CHARTPAPER_TOO_LONG = 6,
    PREMEASURE_E_INVALID_INPUT_IMAGE = 7,
    PREMEASURE_E_IMGPROC = 8,
    PREMEASURE_E_FILE_WRITE_ERROR = 9,
    PREMEASURE_E_OUT_OF_MEMORY = 10,
    PREMEASURE_E_UNEXPECTED = 11,
};

/// How often each patch is measured: one of the five resolutions, optionally with MEASUREMENT_MODE_FLAG added.
enum KQ5_eMeasurementMode : std::uint32_t {
    MEASUREMENT_SAMPLES_AUTO = 0,    ///< As many samples as suit the patch's size, averaged.
    MEASUREMENT_NORMAL = 1,          ///< One sample, at the centre.
    MEASUREMENT_SAMPLES_2X2 = 2,     ///< Two samples each way, averaged.
    MEASUREMENT_SAMPLES_3X3 = 3,     ///< Three samples each way, averaged.
    MEASUREMENT_SAMPLES_4X4 = 4,     ///< Four samples each way, averaged.
    MEASUREMENT_RESOLUTION_MASK = 7, ///< The bits that hold the resolution.
    MEASUREMENT_MODE_FLAG = 8,       ///< The one further bit that a mode may carry.
};

/// Values of tKQ5_DeviceData::linkType.
enum KQ5_eLinkType : std::uint32_t {
    LINK_NETWORK = 0, ///< TCP.
    LINK_USB = 1,     ///< A USB virtual serial device.
};

/// Values of tKQ5_ChartCoordinate::mode.
enum KQ5_eChartMode : std::uint32_t {
    CHART_BY_AREAS = 0, ///< The areas define the chart; the clipping rectangles and the image are ignored.
    CHART_BY_IMAGE = 1, ///< A reference image and clipping rectangles are given.
};

/// Values of tKQ5_PatchColors::colorType.
enum KQ5_eColorType : std::uint32_t {
    COLOR_CMYK = 0,
    COLOR_RGB = 1,
};
