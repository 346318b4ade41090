#pragma once

/// The commands of the sensor unit. The getters are meant for after ParseData; no destination needs to be aligned.

#include "sensorunit/CSensorCommand.h"

namespace kq5 {

/// Status. The reply has no result byte.
class CSensorCommand0x00 : public CSensorCommand {
public:
    CSensorCommand0x00();

    std::uint8_t GetResult() override { return 0; }
    std::uint8_t GetControlStatus() const { return Field<std::uint8_t>(0); }
    std::uint8_t GetCalcStatus() const { return Field<std::uint8_t>(1); }
    std::uint16_t GetMeasurementDataSumNumber() const { return Field<std::uint16_t>(2); }
    std::uint32_t GetFatalError() const { return Field<std::uint32_t>(4); }
    std::uint32_t GetWarning() const { return Field<std::uint32_t>(8); }
    std::uint32_t GetCalibrationResult() const { return Field<std::uint32_t>(12); }
};

/// Calibration.
class CSensorCommand0x02 : public CSensorCommand {
public:
    explicit CSensorCommand0x02(std::uint8_t mode);
};

/// Starts measuring.
class CSensorCommand0x03 : public CSensorCommand {
public:
    CSensorCommand0x03(std::uint8_t mode, std::uint16_t count);
};

/// Position calibration, and the blocks of its values.
class CSensorCommand0x04 : public CSensorCommand {
public:
    explicit CSensorCommand0x04(std::uint8_t mode);

    std::uint16_t GetMeasurementNumber() const { return Field<std::uint16_t>(2); }
    /// Copies the 32-bit values of this reply; false when `capacity` bytes cannot hold GetMeasurementNumber() values.
    bool GetMesurementData(void* values, unsigned capacity) const;
    /// The bytes of the values that this reply really holds.
    std::span<const std::uint8_t> GetValueBytes() const { return ReplyFrom(kDataOffset); }
};

/// Measurement data: one of two spectra or, for the kinds after them, colour values.
class CSensorCommand0x05 : public CSensorCommand {
public:
    static constexpr std::uint8_t kBasicSpectrum = 0;
    static constexpr std::uint8_t kReflectionSpectrum = 1;
    static constexpr std::uint8_t kLastColourKind = 14;

    /// The basic spectrum's request has only `second` of the parameters.
    CSensorCommand0x05(std::uint8_t kind, std::uint8_t second, std::uint8_t third = 0, std::uint8_t fourth = 0,
                       std::uint8_t fifth = 0);

    /// Refuses a reply that reports success without all values of the kind.
    bool ParseData(CTransferData& transfer) override;
    std::uint16_t GetSumNumber() const { return Field<std::uint16_t>(4); }
    std::uint16_t GetDataCount() const { return Field<std::uint16_t>(6); }
    std::uint32_t GetMeasurementResult() const { return Field<std::uint32_t>(8); }
    /// These copy at most `count` values; false without a reply, or with room for fewer than 152, 36 and 4.
    bool GetBasicSpectrumData(float* values, unsigned count) const;
    bool GetSpectrumReflectionData(float* values, unsigned count) const;
    bool GetColorData(float* values, unsigned count) const;

private:
    bool GetValues(float* values, unsigned count, unsigned minimum) const;

    std::uint8_t m_kind;
};

/// Reads or writes one of the eleven kinds of factory data.
class CSensorCommand0x06 : public CSensorCommand {
public:
    static constexpr std::uint8_t kRead = 0;
    static constexpr std::uint8_t kWrite = 1;

    /// A write needs exactly the kind's size of data.
    CSensorCommand0x06(std::uint8_t direction, std::uint8_t kind, const void* data = nullptr, unsigned size = 0);

    /// The size of a kind in bytes; 0 for an unknown kind.
    static unsigned GetIndividualDataSize(std::uint8_t kind);
    /// Copies as many bytes as the kind has; false for an unknown kind.
    static bool copyIndividualData(std::uint8_t kind, const void* source, void* destination);

    /// Refuses a successful read of an unknown kind.
    bool ParseData(CTransferData& transfer) override;
    std::uint8_t GetDataKind() const { return Field<std::uint8_t>(1); }
    /// Copies the data that was read, at most `size` bytes; false without a reply.
    bool GetIndividualData(void* data, unsigned size) const { return Copy(data, kDataOffset, size); }

private:
    static std::optional<Bytes> Request(std::uint8_t direction, std::uint8_t kind, const void* data, unsigned size);

    std::uint8_t m_direction;
};

/// Reads, writes or deletes the support data.
class CSensorCommand0x08 : public CSensorCommand {
public:
    static constexpr std::uint8_t kRead = 0;
    static constexpr std::uint8_t kWrite = 1;
    static constexpr std::uint8_t kDelete = 2;
    static constexpr unsigned kDataSize = 8000;

    /// A write needs kDataSize bytes of data.
    explicit CSensorCommand0x08(std::uint8_t direction, const void* data = nullptr);

    /// Copies `words` 16-bit values, at most kDataSize bytes; those that the reply lacks are zero.
    void GetSupportRecordData(void* data, unsigned words) const;

private:
    static std::optional<Bytes> Request(std::uint8_t direction, const void* data);
};

/// Raw measurement data.
class CSensorCommand0x0C : public CSensorCommand {
public:
    CSensorCommand0x0C(std::uint8_t kind, std::uint32_t value);

    /// Copies the raw data, at most `size` bytes; false without a reply.
    bool GetMeasurementData(void* data, unsigned size) const { return Copy(data, kDataOffset, size); }
};

/// One of the sensor unit's logs.
class CSensorCommand0x10 : public CSensorCommand {
public:
    static constexpr unsigned kLogSize = 8000;

    explicit CSensorCommand0x10(std::uint8_t kind);

    /// Copies kLogSize bytes, zero beyond what came; false, copying nothing, when `capacity` is less.
    bool GetLogData(void* data, unsigned capacity) const;
};

/// Sets (mode 0, with four BCD bytes) or deletes (mode 1) the day of the first measurement.
class CSensorCommand0x12 : public CSensorCommand {
public:
    explicit CSensorCommand0x12(std::uint8_t mode, const std::uint8_t* date = nullptr);
};

/// One block of a software update: kind 0 the first, 1 a middle one, 2 the last or only one.
class CSensorCommand0x13 : public CSensorCommand {
public:
    static constexpr unsigned kBlockSize = 512;

    /// The data is cut or zero-filled to kBlockSize bytes.
    CSensorCommand0x13(std::uint8_t kind, const std::uint8_t* data, unsigned size);
};

/// The unit's unique data. The reply has no result byte.
class CSensorCommand0x16 : public CSensorCommand {
public:
    static constexpr unsigned kDataSize = 40;

    CSensorCommand0x16();

    std::uint8_t GetResult() override { return 0; }
    /// Copies `size` bytes, at most kDataSize; those that the reply lacks are zero.
    void GetSensorUnitUniqueData(void* data, unsigned size) const;
};

} // namespace kq5
