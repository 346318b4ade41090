#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kq5 {

/// A firmware image, cut into the blocks in which the instrument and its sensor unit receive it.
class ProgramImage {
public:
    enum Kind : std::uint8_t { kFirst = 0, kMiddle = 1, kLast = 2 };

    struct Block {
        Kind kind;
        std::span<const std::uint8_t> bytes;
    };

    ProgramImage(const std::uint8_t* image, std::size_t size, std::size_t blockSize)
        : m_image(image, size), m_blockSize(blockSize)
    {
    }

    /// The last block is never full: an image that fills its blocks ends with an empty one.
    unsigned BlockCount() const { return static_cast<unsigned>(m_image.size() / m_blockSize + 1); }

    Block GetBlock(unsigned index) const
    {
        const auto rest = m_image.subspan(index * m_blockSize);
        if (rest.size() < m_blockSize)
            return {kLast, rest};
        return {index == 0 ? kFirst : kMiddle, rest.first(m_blockSize)};
    }

private:
    std::span<const std::uint8_t> m_image;
    std::size_t m_blockSize;
};

} // namespace kq5
