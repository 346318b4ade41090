#pragma once

#include "base/Bytes.h"
#include "sensorunit/ISensorCommand.h"

#include <optional>

namespace kq5 {

/// What the sensor-unit commands share: a request built at construction, and checked access to the reply payload.
class CSensorCommand : public ISensorCommand {
public:
    bool CreateData(CTransferData& transfer) override;
    bool ParseData(CTransferData& transfer) override;
    std::uint8_t GetResult() override { return Field<std::uint8_t>(0); }

protected:
    using Bytes = std::vector<std::uint8_t>;

    /// Replies of most commands begin with the result byte and three more; their data follows.
    static constexpr std::size_t kDataOffset = 4;
    /// The reply size of a command whose reply has no fixed size.
    static constexpr std::size_t kWholeReply = CTransferData::kMaxSize;

    /// Without a `request`, CreateData fails. Of the reply, at most `replySize` bytes are kept.
    CSensorCommand(std::uint8_t number, std::optional<Bytes> request, std::size_t replySize);

    /// A number in the reply. Where the reply lacks it: all bits set for a command that keeps the whole reply, else 0.
    template <class T>
    T Field(std::size_t offset) const
    {
        ByteReader reader(ReplyFrom(offset));
        const auto value = reader.Read<T>();
        return reader.Overrun() && m_replySize == kWholeReply ? static_cast<T>(-1) : value;
    }

    /// The reply from `offset` on; empty when it is shorter.
    std::span<const std::uint8_t> ReplyFrom(std::size_t offset) const;
    /// Copies what the reply holds from `offset` on, at most `size` bytes; false without a reply.
    bool Copy(void* destination, std::size_t offset, std::size_t size) const;
    /// Copies exactly `size` bytes from `offset` on, with zeros for those that the reply lacks.
    void CopyPadded(void* destination, std::size_t offset, std::size_t size) const;
    /// Forgets a reply that turned out to be unusable; returns false.
    bool RefuseReply();

private:
    std::uint8_t m_number;
    std::optional<Bytes> m_request;
    std::size_t m_replySize;
    Bytes m_reply;
};

} // namespace kq5
