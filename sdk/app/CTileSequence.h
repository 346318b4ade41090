#pragma once

#include <kq5/Colour.h>

namespace kq5 {

class CVelmarchCore;

/// The factory's measurement of the seven reference tiles inside the instrument. It expects that no job runs.
class CTileSequence {
public:
    explicit CTileSequence(CVelmarchCore* core) : m_pCore(core) {}

    /// Finds the tiles, calibrates the sensor and gives each tile's averaged data. `count` must be at least 7.
    int Measurement(tKQ5_PreRadianceFactor* results, unsigned count);

private:
    CVelmarchCore* m_pCore;
};

} // namespace kq5
