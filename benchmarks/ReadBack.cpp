/*
 * Times reading every patch of the largest chart back as L*a*b* through the application layer. The
 * store is first filled by hand with positions, keys and measured data, so no instrument is
 * needed. The same loop then runs with two ways of naming a patch: by row and column, or by its
 * running index.
 */
#include "Unit.h"
#include "app/CVelmarchApp.h"
#include "instrument/Spectrum.h"

#include <algorithm>

namespace {

constexpr int kRows = 250;
constexpr int kColumns = 60;
constexpr double kTargetUnits = 10;

/// Leaves the store as the measurement of the largest chart does, with a key table for every patch.
void MeasureLargestChart(kq5::CBuffer& store)
{
    tZEZ_PatchPositionData& record = store.GetPatchPositionData();
    record.areaCount = 1;
    record.patchCount = kRows * kColumns;
    record.areas[0] = {kRows, kColumns, kRows * kColumns, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};

    kq5::PatchPosConvert keys;
    // Row by row: patch 125 has row 125 / 60 = 2 and column 125 % 60 = 5. Sequence and data are
    // appended in the same pass, so both follow this order.
    for (int i = 0; i < kRows * kColumns; ++i) {
        auto& patch = record.patches[i];
        patch.key = {0, static_cast<std::uint16_t>(i / kColumns), static_cast<std::uint16_t>(i % kColumns)};
        keys.emplace_back(patch.key, patch.key);
        store.AppendPatchSequence(patch);

        tZEZ_MeasureData::Data data{};
        // Both channels stay within a byte: the row is at most 249, and 4 * 59 = 236.
        const cv::Vec3b colour(static_cast<uchar>(patch.key.row), static_cast<uchar>(4 * patch.key.column), 128);
        std::ranges::copy(sim::FactorsOf(colour), data.factors);
        store.AddDataBuffer(&data);
    }
    store.WritePatchPosConvert(&keys);
}

void ReadBackAsLab(benchmark::State& state, tKQ5_PatchPosition (*positionOf)(int patch))
{
    kq5::CVelmarchCore core;
    kq5::CVelmarchApp app(&core);
    MeasureLargestChart(core.GetBuffer());

    const auto readAll = [&] {
        for (int patch = 0; patch < kRows * kColumns; ++patch) {
            tKQ5_PatchPosition position{};
            float lab[3];
            // Leaves only this pass over the patches; the error marks the whole benchmark.
            if (app.GetData(&position, lab, 3, positionOf(patch)) != 0)
                return state.SkipWithError("a patch could not be read");
            benchmark::DoNotOptimize(lab);
        }
    };
    bench::MeasureInUnits(state, readAll, kTargetUnits);
}

tKQ5_PatchPosition ByKey(int patch)
{
    return {0, patch / kColumns, patch % kColumns};
}

tKQ5_PatchPosition ByIndex(int patch)
{
    // Row and column are -1 here, and the first field carries the running index instead of an
    // area.
    return {patch, -1, -1};
}

BENCHMARK_CAPTURE(ReadBackAsLab, ByKey, ByKey);
BENCHMARK_CAPTURE(ReadBackAsLab, ByIndex, ByIndex);

} // namespace
