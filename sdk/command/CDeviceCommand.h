#pragma once

#include "base/Bytes.h"
#include "command/CommandResult.h"
#include "command/IBaseCommand.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kq5 {

/// A request that the instrument answers with the same code, a result word and a payload.
/// A command states its Rules and writes its payload; checking the reply and numbering the failures is done here.
class CDeviceCommand : public IBaseCommand {
public:
    /// The result record of the commands whose reply has no payload.
    struct ResultData {
        std::uint32_t result;
    };

    int CreateData(unsigned char* buffer, unsigned* length, unsigned capacity) override;
    int ParseData(const unsigned char* reply, unsigned length) override;

protected:
    static constexpr std::size_t kCodeSize = 4;
    static constexpr std::size_t kReplyHeadSize = 8;

    /// One device result, or a run of them.
    struct Results {
        constexpr Results(std::uint32_t only) : first(only), last(only) {}
        constexpr Results(std::uint32_t from, std::uint32_t to) : first(from), last(to) {}

        std::uint32_t first;
        std::uint32_t last;
    };

    struct Rules {
        std::uint32_t code;
        std::size_t replySize = kReplyHeadSize; ///< with the code and the result word; further bytes are ignored...
        bool exactReply = false;                ///< ...or refused
        std::vector<Results> results = {};      ///< the refusals that are reported under their own number
        Numbering numbering = {};
    };

    /// The request is the code followed by `fields`.
    template <class... Fields>
    explicit CDeviceCommand(Rules rules, const Fields&... fields) : m_rules(std::move(rules))
    {
        Append(m_rules.code);
        (Append(fields), ...);
    }

    /// Adds a number, or a record without pointers or padding, to the request.
    template <WireValue Field>
    void Append(const Field& field)
    {
        AppendBytes(&field, sizeof field);
    }
    void AppendBytes(const void* bytes, std::size_t size);
    /// Makes CreateData fail, for parameters that no request can carry.
    void Refuse() { m_request.clear(); }

    /// For replies of variable length: raises `size` to the bytes that this one must have, or refuses it with a code.
    virtual int MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const;

    int Failure(std::uint32_t number) const { return CommandResult(m_rules.code, number); }
    const Rules& GetRules() const { return m_rules; }
    bool IsParsed() const { return !m_reply.empty(); }
    /// The result word of the accepted reply; 0 without one.
    std::uint32_t DeviceResult() const { return DeviceResultOf(m_reply); }
    static std::uint32_t DeviceResultOf(std::span<const unsigned char> reply);
    /// 0 when a reply was accepted and reports success, else the result code.
    int CheckResult() const;

    /// On success fills `record` from the reply, by default from its result word on; what the reply lacks is zero.
    template <class Record>
    int ReadResult(Record* record, std::size_t offset = kCodeSize) const
    {
        if (const int result = CheckResult())
            return result;
        ByteReader(m_reply).Skip(offset).ReadInto(*record);
        return 0;
    }

private:
    Rules m_rules;
    std::vector<unsigned char> m_request;
    std::vector<unsigned char> m_reply;
};

/// A command whose reply is only its result word.
class CPlainCommand : public CDeviceCommand {
public:
    int GetResult(ResultData* record) const { return ReadResult(record); }

protected:
    using CDeviceCommand::CDeviceCommand;
};

} // namespace kq5
