#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kq5 {

static_assert(std::endian::native == std::endian::little, "fields are copied to and from a little-endian wire");

/// What can cross the wire by a plain copy: numbers, and arrays and records of them.
template <typename T>
concept WireValue = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;

/// Reads consecutive fields from a message. Bytes beyond its end read as 0 and mark the reader as overrun.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_rest(bytes) {}

    /// The next `count` bytes, or as many of them as there are.
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        m_overrun = m_overrun || count > m_rest.size();
        const auto taken = m_rest.first(std::min(count, m_rest.size()));
        m_rest = m_rest.subspan(taken.size());
        return taken;
    }

    ByteReader& Skip(std::size_t count)
    {
        Take(count);
        return *this;
    }

    template <WireValue T>
    void ReadInto(T& value)
    {
        const auto target = std::as_writable_bytes(std::span(&value, 1));
        const auto end = std::ranges::copy(std::as_bytes(Take(target.size())), target.begin()).out;
        std::fill(end, target.end(), std::byte{});
    }

    template <WireValue T>
    T Read()
    {
        T value;
        ReadInto(value);
        return value;
    }

    std::size_t Remaining() const { return m_rest.size(); }
    bool Overrun() const { return m_overrun; }

private:
    std::span<const std::uint8_t> m_rest;
    bool m_overrun = false;
};

/// Writes consecutive fields into a buffer. A field that does not fit, and every later one, is dropped and marks the
/// writer as overrun.
class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> buffer) : m_buffer(buffer) {}

    ByteWriter& WriteBytes(std::span<const std::byte> bytes)
    {
        m_overrun = m_overrun || bytes.size() > m_buffer.size() - m_size;
        if (!m_overrun && !bytes.empty()) {
            std::memcpy(m_buffer.data() + m_size, bytes.data(), bytes.size());
            m_size += bytes.size();
        }
        return *this;
    }

    template <WireValue T>
    ByteWriter& Write(const T& value)
    {
        return WriteBytes(std::as_bytes(std::span(&value, 1)));
    }

    /// The number of bytes written.
    std::size_t Size() const { return m_size; }
    bool Overrun() const { return m_overrun; }

private:
    std::span<std::uint8_t> m_buffer;
    std::size_t m_size = 0;
    bool m_overrun = false;
};

} // namespace kq5
