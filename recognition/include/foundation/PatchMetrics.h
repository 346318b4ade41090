#pragma once

#include <cstdint>

/// The typical patch and gap of a chart in millimetres, each with the number of edge distances averaged for it.
/// For a vAro chart the patch size ends up as the line pitch in pixels.
struct PatchMetrics {
    double patchWidth = 0;
    double patchHeight = 0;
    std::uint16_t numCols = 0;
    std::uint16_t numRows = 0;
    double gapWidth = 0;
    double gapHeight = 0;
    std::uint16_t numHGaps = 0; ///< Gaps between columns.
    std::uint16_t numVGaps = 0; ///< Gaps between rows.

    /// Writes the record to the algorithm log, with a heading and without.
    void Dump() const;
    void DumpValues() const;
};

/// Sets every field to 0.
void InitializePatchMetrics(PatchMetrics& metrics);
