#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kq5 {

/// The payload of one sensor-unit request or reply, with its code: a request's command number, or a reply's result
/// byte.
class CTransferData {
public:
    static constexpr unsigned kMaxSize = 65540;
    static constexpr std::uint32_t kNoCode = 255;

    /// Empties the transfer.
    void Flash();
    /// Replaces the payload; false when `size` exceeds kMaxSize.
    bool SetData(const void* bytes, unsigned size);
    /// Copies out at most `size` bytes of the payload; false when `size` exceeds kMaxSize.
    bool GetData(void* bytes, unsigned size) const;
    unsigned GetDataSize() const { return static_cast<unsigned>(m_data.size()); }
    std::span<const std::uint8_t> GetBytes() const { return m_data; }

    void SetCode(std::uint32_t code) { m_code = code; }
    std::uint32_t GetCode() const { return m_code; }

private:
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_code = kNoCode;
};

} // namespace kq5
