/// \file
/// The device-side records of the factory interface: what the instrument's commands carry and the data store keeps.
///
/// Their layouts are a binary interface: little-endian, natural alignment, 8-byte pointers.
#pragma once

#include <kq5/Records.h>

#include <cstddef>
#include <cstdint>

/// What the instrument says about itself.
struct tZEZ_InformationData {
    std::uint8_t firmwareVersion[4]; ///< BCD: major, minor, build hundreds, build units.
    std::uint32_t words[7];          ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_InformationData) == 32);

/// What the factory wrote into the instrument.
struct tZEZ_FactoryCalibrationData {
    char productCode[4];          ///< Text.
    std::uint32_t word;           ///< Defined by the instrument.
    std::uint8_t serialNumber[4]; ///< Shown in hexadecimal; the first byte tells which way round the CIS is fitted.
    std::uint8_t macAddress[6];   ///< Of the network interface.
    std::uint8_t data[7322];      ///< Calibration values, defined by the instrument.
};
static_assert(sizeof(tZEZ_FactoryCalibrationData) == 7340 && offsetof(tZEZ_FactoryCalibrationData, macAddress) == 12);

/// The network setting as the instrument stores it.
struct tZEZ_NetworkSetting {
    std::uint8_t setting[32]; ///< The bytes of a tKQ5_NetworkData.
    std::uint32_t checkSum;   ///< Bitwise complement of the sum of those bytes.
};
static_assert(sizeof(tZEZ_NetworkSetting) == 36);

/// The instrument's job list, as it last announced it.
struct tZEZ_JobListData {
    std::uint32_t count;         ///< Valid entries, at most JOB_MAX.
    std::uint32_t currentJob;    ///< Number of the current entry, from 1; 0 for none.
    tKQ5_JobEntry jobs[JOB_MAX]; ///< With the instrument's own job states: 0, 1 or 2.
};
static_assert(sizeof(tZEZ_JobListData) == 4808);

/// The instrument's status, as it last announced it.
struct tZEZ_StatusData {
    std::uint32_t Level;   ///< 1 when this host may run a job.
    std::uint32_t jobID;   ///< The current job.
    std::uint32_t connect; ///< The instrument's connection word.
    std::uint32_t stop;    ///< The instrument's stop word.
    std::uint32_t mecha;   ///< A ZEZ_eMechaStatus.
    std::uint32_t paper;   ///< Feeder state: 2 and 3 with a sheet, 0 and 1 without.
    std::uint32_t fatal;   ///< Bit mask of fatal errors.
    std::uint32_t warning; ///< Bit mask of warnings.
};
static_assert(sizeof(tZEZ_StatusData) == 32);

/// One log of the base unit.
struct tZEZ_LogData {
    std::uint32_t size;      ///< Valid bytes.
    std::uint8_t data[8000]; ///< Zero beyond `size`.
};
static_assert(sizeof(tZEZ_LogData) == 8004);

/// A read or write of the instrument's memory.
struct tZEZ_MemoryData {
    std::uint32_t kind;      ///< Which memory: 0, 2 and 4 read; 1, 3 and 5 write.
    std::uint32_t address;   ///< Of the first byte.
    std::uint32_t size;      ///< Bytes to read or write, at most those of `data`.
    std::uint8_t data[8172]; ///< The bytes.
};
static_assert(sizeof(tZEZ_MemoryData) == 8184);

/// An access to one of the instrument's I/O ports.
struct tKQ5_IOPortData {
    std::uint32_t mode;   ///< 0 and 2 send `first` and get both words back; other modes send both and get `first` back.
    std::uint32_t first;  ///< Defined by the instrument.
    std::uint32_t second; ///< Defined by the instrument.
};
static_assert(sizeof(tKQ5_IOPortData) == 12);

/// A move of the measuring head to a position in scan pixels.
struct tZEZ_PixelCoordinateData {
    std::uint32_t words[6]; ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_PixelCoordinateData) == 24);

