#include "sensorunit/SensorCommands.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kq5 {

namespace {

constexpr std::size_t kResultOnly = 1;
constexpr std::size_t kStatusSize = 16;

constexpr std::size_t kValuesOffset = 12;
constexpr unsigned kBasicSpectrumValues = 152;
constexpr unsigned kReflectionValues = 36;
constexpr unsigned kColourValues = 4;

constexpr std::array<unsigned, 11> kFactoryDataSizes{28, 8000, 8000, 8000, 8000, 8000, 2240, 2512, 8000, 3436, 16};

constexpr std::uint8_t kShortLogKind = 9;
constexpr std::size_t kShortLogReplySize = 408;
constexpr std::size_t kDateSize = 4;

/// A head of two parameters and two zeros, then a field of `fieldSize` bytes: the data, cut or zero-filled to fit.
std::vector<std::uint8_t> WithData(std::uint8_t first, std::uint8_t second, std::size_t fieldSize, const void* data,
                                   std::size_t size)
{
    const std::array<std::uint8_t, 4> head{first, second, 0, 0};
    std::vector<std::uint8_t> request(head.size() + fieldSize);
    ByteWriter(request).Write(head).WriteBytes(
        {static_cast<const std::byte*>(data), data ? std::min(size, fieldSize) : 0});
    return request;
}

} // namespace

CSensorCommand0x00::CSensorCommand0x00() : CSensorCommand(0x00, Bytes{}, kStatusSize) {}

CSensorCommand0x02::CSensorCommand0x02(std::uint8_t mode) : CSensorCommand(0x02, Bytes{mode}, kResultOnly) {}

CSensorCommand0x03::CSensorCommand0x03(std::uint8_t mode, std::uint16_t count)
    : CSensorCommand(0x03, Bytes{mode, 0, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)},
                     kResultOnly)
{
}

CSensorCommand0x04::CSensorCommand0x04(std::uint8_t mode) : CSensorCommand(0x04, Bytes{mode}, kWholeReply) {}

bool CSensorCommand0x04::GetMesurementData(void* values, unsigned capacity) const
{
    return capacity >= GetMeasurementNumber() * sizeof(std::uint32_t) && Copy(values, kDataOffset, capacity);
}

CSensorCommand0x05::CSensorCommand0x05(std::uint8_t kind, std::uint8_t second, std::uint8_t third, std::uint8_t fourth,
                                       std::uint8_t fifth)
    : CSensorCommand(0x05, kind == kBasicSpectrum ? Bytes{kind, second} : Bytes{kind, second, third, fourth, fifth},
                     kWholeReply),
      m_kind(kind)
{
}

bool CSensorCommand0x05::ParseData(CTransferData& transfer)
{
    if (!CSensorCommand::ParseData(transfer))
        return false;
    if (GetResult() != 0)
        return true;
    const unsigned values = m_kind == kBasicSpectrum        ? kBasicSpectrumValues
                            : m_kind == kReflectionSpectrum ? kReflectionValues
                                                            : kColourValues;
    if (m_kind > kLastColourKind || ReplyFrom(kValuesOffset).size() < values * sizeof(float))
        return RefuseReply();
    return true;
}

bool CSensorCommand0x05::GetValues(float* values, unsigned count, unsigned minimum) const
{
    return count >= minimum && Copy(values, kValuesOffset, count * sizeof(float));
}

bool CSensorCommand0x05::GetBasicSpectrumData(float* values, unsigned count) const
{
    return GetValues(values, count, kBasicSpectrumValues);
}

bool CSensorCommand0x05::GetSpectrumReflectionData(float* values, unsigned count) const
{
    return GetValues(values, count, kReflectionValues);
}

bool CSensorCommand0x05::GetColorData(float* values, unsigned count) const
{
    return GetValues(values, count, kColourValues);
}

CSensorCommand0x06::CSensorCommand0x06(std::uint8_t direction, std::uint8_t kind, const void* data, unsigned size)
    : CSensorCommand(0x06, Request(direction, kind, data, size), kWholeReply), m_direction(direction)
{
}

std::optional<CSensorCommand::Bytes> CSensorCommand0x06::Request(std::uint8_t direction, std::uint8_t kind,
                                                                 const void* data, unsigned size)
{
    if (direction == kRead)
        return Bytes{direction, kind};
    if (direction != kWrite)
        return Bytes{direction, kind, 0, 0};
    if (!data || size == 0 || size != GetIndividualDataSize(kind))
        return std::nullopt;
    return WithData(direction, kind, size, data, size);
}

unsigned CSensorCommand0x06::GetIndividualDataSize(std::uint8_t kind)
{
    return kind < kFactoryDataSizes.size() ? kFactoryDataSizes[kind] : 0;
}

bool CSensorCommand0x06::copyIndividualData(std::uint8_t kind, const void* source, void* destination)
{
    const unsigned size = GetIndividualDataSize(kind);
    if (size == 0)
        return false;
    std::memcpy(destination, source, size);
    return true;
}

bool CSensorCommand0x06::ParseData(CTransferData& transfer)
{
    if (!CSensorCommand::ParseData(transfer))
        return false;
    if (m_direction == kRead && GetResult() == 0 && GetIndividualDataSize(GetDataKind()) == 0)
        return RefuseReply();
    return true;
}

CSensorCommand0x08::CSensorCommand0x08(std::uint8_t direction, const void* data)
    : CSensorCommand(0x08, Request(direction, data), kDataOffset + kDataSize)
{
}

std::optional<CSensorCommand::Bytes> CSensorCommand0x08::Request(std::uint8_t direction, const void* data)
{
    if (direction != kWrite)
        return Bytes{direction};
    if (!data)
        return std::nullopt;
    return WithData(direction, 0, kDataSize, data, kDataSize);
}

void CSensorCommand0x08::GetSupportRecordData(void* data, unsigned words) const
{
    CopyPadded(data, kDataOffset, std::min<std::size_t>(words * sizeof(std::uint16_t), kDataSize));
}

CSensorCommand0x0C::CSensorCommand0x0C(std::uint8_t kind, std::uint32_t value)
    : CSensorCommand(0x0C, WithData(kind, 0, sizeof value, &value, sizeof value), kWholeReply)
{
}

CSensorCommand0x10::CSensorCommand0x10(std::uint8_t kind)
    : CSensorCommand(0x10, Bytes{kind}, kind == kShortLogKind ? kShortLogReplySize : kDataOffset + kLogSize)
{
}

bool CSensorCommand0x10::GetLogData(void* data, unsigned capacity) const
{
    if (capacity < kLogSize)
        return false;
    CopyPadded(data, kDataOffset, kLogSize);
    return true;
}

CSensorCommand0x12::CSensorCommand0x12(std::uint8_t mode, const std::uint8_t* date)
    : CSensorCommand(0x12, WithData(mode, 0, kDateSize, date, kDateSize), kResultOnly)
{
}

CSensorCommand0x13::CSensorCommand0x13(std::uint8_t kind, const std::uint8_t* data, unsigned size)
    : CSensorCommand(0x13, WithData(kind, 0, kBlockSize, data, size), kResultOnly)
{
}

CSensorCommand0x16::CSensorCommand0x16() : CSensorCommand(0x16, Bytes{}, kDataSize) {}

void CSensorCommand0x16::GetSensorUnitUniqueData(void* data, unsigned size) const
{
    CopyPadded(data, 0, std::min(size, kDataSize));
}

} // namespace kq5
