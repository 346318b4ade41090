#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"
#include "core/OwnedChartCoordinate.h"

#include <kq5/Records.h>

#include <optional>
#include <vector>

namespace kq5 {

/// Recognises the patches of the stored scan in the mode that the host asks for.
class CPatchRecognitionThread final : public CWorkerThread {
public:
    explicit CPatchRecognitionThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CPatchRecognitionThread() override;

    /// Copies the request of the next run, with everything it points to. The previous run must have been joined.
    /// A malformed definition or table of colours gives err::kInvalidArgument.
    int SetPatchRecogParam(const KQ5_eRecogMode& mode, const tKQ5_ChartCoordinate* coordinate,
                           const tKQ5_PatchColors* colors, const unsigned& rows, const unsigned& cols);

private:
    static constexpr Role kRole{"CPatchRecognitionThread", err::kRecognitionNoApp, PREMEASURE_RUN_PATCHRECOG,
                                PREMEASURE_ERROR, PREMEASURE_MEMORY_ERROR};

    void thread() override;
    int recognise();
    ePreMeasureStatus endStatus(int result) const;
    void deleteChartCoordinate();
    void deletePatchColors();

    unsigned m_row = 0;
    unsigned m_column = 0;
    KQ5_eRecogMode m_recogMode = RECOG_AUTO;
    std::optional<OwnedChartCoordinate> m_chartCoordinate;
    std::optional<tKQ5_PatchColors> m_patchColors; ///< Its entries are the next member's.
    std::vector<tKQ5_PatchColor> m_colorEntries;
};

} // namespace kq5