/// A move of the mechanism by motor pulses.
struct tZEZ_PulseCoordinateData {
    std::uint32_t words[5]; ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_PulseCoordinateData) == 20);

/// A query of the mechanism's position, and its answer.
struct tZEZ_CoordinateData {
    std::uint32_t request; ///< What is asked for.
    float values[3];       ///< Defined by the instrument.
    std::int32_t word;     ///< Defined by the instrument.
    std::int32_t line;     ///< CIS line: before a capture the end of the scan (exclusive), after it the first line.
};
static_assert(sizeof(tZEZ_CoordinateData) == 24);

/// A request to capture CIS lines.
struct tZEZ_CaptureControlData {
    std::uint32_t kind;      ///< 1 the whole sheet, 0 the range of lines below.
    std::uint32_t parameter; ///< 120 in every capture of the SDK.
    std::uint32_t firstLine; ///< Of the range.
    std::uint32_t lastLine;  ///< Of the range, inclusive.
};
static_assert(sizeof(tZEZ_CaptureControlData) == 16);

/// A request to measure a run of points.
struct tKQ5_LineMeasurementData {
    /// One point.
    struct PatchData {
        float x;                ///< Scan pixels.
        float y;                ///< CIS lines.
        std::uint32_t words[2]; ///< Defined by the instrument; 0 in the SDK's own requests.
    };

    std::uint32_t request;     ///< 3 stops the running measurement; every other kind measures.
    std::uint32_t parameter1;  ///< 130 in the SDK's own requests.
    std::uint32_t parameter2;  ///< 150 in the SDK's own requests.
    std::uint32_t calibration; ///< Not 0: calibrate before the first point.
    std::uint32_t parameter3;  ///< 0 in the SDK's own requests.
    std::uint32_t parameter4;  ///< 65 in the SDK's own requests.
    std::uint32_t more;        ///< 1 while further requests follow for this sheet.
    std::uint32_t count;       ///< Number of points.
    PatchData* points;         ///< The caller's array; the SDK may change `x`.
};
static_assert(sizeof(tKQ5_LineMeasurementData::PatchData) == 16);
static_assert(sizeof(tKQ5_LineMeasurementData) == 40 && offsetof(tKQ5_LineMeasurementData, points) == 32);

/// A request to scan for the measuring head's position.
struct tZEZ_PositionCalibrationData {
    std::uint32_t words[6]; ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_PositionCalibrationData) == 24);

/// The white reference of the CIS.
struct tZEZ_WhiteReferenceData {
    std::uint32_t result;    ///< The instrument's result word, 0.
    std::uint8_t data[7276]; ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_WhiteReferenceData) == 7280);

/// What the instrument knows about dirt on its optics.
struct tZEZ_DirtData {
    std::uint32_t words[4]; ///< Defined by the instrument.
};
static_assert(sizeof(tZEZ_DirtData) == 16);

/// One CIS line.
struct tZEZ_ImageData {
    std::uint8_t pixels[KQ5_SCAN_WIDTH]; ///< 8-bit grey at 300 dpi.
};
static_assert(sizeof(tZEZ_ImageData) == 3638);

/// Where every patch of a recognised sheet lies, and in which order the patches are measured.
/// The entries of an area follow those of the areas before it, row by row. At 392 KB, keep it off thread stacks.
struct tZEZ_PatchPositionData {
    /// Names one patch of a sheet. All three count from 0.
    struct PatchKey {
        std::uint16_t area;
        std::uint16_t row;
        std::uint16_t column;

        friend constexpr bool operator==(const PatchKey& a, const PatchKey& b)
        {
            return a.area == b.area && a.row == b.row && a.column == b.column;
        }
    };

    /// One patch; in the corrected measuring sequence, one sample of a patch.
    struct PatchPosition {
        /// Set in `localFlags` once all samples of the patch are corrected.
        static constexpr std::uint16_t kCorrected = 0x80;

