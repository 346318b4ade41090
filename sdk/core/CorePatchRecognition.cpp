// The entry of patch recognition: decides whether a definition has to be aligned, and hands over to the mode.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/ChartDefinition.h"
#include "chart/PseudoImage.h"
#include "foundation/Result.h"

#include <cerrno>
#include <utility>

namespace kq5 {
namespace {

constexpr const char* kFlow = "PatchRecognition";
constexpr const char* kSeparator = "*******************************************************************************\n";

bool IsServed(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* definition, const tKQ5_PatchColors* colors)
{
    const bool needsDefinition = mode == RECOG_DEFINITION || mode == RECOG_COORDINATE;
    return mode <= RECOG_MATRIX && (definition || !needsDefinition) && IsNullOrWellFormed(definition) &&
           IsNullOrWellFormed(colors);
}

void StoreLines(CBuffer& buffer, const tKQ5_Image& scan)
{
    buffer.ClearImageBuffer();
    const auto* const lines = reinterpret_cast<const tZEZ_ImageData*>(scan.data);
    // After the first line that the store refuses, every read of the scan fails.
    for (int line = 0; std::cmp_less(line, scan.height); ++line)
        if (buffer.WriteImageBuffer(&lines[line], line) != 0)
            break;
}

void LogPlan(bool definitionGiven, bool reuse)
{
    SDKLOG_printf("bChartDefGiven:%s bMatching:%s bCreatePseudoImage:%s bUsePrevMatching:%s\n",
                  definitionGiven ? "T" : "F", "F", "F", reuse ? "T" : "F");
}

} // namespace

int CVelmarchCore::PatchRecognition(KQ5_eRecogMode mode, const tKQ5_Image* rawScan,
                                    const tKQ5_ChartCoordinate* definition, const tKQ5_PatchColors* colors,
                                    bool checkDensity, unsigned rows, unsigned cols)
{
    const auto lock = LockRecognition();
    SDKLOG_printf(
        "\n%s%s(recogMode:%s pRawCISImage:%p pCoordinate:%p pPatchColors:%p checkDensity:%d row:%u column:%u) {\n",
        kSeparator, __func__, RecogModeName(mode), rawScan, definition, colors, checkDensity, rows, cols);

    int result = err::kInvalidArgument;
    if (IsServed(mode, definition, colors)) {
        errno = 0;
        m_confidence = m_warn_confidence = 0;
        SDKLOG_printf("m_confidence:0x%X m_warn_confidence:0x%X (Confidence flags cleared)\n", m_confidence,
                      m_warn_confidence);
        patchRecogInitialize();
        if (rawScan) {
            StoreLines(*m_pBuffer, *rawScan);
            DeleteTemplateMatchingResult();
            ForgetPaperInfo();
        }
        result = recognise(mode, definition, colors, checkDensity, rows, cols);
    }

    GetPremeasurementError(nullptr, nullptr);
    SDKLOG_printf("} %s -> %d (TMresult.confidence:0x%08X)\n%s\n", __func__, result, m_tMatchingResult.confidence,
                  kSeparator);
    return result;
}

void CVelmarchCore::patchRecogInitialize()
{
    DeleteClippingData();
    const auto offset = m_pBuffer->WithPatchPositionData([](const auto& record) { return record.offset; });
    m_pBuffer->ClearPatchPositionData();
    m_pBuffer->WithPatchPositionData([&](auto& record) { record.offset = offset; });
}

int CVelmarchCore::recognise(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* definition,
                             const tKQ5_PatchColors* colors, bool checkDensity, unsigned rows, unsigned cols)
{
    const bool needsAlignment = definition && (mode == RECOG_AUTO || mode == RECOG_DEFINITION);
    const bool reuse = needsAlignment && keepAlignmentOf(*definition);
    int code = reuse ? reuseAlignment(mode, *definition) : 0;
    LogPlan(definition, reuse);

    const bool aligns = needsAlignment && !reuse;
    if (aligns)
        code = alignPicture(mode, *definition, colors, checkDensity);
    if (code != 0)
        return code;

    switch (mode) {
    case RECOG_AUTO:
        // A repeat reads the print through the alignment kept from the first request, as that request did, and so
        // comes to its verdict. Read unmasked, the scan shows the print beside the chart too, and the grid would go
        // without the checks against the print, the lattice and the arrangement to the definition.
        code = autoRecognition(needsAlignment, definition, definition ? *definition : tKQ5_ChartCoordinate{},
                               m_tMatchingResult);
        SDKLOG_printf("%s@%u autoRecognition -> %d\n", kFlow, __LINE__, code);
        break;
    case RECOG_MATRIX:
        code = autoRecognitionForMatrix(rows, cols);
        SDKLOG_printf("%s@%u autoRecognitionForMatrix(rows:%u cols:%u) -> %d\n", kFlow, __LINE__, rows, cols, code);
        break;
    case RECOG_COORDINATE:
        code = coordinateMatching(*definition);
        SDKLOG_printf("%s@%u CoordinateMatching -> %d\n", kFlow, __LINE__, code);
        break;
    case RECOG_DEFINITION: // the alignment is the result
        break;
    }
    return code;
}

bool CVelmarchCore::keepAlignmentOf(const tKQ5_ChartCoordinate& definition)
{
    // The checksum alone cannot tell a definition from one with its rows and columns, or two areas, exchanged.
    const std::uint32_t checksum = calcCoordinateCheckSum(definition);
    if (checksum == m_tMatchingResult.checksum && GeometryOf(definition) == m_tMatchingResult.geometry) {
        SDKLOG_printf("Checksum match current(%u) == prev(%u)\n", checksum, m_tMatchingResult.checksum);
        return true;
    }
    SDKLOG_printf("%s Checksum not match current(%u) != prev(%u)\n", kFlow, checksum, m_tMatchingResult.checksum);
    DeleteTemplateMatchingResult();
    return false;
}

int CVelmarchCore::reuseAlignment(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate& definition)
{
    const ConfidenceFlags kept = m_tMatchingResult.confidence;
    SDKLOG_printf("m_tMatchingResult.confidence: 0x%X\n", kept);
    SDKLOG_printf("m_confidence: 0x%X -> 0x%X (Copied from previous result)\n", m_confidence, kept);
    m_confidence = kept;

    // A size mismatch passes when it is found, so that the host can see the result, but not a second time.
    const bool wrongSize = (kept & ZR::ConfidenceFlag::kTmSizeMismatchWarning) != 0;
    if (wrongSize || (kept & ZR::ConfidenceFlag::kTmDistortionWarning) != 0 || !m_tMatchingResult.complete) {
        SDKLOG_printf("Error: Previous TM has failed.\n");
        SetPremeasurementError(FAILURE,
                               wrongSize ? PREMEASURE_E_DEFDATA_SIZE_MISMATCH : PREMEASURE_E_DEFDATA_OTHER_MISMATCH,
                               kCurrentErrno, nullptr);
        return err::kPreviousMatchingFailed;
    }
    // The automatic mode judges its grid anew, and its word drops the kept alignment's bits: a density mismatch must
    // be told again as the first request told it, or the chart in hand would pass for the defined one.
    const bool densityOff = (kept & ZR::ConfidenceFlag::kTmDensityMismatchWarning) != 0;
    if (mode == RECOG_AUTO) {
        if (densityOff)
            SetPremeasurementError(TM_DENSITY_MISMATCH, PREMEASURE_W_DEFDATA_DENSITY_MISMATCH, kCurrentErrno, nullptr);
        return 0;
    }
    // An alignment made for the automatic mode, which places the patches itself, was not judged as the definition
    // mode's result: it is now.
    if (!m_tMatchingResult.judgedAsResult) {
        if (const int code = judgeKeptAsResult(densityOff, definition))
            return code;
    }
    return setTemplateMatchingResult(m_tMatchingResult);
}

int CVelmarchCore::alignPicture(KQ5_eRecogMode mode, tKQ5_ChartCoordinate definition, const tKQ5_PatchColors* colors,
                                bool checkDensity)
{
    PseudoImage pseudo;
    if (definition.mode == CHART_BY_AREAS) {
        const int drawn = colors && pseudo.Draw(definition, *colors) ? 0 : err::kPseudoImage;
        SDKLOG_printf("%s@%u CreateChartImage -> %d\n", kFlow, __LINE__, drawn);
        if (drawn != 0)
            return drawn;
        definition.mode = CHART_BY_IMAGE;
        definition.image = pseudo.Get();
    }
    const bool bColorImage = definition.image.depth == kColourDepth;
    const int code = templateMatching(&m_tMatchingResult, definition, mode, bColorImage, checkDensity);
    SDKLOG_printf("%s@%u templateMatching -> %d\n", kFlow, __LINE__, code);
    return code;
}

} // namespace kq5
