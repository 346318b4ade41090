#pragma once

#include <array>

namespace kq5 {

/// The sizes of QR symbols that hold alphanumeric text (ISO/IEC 18004).
class CQRCodeVersion {
public:
    static constexpr int kUnknownLevel = 1;
    static constexpr int kTooLong = 2;

    /// The side, in pixels and with the quiet zone, of the smallest symbol that holds more than `length` characters.
    /// `level` 0 to 3 is the error correction L, M, Q or H; a module is `magnification` pixels wide.
    static int GetImageSize(int* size, int length, unsigned level, unsigned magnification);

private:
    struct Version {
        int number;
        int modules;                 ///< Along a side.
        std::array<int, 4> capacity; ///< Characters, by level.
    };

    static const std::array<Version, 40> m_VerTable;
};

} // namespace kq5
