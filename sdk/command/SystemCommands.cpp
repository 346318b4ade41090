#include "command/SystemCommands.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace kq5 {

namespace {

constexpr std::size_t kWord = sizeof(std::uint32_t);
constexpr std::uint32_t kReadMode = 0;

using ApplicationId = std::array<char, 20>;

ApplicationId PaddedId(const char* text)
{
    ApplicationId id{};
    if (text)
        std::memcpy(id.data(), text, strnlen(text, id.size()));
    return id;
}

constexpr std::uint32_t kLastMemoryKind = 5;

bool ReadsMemory(std::uint32_t kind)
{
    return kind <= kLastMemoryKind && kind % 2 == 0;
}

bool WritesMemory(std::uint32_t kind)
{
    return kind <= kLastMemoryKind && kind % 2 == 1;
}

bool ReadsPort(std::uint32_t mode)
{
    return mode == 0 || mode == 2;
}

} // namespace

CBaseCommand_0x0000::CBaseCommand_0x0000()
    : CDeviceCommand({.code = 0x0000, .replySize = kReplyHeadSize + sizeof(tZEZ_InformationData)})
{
}

CBaseCommand_0x0001::CBaseCommand_0x0001(const CommandData& command)
    : CDeviceCommand({.code = 0x0001,
                      .replySize = kReplyHeadSize + (command.mode == kReadMode ? sizeof command.data : 0),
                      .results = {{101, 111}, 201, 202}},
                     command.mode)
{
    if (command.mode != kReadMode)
        Append(command.data);
}

int CBaseCommand_0x0001::CreateData(unsigned char* buffer, unsigned* length, unsigned capacity)
{
    if (capacity < kCodeSize + sizeof(CommandData))
        return Failure(GetRules().numbering.notCreated);
    return CDeviceCommand::CreateData(buffer, length, capacity);
}

CBaseCommand_0x0002::CBaseCommand_0x0002(const CommandData& command)
    : CDeviceCommand({.code = 0x0002,
                      .replySize = kReplyHeadSize + (command.mode == kReadMode ? sizeof command.setting : 0),
                      .results = {{101, 106}, 201, 301, 302}},
                     command.mode)
{
    if (command.mode != kReadMode)
        Append(command.setting);
}

CBaseCommand_0x0003::CBaseCommand_0x0003(const char* applicationId)
    : CPlainCommand({.code = 0x0003}, PaddedId(applicationId))
{
}

CBaseCommand_0x0004::CBaseCommand_0x0004(const tZEZ_JobData& job)
    : CDeviceCommand(
          {.code = 0x0004, .replySize = kReplyHeadSize + (job.jobID == 0 ? kWord : 0), .results = {101, 102, 201, 202}})
{
    if (job.jobID == 0)
        Append(job);
    else
        Append(job.jobID);
}

CBaseCommand_0x0005::CBaseCommand_0x0005(const CommandData& command)
    : CPlainCommand({.code = 0x0005, .results = {101, 102, 301}}, command.request, command.msg1, command.msg2)
{
    if (command.request == 0)
        return;
    Append(command.chunk);
    AppendBytes(command.data, command.chunk == kLastChunk ? kLastChunkSize : kChunkSize);
}

CBaseCommand_0x0006::CBaseCommand_0x0006(std::uint32_t mode)
    : CDeviceCommand({.code = 0x0006, .replySize = kReplyHeadSize + (mode == 0 ? 0 : kWord), .results = {101, 102}},
                     mode)
{
}

CBaseCommand_0x0007::CBaseCommand_0x0007(std::uint32_t value)
    : CPlainCommand({.code = 0x0007, .results = {101, 201}}, value)
{
}

CBaseCommand_0x0008::CBaseCommand_0x0008(const CommandData& command)
    : CPlainCommand({.code = 0x0008, .results = {101, 102, 201}}, command.mode)
{
    if (command.mode == 0)
        Append(command.date);
}

CBaseCommand_0x0009::CBaseCommand_0x0009(const char* applicationId)
    : CDeviceCommand({.code = 0x0009, .results = {kRefused}}, PaddedId(applicationId))
{
}

int CBaseCommand_0x0009::GetResult(ResultData* record) const
{
    if (DeviceResult() == kRefused)
        record->result = kRefused;
    return ReadResult(record);
}

CBaseCommand_0x0010::CBaseCommand_0x0010(std::uint32_t selector)
    : CDeviceCommand({.code = 0x0010,
                      .replySize = kReplyHeadSize + kWord,
                      .results = {101, 301},
                      .numbering = {.notParsed = 5, .unknownResult = 6}},
                     selector)
{
}

int CBaseCommand_0x0010::MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const
{
    constexpr std::uint32_t kLogTooLong = 4;
    if (DeviceResultOf(reply) != 0)
        return 0;
    const auto logSize = ByteReader(reply).Skip(kReplyHeadSize).Read<std::uint32_t>();
    size += logSize;
    return logSize > sizeof(tZEZ_LogData::data) ? Failure(kLogTooLong) : 0;
}

CBaseCommand_0x0011::CBaseCommand_0x0011(const tZEZ_MemoryData& memory)
    : CDeviceCommand({.code = 0x0011,
                      .replySize = kReplyHeadSize + (WritesMemory(memory.kind) ? 0 : 2 * kWord),
                      .results = {{101, 103}, 301}},
                     memory.kind, memory.address, memory.size),
      m_kind(memory.kind)
{
    if (!WritesMemory(m_kind))
        return;
    if (memory.size <= sizeof memory.data)
        AppendBytes(memory.data, memory.size);
    else
        Refuse();
}

int CBaseCommand_0x0011::MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const
{
    if (!ReadsMemory(m_kind) || DeviceResultOf(reply) != 0)
        return 0;
    const auto dataSize = ByteReader(reply).Skip(kCodeSize + offsetof(ResultData, size)).Read<std::uint32_t>();
    size += dataSize;
    return dataSize > sizeof(ResultData::data) ? Failure(GetRules().numbering.wrongLength) : 0;
}

CBaseCommand_0x0012::CBaseCommand_0x0012(const CommandData& command)
    : CDeviceCommand({.code = 0x0012,
                      .replySize = kReplyHeadSize + (ReadsPort(command.mode) ? 2 * kWord : kWord),
                      .results = {{101, 103}, 201, 301}},
                     command.mode, command.first)
{
    if (!ReadsPort(command.mode))
        Append(command.second);
}

CBaseCommand_0x0013::CBaseCommand_0x0013(const CommandData& command)
    : CPlainCommand({.code = 0x0013, .results = {101, 102, 201, {301, 303}}}, command.mode)
{
    constexpr std::uint32_t kReboot = 1;
    if (command.mode != kReboot)
        Append(command.value);
}

CBaseCommand_0x0014::CBaseCommand_0x0014(const CommandData& command)
    : CPlainCommand({.code = 0x0014, .results = {101, 301, 302}}, command)
{
}

CBaseCommand_0x0015::CBaseCommand_0x0015(const CommandData& command)
    : CPlainCommand({.code = 0x0015, .results = {101, 201, 301, 302}}, command)
{
}

CBaseCommand_0x0016::CBaseCommand_0x0016() : CPlainCommand({.code = 0x0016, .results = {201, 301, 302}}) {}

CBaseCommand_0x0017::CBaseCommand_0x0017() : CPlainCommand({.code = 0x0017, .results = {201, 301, 302}}) {}

CBaseCommand_0x0900::CBaseCommand_0x0900() : CDeviceCommand({.code = 0x0900}) {}

} // namespace kq5
