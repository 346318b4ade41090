#include "command/MirroredCopy.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kq5 {

namespace {

/// Mirrors what is left after `done` bytes from each end, in words of eight and then byte by byte.
void MirrorRest(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, std::size_t done)
{
    constexpr std::size_t kStep = sizeof(std::uint64_t);
    for (; from.size() - done >= kStep; done += kStep) {
        std::uint64_t pixels;
        std::memcpy(&pixels, from.data() + from.size() - done - kStep, kStep);
        pixels = __builtin_bswap64(pixels);
        std::memcpy(to.data() + done, &pixels, kStep);
    }
    std::reverse_copy(from.begin(), from.end() - static_cast<std::ptrdiff_t>(done),
                      to.begin() + static_cast<std::ptrdiff_t>(done));
}

} // namespace

void CopyMirrored(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto ofThisMachine = __builtin_cpu_supports("avx2") ? mirrored::WithAvx2 : mirrored::InWords;
    ofThisMachine(from, to);
}

namespace mirrored {

void InWords(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    MirrorRest(from, to, 0);
}

[[gnu::target("avx2")]] void WithAvx2(std::span<const std::uint8_t> from, std::span<std::uint8_t> to)
{
    constexpr std::size_t kStep = sizeof(__m256i);
    // Reverses the bytes within each half; swapping the halves then reverses all 32.
    const __m256i reversedHalves = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, //
                                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    constexpr int kSwapHalves = 0x4E;
    std::size_t done = 0;
    for (; from.size() - done >= kStep; done += kStep) {
        __m256i pixels;
        std::memcpy(&pixels, from.data() + from.size() - done - kStep, kStep);
        pixels = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(pixels, reversedHalves), kSwapHalves);
        std::memcpy(to.data() + done, &pixels, kStep);
    }
    MirrorRest(from, to, done);
}

} // namespace mirrored
} // namespace kq5
