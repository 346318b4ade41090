/// \file
/// Records exchanged with the sensor unit, the instrument's spectral measuring head.
#pragma once

#include <cstddef>
#include <cstdint>

/// The sensor unit's state. The meaning of the individual values is the sensor unit's own.
struct tKQ5_SensorStatus {
    std::uint8_t controlStatus;      ///< State of the unit's control.
    std::uint8_t calcStatus;         ///< State of the unit's calculation.
    std::uint16_t sumNumber;         ///< Number of measurements summed so far.
    std::uint32_t fatalError;        ///< Fatal errors; 0 for none.
    std::uint32_t warning;           ///< Warnings; 0 for none.
    std::uint32_t calibrationResult; ///< Outcome of the last calibration.
};

/// The kind of position calibration that reads the measured values back.
inline constexpr std::uint8_t KQ5_POSITION_CALIB_READ = 2;

/// The most values that one position calibration delivers.
inline constexpr std::uint32_t KQ5_POSITION_CALIB_VALUE_MAX = 10000;

/// A position calibration request and the place for its values.
struct tKQ5_PositionCalib {
    std::uint8_t kind;        ///< What to do; only KQ5_POSITION_CALIB_READ gives values back.
    std::uint8_t reserved;    ///< Not used.
    std::uint16_t count;      ///< Out: the values stored in `buffer`; without a buffer, those that the unit holds.
    std::uint32_t bufferSize; ///< Size of `buffer` in bytes.
    std::uint32_t* buffer;    ///< Receives the values; null to ask for their number only.
};

/// A request for raw measurement data and the place for them.
struct tKQ5_MeasureRawData {
    std::uint8_t kind;        ///< Which data, in the sensor unit's numbering.
    std::uint32_t parameter;  ///< Passed to the sensor unit with the kind.
    std::uint32_t bufferSize; ///< Size of `buffer` in bytes; longer data are cut to it.
    std::uint8_t* buffer;     ///< Receives the data.
};

/// Size of a sensor-unit log in bytes.
inline constexpr std::uint32_t KQ5_SENSOR_LOG_SIZE = 8000;

/// A request for one of the sensor unit's logs and the place for it.
struct tKQ5_SensorLogData {
    std::uint8_t kind;        ///< Which log, in the sensor unit's numbering.
    std::uint32_t bufferSize; ///< Size of `buffer` in bytes; below KQ5_SENSOR_LOG_SIZE it receives nothing.
    std::uint8_t* buffer;     ///< Receives the log.
};

/// Size of the sensor unit's support data in bytes (4000 16-bit values).
inline constexpr std::uint32_t KQ5_SENSOR_SUPPORT_DATA_SIZE = 8000;

/// What identifies one sensor unit. A date is four BCD bytes: century, year of the century, month, day.
struct tKQ5_SensorUniqueData {
    std::uint8_t reserved1[8];              ///< The sensor unit's own.
    std::uint8_t firstMeasurementDate[4];   ///< 2000/01/01 until the unit is first used.
    std::uint8_t reserved2[16];             ///< The sensor unit's own.
    std::uint8_t factoryCalibrationDate[4]; ///< When the factory calibrated the unit.
    std::uint8_t reserved3[8];              ///< The sensor unit's own.
};

/// The sensor unit's factory data, kinds 0 to 10. Their contents are the sensor unit's own.
struct tZEZ_SensorFactoryData {
    std::uint8_t kind0[28];
    std::uint8_t kind1[8000];
    std::uint8_t kind2[8000];
    std::uint8_t kind3[8000];
    std::uint8_t kind4[8000];
    std::uint8_t kind5[8000];
    std::uint8_t kind6[2240];
    std::uint8_t kind7[2512]; ///< The only kind that the library reads and writes.
    std::uint8_t kind8[8000];
    std::uint8_t kind9[3436];
    std::uint8_t kind10[16];
};

static_assert(sizeof(tKQ5_SensorStatus) == 16 && offsetof(tKQ5_SensorStatus, fatalError) == 4);
static_assert(sizeof(tKQ5_PositionCalib) == 16 && offsetof(tKQ5_PositionCalib, buffer) == 8);
static_assert(sizeof(tKQ5_MeasureRawData) == 24 && offsetof(tKQ5_MeasureRawData, buffer) == 16);
static_assert(sizeof(tKQ5_SensorLogData) == 16 && offsetof(tKQ5_SensorLogData, buffer) == 8);
static_assert(sizeof(tKQ5_SensorUniqueData) == 40 && offsetof(tKQ5_SensorUniqueData, firstMeasurementDate) == 8 &&
              offsetof(tKQ5_SensorUniqueData, factoryCalibrationDate) == 28);
static_assert(sizeof(tZEZ_SensorFactoryData) == 56232 && offsetof(tZEZ_SensorFactoryData, kind7) == 42268);