        float x;                      ///< Centre, scan pixels.
        float y;                      ///< Centre, scan pixels.
        PatchKey key;                 ///< Which patch.
        std::uint16_t wholeFlags;     ///< WF: the patch's flag word from the whole scan.
        std::uint16_t localFlags;     ///< LF: the flag word of its last corrected sample, with kCorrected.
        std::uint8_t positionSamples; ///< #SP: samples corrected so far; in the sequence, the sample's number.
        std::uint8_t dataSamples;     ///< #SD: samples measured so far.
        std::uint16_t order;          ///< Ord: `correctedCount` when the patch was completed; its data has this index.
        std::uint8_t reserved[2];     ///< 0.
    };

    /// One chart area.
    struct AreaData {
        std::uint32_t rowCount;       ///< Of the grid.
        std::uint32_t columnCount;    ///< Of the grid.
        std::uint32_t patchCount;     ///< Entries in `patches`; fewer than rows x columns when the grid has holes.
        std::int32_t left;            ///< 0.01 mm from the paper's left edge.
        std::int32_t top;             ///< 0.01 mm from the paper's top edge.
        std::uint32_t patchWidth;     ///< 0.01 mm.
        std::uint32_t patchHeight;    ///< 0.01 mm.
        std::uint32_t intervalX;      ///< Patch pitch, 0.01 mm.
        std::uint32_t intervalY;      ///< Patch pitch, 0.01 mm.
        std::uint8_t samplesPerPatch; ///< SamplesX x samplesY.
        std::uint8_t samplesX;        ///< Samples across one patch.
        std::uint8_t samplesY;        ///< Samples down one patch.
        std::uint8_t reserved;        ///< 0.
    };

    std::uint32_t patchCount;          ///< Valid entries in `patches`.
    std::uint32_t areaCount;           ///< Valid entries in `areas`.
    std::uint32_t sheetWidth;          ///< 0.01 mm.
    std::uint32_t sheetHeight;         ///< 0.01 mm.
    PatchPosition patches[PATCH_MAX];  ///< By area, row, column.
    AreaData areas[AREA_MAX];          ///< In the order of `patches`.
    std::uint32_t offset;              ///< The CIS line at which the scan begins.
    std::uint32_t wholeSequenceCount;  ///< Valid entries in `sequence`.
    std::uint32_t correctedCount;      ///< Patches whose samples are all corrected.
    std::uint16_t sequence[PATCH_MAX]; ///< Indices into `patches`, in measuring order.
};
static_assert(sizeof(tZEZ_PatchPositionData::PatchKey) == 6);
static_assert(sizeof(tZEZ_PatchPositionData::PatchPosition) == 24 &&
              offsetof(tZEZ_PatchPositionData::PatchPosition, order) == 20);
static_assert(sizeof(tZEZ_PatchPositionData::AreaData) == 40 &&
              offsetof(tZEZ_PatchPositionData::AreaData, samplesPerPatch) == 36);
static_assert(offsetof(tZEZ_PatchPositionData, areas) == 360016 && offsetof(tZEZ_PatchPositionData, offset) == 362016);
static_assert(offsetof(tZEZ_PatchPositionData, sequence) == 362028 && sizeof(tZEZ_PatchPositionData) == 392028);

/// The measurement of one patch.
struct tZEZ_MeasureData {
    /// What the instrument sends for one point.
    struct Data {
        std::uint8_t head[8];  ///< Defined by the instrument.
        float factors[4 * 38]; ///< Four blocks of 38 values, as in tKQ5_PreRadianceFactor.
    };

    tZEZ_PatchPositionData::PatchKey key; ///< The recognised patch.
    Data data;                            ///< The mean of its samples.
};
static_assert(sizeof(tZEZ_MeasureData::Data) == 616 && sizeof(tZEZ_MeasureData) == 624);
