#pragma once

/// The commands 0x00xx: identity, settings, jobs, panel, logs, memory and firmware. Also 0x0900.
/// Construct one, have the link execute it and, when that gave 0, call GetResult, which fills its record only on
/// success.

#include "command/CDeviceCommand.h"

#include <kq5/FactoryRecords.h>

namespace kq5 {

/// Device information; also the keep-alive.
class CBaseCommand_0x0000 : public CDeviceCommand {
public:
    struct ResultData {
        std::uint32_t result;
        tZEZ_InformationData information;
    };

    CBaseCommand_0x0000();
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Reads (mode 0) or writes the factory calibration data.
class CBaseCommand_0x0001 : public CDeviceCommand {
public:
    struct CommandData {
        std::uint32_t mode;
        tZEZ_FactoryCalibrationData data;
    };
    struct ResultData {
        std::uint32_t result;
        tZEZ_FactoryCalibrationData data; ///< zero after a write
    };

    explicit CBaseCommand_0x0001(const CommandData& command);
    /// Asks for room for the whole record in every mode.
    int CreateData(unsigned char* buffer, unsigned* length, unsigned capacity) override;
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Reads (mode 0) or writes the network setting.
class CBaseCommand_0x0002 : public CDeviceCommand {
public:
    struct CommandData {
        std::uint32_t mode;
        tZEZ_NetworkSetting setting;
    };
    struct ResultData {
        std::uint32_t result;
        tZEZ_NetworkSetting setting; ///< zero after a write
    };

    explicit CBaseCommand_0x0002(const CommandData& command);
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Announces the host application by an identifier, cut at 20 characters.
class CBaseCommand_0x0003 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0003(const char* applicationId);
};

/// Registers a job (identifier 0) or deletes one.
class CBaseCommand_0x0004 : public CDeviceCommand {
public:
    struct ResultData {
        std::uint32_t result;
        std::uint32_t jobID; ///< of a new job; 0 after a deletion
    };

    explicit CBaseCommand_0x0004(const tZEZ_JobData& job);
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Sets the panel's texts (request 0), or carries one chunk of a panel image.
class CBaseCommand_0x0005 : public CPlainCommand {
public:
    static constexpr std::size_t kChunkSize = 8000;
    static constexpr std::uint32_t kLastChunk = 28;
    static constexpr std::size_t kLastChunkSize = 1280;

    struct CommandData {
        std::uint32_t request;
        char msg1[26];
        char msg2[26];
        std::uint32_t chunk;
        std::uint8_t data[kChunkSize];
    };

    explicit CBaseCommand_0x0005(const CommandData& command);
};

/// Starts (mode 0) or finishes the measurement of the feed's speed rate.
class CBaseCommand_0x0006 : public CDeviceCommand {
public:
    struct ResultData {
        std::uint32_t result;
        std::uint32_t rate; ///< 0 for mode 0
    };

    explicit CBaseCommand_0x0006(std::uint32_t mode);
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Locks (1) or unlocks (0) the instrument.
class CBaseCommand_0x0007 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0007(std::uint32_t value);
};

/// Sets (mode 0) or deletes the date of the first start-up.
class CBaseCommand_0x0008 : public CPlainCommand {
public:
    struct CommandData {
        std::uint32_t mode;
        std::uint32_t date; ///< four BCD bytes in memory order
    };

    explicit CBaseCommand_0x0008(const CommandData& command);
};

/// Announces the host application like 0x0003, and claims priority.
class CBaseCommand_0x0009 : public CDeviceCommand {
public:
    explicit CBaseCommand_0x0009(const char* applicationId);
    /// A refusal is written into the record too.
    int GetResult(ResultData* record) const;

private:
    static constexpr std::uint32_t kRefused = 201;
};

/// Reads one of the base unit's logs.
class CBaseCommand_0x0010 : public CDeviceCommand {
public:
    struct ResultData {
        std::uint32_t result;
        tZEZ_LogData log;
    };

    explicit CBaseCommand_0x0010(std::uint32_t selector);
    int GetResult(ResultData* record) const { return ReadResult(record); }

private:
    int MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const override;
};

/// Reads or writes memory, as the record's kind says.
class CBaseCommand_0x0011 : public CDeviceCommand {
public:
    struct ResultData {
        std::uint32_t result;
        std::uint32_t address; ///< this and the rest are zero after a write
        std::uint32_t size;
        std::uint8_t data[sizeof(tZEZ_MemoryData::data)];
    };

    explicit CBaseCommand_0x0011(const tZEZ_MemoryData& memory);
    int GetResult(ResultData* record) const { return ReadResult(record); }

private:
    int MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const override;

    std::uint32_t m_kind;
};

/// Accesses an I/O port.
class CBaseCommand_0x0012 : public CDeviceCommand {
public:
    using CommandData = tKQ5_IOPortData;
    struct ResultData {
        std::uint32_t result;
        std::uint32_t first;
        std::uint32_t second; ///< only for modes 0 and 2
    };

    explicit CBaseCommand_0x0012(const CommandData& command);
    int GetResult(ResultData* record) const { return ReadResult(record); }
};

/// Starts a firmware update (mode 0) or a reboot (mode 1, without the value).
class CBaseCommand_0x0013 : public CPlainCommand {
public:
    struct CommandData {
        std::uint32_t mode;
        std::uint32_t value;
    };

    explicit CBaseCommand_0x0013(const CommandData& command);
};

/// Carries one block of a firmware image.
class CBaseCommand_0x0014 : public CPlainCommand {
public:
    struct CommandData {
        std::uint32_t kind; ///< 0 first block, 1 middle block, 2 last or only block
        std::uint8_t data[256];
    };

    explicit CBaseCommand_0x0014(const CommandData& command);
};

/// Sets the version under which the instrument's programs are known together.
class CBaseCommand_0x0015 : public CPlainCommand {
public:
    struct CommandData {
        std::uint32_t version; ///< four bytes in memory order
        std::uint32_t number;
    };

    explicit CBaseCommand_0x0015(const CommandData& command);
};

/// Initialises the file system.
class CBaseCommand_0x0016 : public CPlainCommand {
public:
    CBaseCommand_0x0016();
};

/// Initialises the record of measured sheets.
class CBaseCommand_0x0017 : public CPlainCommand {
public:
    CBaseCommand_0x0017();
};

/// A bare request that takes any reply. The receive thread routes none with this code, so waiting for one times out.
class CBaseCommand_0x0900 : public CDeviceCommand {
public:
    CBaseCommand_0x0900();
    int ParseData(const unsigned char*, unsigned) override { return 0; }
};

} // namespace kq5
