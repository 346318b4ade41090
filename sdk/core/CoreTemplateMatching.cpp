// Aligning a chart definition's reference image with the scan, and using the alignment that is kept.

#include "core/CVelmarchCore.h"

#include "alignment/RefCISImageProcess.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/CBmpFile.h"
#include "chart/ChartDefinition.h"
#include "core/FlowGuard.h"
#include "core/RecognitionSteps.h"
#include "extractor/PatchPosExtractor.h"
#include "extractor/PrintUnderGrid.h"

#include <algorithm>
#include <numeric>
#include <ranges>
#include <span>

namespace kq5 {
namespace {

/// The errors by which one interval between neighbours strays from the defined intervals, scaled to the line.
constexpr ConfidenceFlags kDeviationErrors =
    ZR::ConfidenceFlag::kPatchWidthDeviationError | ZR::ConfidenceFlag::kPatchHeightDeviationError;

/// Pixels (0.21 mm) beyond which the printed edges carried over a list aligned by a grey picture put a patch off its
/// print. That match leaves the vertical scale at the rough search's step and turns the chart a little to make up for
/// it, and the plane through the patches' offsets can read the farthest patch a few tenths short of where it is
/// measured: a small chart beside a larger gapless one, laid 0.4 % short along the feed, was carried 3.25 px off and
/// measured 3.55 px (0.3 mm) off at the larger chart's corner. Two areas, the smaller below the larger, tilted 0.5 to
/// 1.5 degrees, were carried 2.8 to 2.9 px off and measured so, beyond the 2 px within which the head is meant to
/// land. On sheets read right the plane puts no patch more than 2.1 px off.
constexpr double kPlaneOffPrintByGreyPicture = 2.5;

constexpr const char* kFlow = "templateMatching";
constexpr ExceptionCodes kExceptionCodes{err::kMatchingMemoryException, err::kMatchingImageException,
                                         err::kMatchingException};

ZR::Patch DefinedPatch(const tKQ5_AreaPosition& position, unsigned area, unsigned row, unsigned column)
{
    const std::uint32_t left = position.left + position.intervalX * column;
    const std::uint32_t top = position.top + position.intervalY * row;
    const auto pixel = CVelmarchCore::ConvertMMToPixel;

    ZR::Patch patch;
    patch.rect =
        ZR::RectL{pixel(left), pixel(top), pixel(left + position.patchWidth), pixel(top + position.patchHeight)}
            .Corners();
    patch.center = {CVelmarchCore::ConvertMMToPixelDBL(left + position.patchWidth / 2),
                    CVelmarchCore::ConvertMMToPixelDBL(top + position.patchHeight / 2)};
    patch.area = static_cast<std::uint16_t>(area);
    patch.row = static_cast<std::uint16_t>(row);
    patch.column = static_cast<std::uint16_t>(column);
    return patch;
}

/// The definition's areas as the alignment takes them, before it lays them on the scan: each patch's middle half a
/// pixel back along both axes, on the middle of the pixels that the reference picture paints for it. A definition
/// measures from the paper's corner, which is the outer corner of the picture's first pixel, while the alignment
/// counts, as the scan does, from the pixels' middles: taken as they are, they would lay every patch half a pixel along
/// each axis off its print.
std::vector<ZR::PatchList> DefinedOnReferencePixels(const CVelmarchCore& core, const tKQ5_ChartCoordinate& definition)
{
    constexpr ZR::PositionT<double> kHalfPixel{0.5, 0.5};
    std::vector<ZR::PatchList> lists;
    core.CreatePatchListFromChartCoordinate(lists, definition);
    for (ZR::PatchList& list : lists) {
        for (ZR::Patch& patch : list.patches_)
            patch.center -= kHalfPixel;
    }
    return lists;
}

std::uint32_t ComplementedSum(std::span<const unsigned char> bytes)
{
    return ~std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

/// A definition by areas has no image, whatever its image record holds.
std::uint32_t ImageSum(const tKQ5_ChartCoordinate& chart)
{
    const tKQ5_Image& image = chart.image;
    if (chart.mode == CHART_BY_AREAS || image.depth != kGreyDepth)
        return 0;
    return ComplementedSum({image.data, image.data ? std::size_t{image.width} * image.height : 0});
}

/// True when an aligned list lies a whole line off its print: its first or last line lies on the paper's white, and
/// one pitch beyond an outer line the print goes on in patches of ink that no aligned patch measures. The rough search
/// sees the scan reduced tenfold, where gapless patches of 4 mm are under 5 pixels apart, and can settle a line off;
/// the refinement keeps that lattice. The caller fails the alignment with 2121 (kMatchingAlignedLists).
bool LiesALineOffItsPrint(const cv::Mat& scan, const ZR::PatchList& list)
{
    const bool besideBarePaper = ZR::ShowsAPaperWhiteOuterLine(scan, list, ZR::Axis::X) ||
                                 ZR::ShowsAPaperWhiteOuterLine(scan, list, ZR::Axis::Y);
    return besideBarePaper && ZR::LeavesPrintBeyondTheGrid(scan, {list});
}

ConfidenceFlags WarningOf(int verdict)
{
    switch (verdict) {
    case TM_SIZE_MISMATCH:
        return ZR::ConfidenceFlag::kTmSizeMismatchWarning;
    case TM_DENSITY_MISMATCH:
        return ZR::ConfidenceFlag::kTmDensityMismatchWarning;
    case TM_DISTORTION:
    case TM_MISMATCH:
        return ZR::ConfidenceFlag::kTmDistortionWarning;
    default:
        return 0;
    }
}

int SetReference(RefCisImageProcess& alignment, const tKQ5_Image& image, bool bColorImage)
{
    if (!bColorImage) {
        const bool taken =
            image.depth == kGreyDepth && alignment.SetRefChartGrayImage(image.data, image.width, image.height);
        SDKLOG_printf("SetRefChartGrayImage -> %s\n", taken ? "OK" : "NG");
        return taken ? 0 : err::kMatchingGreyReferenceRefused;
    }
    const bool taken = alignment.SetRefChartColorImage(image.data, image.width, image.height);
    SDKLOG_printf("SetRefChartColorImage -> %s\n", taken ? "OK" : "NG");
    if (!taken)
        return err::kMatchingColourReferenceRefused;
    WriteBmpFile(DebugFilePath("Template(Color).png").c_str(), image.data, image.width, image.height, true);
    return 0;
}

/// Gives the alignment the scan, the defined patches and their picture.
int Prepare(RefCisImageProcess& alignment, const cv::Mat& scan, const std::vector<ZR::PatchList>& lists,
            const tKQ5_Image& reference, bool bColorImage)
{
    for (unsigned area = 0; area < lists.size(); ++area)
        SDKLOG_printf("%s: PatchList area=%d, Number=%d, ValidNumber=%d\n", kFlow, area,
                      static_cast<int>(lists[area].patches_.size()), lists[area].ValidNumber());

    const ZR::PositionT<int> paperSize{static_cast<int>(reference.width), static_cast<int>(reference.height)};
    if (!alignment.Initialize(scan.data, static_cast<unsigned>(scan.cols), static_cast<unsigned>(scan.rows), lists,
                              {0, 0}, paperSize, AUTO_SCALING))
        return err::kMatchingInitialize;
    return SetReference(alignment, reference, bColorImage);
}

} // namespace

void CVelmarchCore::CreatePatchListFromChartCoordinate(PatchLists& lists, const tKQ5_ChartCoordinate& definition) const
{
    const auto lock = LockRecognition();
    for (unsigned area = 0; area < definition.allAreaCount; ++area) {
        const tKQ5_AreaLayout& layout = definition.layouts[area];
        ZR::PatchList& list = lists.emplace_back();
        for (unsigned patch = 0, count = PatchesMade(layout); patch < count; ++patch)
            list.Append(DefinedPatch(definition.positions[area], area, patch / layout.columns, patch % layout.columns));
        list.rows_ = layout.rows;
        list.cols_ = layout.columns;
        list.CalcGeometry();
        list.SetResolutionMode(m_pPatchExtractor ? m_pPatchExtractor->GetResolutionMode() : ResolutionMode::Normal);
        list.confidence_ = kDefinedConfidence;
    }
}

std::uint32_t CVelmarchCore::calcCoordinateCheckSum(const tKQ5_ChartCoordinate& coordinate)
{
    SDKLOG_printf("%s(target=%u)\n", __func__, coordinate.sheetWidth);
    const std::uint32_t coordinateSum = ComplementedSum(GeometryOf(coordinate));
    const std::uint32_t imageSum = ImageSum(coordinate);
    const std::uint32_t checksum = coordinateSum + imageSum;
    SDKLOG_printf("%s checksum=%u, coordinateSum=%u, imageSum=%u\n", __func__, checksum, coordinateSum, imageSum);
    SDKLOG_printf("%s -> %u\n", __func__, checksum);
    return checksum;
}

void CVelmarchCore::saveWarnConfidence(int verdict)
{
    const ConfidenceFlags warnings = m_warn_confidence | WarningOf(verdict);
    SDKLOG_printf("%s(%s): m_warn_confidence:0x%X -> 0x%X\n", __func__, ZR::ResultName(verdict), m_warn_confidence,
                  warnings);
    m_warn_confidence = warnings;
}

int CVelmarchCore::templateMatching(TemplateMatchingResult* result, const tKQ5_ChartCoordinate& definition,
                                    KQ5_eRecogMode mode, bool bColorImage, bool checkDensity)
{
    SDKLOG_printf("%s(recogMode:%s, bColorImage:%s) {\n", __func__, RecogModeName(mode), bColorImage ? "T" : "F");
    DeleteTemplateMatchingResult();
    // Stored first, so that a failure is remembered too.
    result->checksum = calcCoordinateCheckSum(definition);
    result->geometry = GeometryOf(definition);
    result->judgedAsResult = mode == RECOG_DEFINITION;

    const int code = GuardFlow(__func__, kExceptionCodes, [&] {
        const int aligned = alignDefinition(*result, definition, mode, bColorImage, checkDensity);
        return aligned != 0 ? aligned : adoptAlignment(*result, mode);
    });
    result->complete = code == 0;
    result->confidence |= m_warn_confidence;
    SDKLOG_printf("} %s -> %d (m_warn_confidence:%08x, TMResult->confidence:%08x)\n", __func__, code, m_warn_confidence,
                  result->confidence);
    return code;
}

int CVelmarchCore::alignDefinition(TemplateMatchingResult& result, const tKQ5_ChartCoordinate& definition,
                                   KQ5_eRecogMode mode, bool bColorImage, bool checkDensity)
{
    RefCisImageProcess alignment;
    cv::Mat scan;
    if (const int code = GetImageData2(scan))
        return code;
    // This conditions the scan in place, and the alignment is meant to see it so.
    const int taken = SetCISImage(scan, false, nullptr);
    SDKLOG_printf("%s SetCISImage -> %d\n", kFlow, taken);
    if (taken != 0)
        return taken;
    const bool paperIsKnown = acceptPreProcess(m_pPatchExtractor->PreProcess(false));

    const PatchLists defined = DefinedOnReferencePixels(*this, definition);
    PatchLists& lists = result.alignedPatchLists.emplace(defined);
    if (const int code = Prepare(alignment, scan, lists, definition.image, bColorImage))
        return code;
    // The edge filter finds no edge at a perfectly sharp step: a grey picture drawn so keeps only the few steps that
    // happened to be anti-aliased, and its match settles wherever those pull it, as often beside the print as on it.
    if (!alignment.ReferenceIsSoftAsAScan()) {
        SDKLOG_printf("%s the grey picture is sharper than a scan, and keeps too few edges to place the chart by\n",
                      kFlow);
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingFailed;
    }

    const int executed = alignment.Execution(false);
    SDKLOG_printf("%s refImageProcess->Execution -> %s\n", kFlow, ZR::ResultName(executed));
    if (executed != SUCCESS) {
        SetPremeasurementError(executed, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingFailed;
    }
    result.referenceEdgesBothWays = alignment.ReferenceEdgesRunAlongBothAxes();
    result.greyReference = alignment.ReferenceIsGrey();
    result.scaleYAtSearchEnd = alignment.VerticalScaleAtSearchEnd();
    result.turnAtSearchEnd = alignment.TurnAtSearchEnd();
    result.xOnTooShortARun = alignment.AlongXOnTooShortARun();
    result.yOnTooShortARun = alignment.AlongYOnTooShortARun();

    cv::Mat masked;
    ZR::tagChartPaper paper;
    if (!acceptVerdict("GetMaskedCisImage", alignment.GetMaskedCisImage(masked, paper, checkDensity)))
        return err::kMatchingMaskedScan;
    SDKLOG_printf("maskImage size w=%d, h=%d\n", masked.cols, masked.rows);
    result.maskedImage = masked;
    result.chartPaper = paper;
    if (!paperIsKnown)
        return err::kScanRefused;

    const int verdict = alignment.GetAlignedVecRefPatchListToCis(lists, checkDensity);
    if (!acceptVerdict("GetAlignedVecRefPatchListToCis", verdict))
        return err::kMatchingAlignedLists;
    // A print of another size than defined is mostly still laid right, the alignment scaling the definition to it. But
    // where the greys under the aligned patches disagree too, it was laid on the print's lattice a line or more off,
    // with a line of its patches on bare paper: in the definition mode those patches are the result, and the automatic
    // mode reads its grid from a masked scan that hides a printed line and shows a bare one, which with a definition
    // may be a line of paper-white patches.
    if (verdict == TM_SIZE_MISMATCH && checkDensity && alignment.CheckDensityOfPatchPos(lists) == TM_DENSITY_MISMATCH) {
        SDKLOG_printf("%s the aligned patches differ from the definition in size and in tone\n", kFlow);
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    }
    // Where only the greys disagree, the alignment may still have kept the defined size a whole line off the print,
    // with one outer line on bare paper and the print's line beyond the other end left out.
    if (verdict == TM_DENSITY_MISMATCH &&
        std::ranges::any_of(lists, [&](const ZR::PatchList& list) { return LiesALineOffItsPrint(scan, list); })) {
        SDKLOG_printf("%s the aligned patches differ from the definition in tone and lie a line off the print\n",
                      kFlow);
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    }
    // Where a line of the print shows nothing, as a line of paper-white patches, the alignment can scale the definition
    // along it about the lines that do, which keep their greys: the patches that show edges then show them at the
    // defined size, or at the print's own, not at the aligned one, and the line that shows nothing lies off its print
    // by the difference.
    if (verdict == TM_SIZE_MISMATCH && defined.size() == lists.size()) {
        for (std::size_t area = 0; area < lists.size(); ++area) {
            if (ZR::ShowsAnotherSizeThanAligned(scan, lists[area], defined[area])) {
                SDKLOG_printf("%s the print shows another size than the alignment laid\n", kFlow);
                SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
                return err::kMatchingAlignedLists;
            }
        }
    }
    // The density check compares means, which print of two tones, such as stripes, can match with any mid-tone.
    const bool solid =
        std::ranges::all_of(lists, [&](const ZR::PatchList& list) { return ZR::IsPrintSolid(scan, list); });
    SDKLOG_printf("%s print under the aligned patches: %s\n", kFlow, solid ? "solid" : "not solid");
    if (!solid) {
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    }
    if (mode == RECOG_DEFINITION && refusesAsResult(scan, lists, defined, result)) {
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    }
    return 0;
}

namespace {

/// True when the match had nothing to place the chart by along an axis, or the refinement folded its areas.
bool IsPlacedByNothing(const std::vector<ZR::PatchList>& lists, const CVelmarchCore::TemplateMatchingResult& alignment)
{
    // A grey picture whose edges all run one way gave its match nothing to place the chart by along them: the match
    // settles wherever the scan's own edges pull it, at the right size but turned and shifted, and the print under
    // such a pale chart shows no edges steep enough for the later checks to judge it by.
    if (!alignment.referenceEdgesBothWays) {
        SDKLOG_printf("%s the picture keeps no edges along one axis to place the chart by\n", kFlow);
        return true;
    }
    // Where the print shows too few edges, the homographies of the refinement can be fitted to a handful of them and
    // send the areas' corners off to infinity: the patches are then folded onto one another, far from their print,
    // and an area has no corners to measure. None of the later checks finds edges to judge such patches by.
    if (std::ranges::any_of(lists, [](ZR::PatchList list) { return !list.CalcGeometry(); })) {
        SDKLOG_printf("%s the aligned patches are folded onto one another\n", kFlow);
        return true;
    }
    return false;
}

/// True when an aligned patch lies on print of two greys, on bare paper, along print that runs on past it, or off its
/// printed edges.
bool LiesOffItsPrint(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists)
{
    // Wide stripes can leave most patches on one of their greys, and a tone ramp along rows that show no edges lets
    // the alignment slide the chart onto the print beside it while the greys still agree: the alignment then settles
    // at any place. As the result, each patch must lie on print of one grey, as every printed patch does, whether its
    // tone agrees with the definition or not.
    if (!std::ranges::all_of(lists, [&](const ZR::PatchList& list) { return ZR::IsPrintSolid(scan, list, true); })) {
        SDKLOG_printf("%s the aligned patches lie on print of two greys\n", kFlow);
        return true;
    }
    // Half a pitch off a chart whose gaps are about as wide as its patches, each patch lies on a gap, bounded by
    // edges as far apart as a patch's, and the match of edges scores as well as on the print. The density check
    // judges each patch by how far its difference from the definition strays from the mean difference, and bare
    // paper under every patch strays only as far as the definition's own greys spread.
    if (std::ranges::any_of(lists, [&](const ZR::PatchList& list) { return ZR::LiesOnBarePaper(scan, list); })) {
        SDKLOG_printf("%s the aligned patches lie on bare paper\n", kFlow);
        return true;
    }
    // Along stripes about a patch wide, the alignment can lay the patches anywhere: no patch shows both its printed
    // edges along them, and the stripe runs on past the patches at the end, where a chart's print ends.
    if (ZR::RunsOnPastItsPatches(scan, lists)) {
        SDKLOG_printf("%s the aligned patches lie along print that runs on past them\n", kFlow);
        return true;
    }
    // A definition laid a few pixels off the print would have its patches measured off their middles, which their
    // printed edges show.
    if (std::ranges::any_of(lists, [&](const ZR::PatchList& list) { return ZR::MissesPrintedEdges(scan, list); })) {
        SDKLOG_printf("%s the aligned patches lie off their printed edges\n", kFlow);
        return true;
    }
    return false;
}

/// True when the fainter edges, the seams or the defined lattice put the chart off its print, or its lines bent
/// unevenly apart or askew. `defined` holds the same areas before they were aligned.
bool IsBentOffItsPrint(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists,
                       const std::vector<ZR::PatchList>& defined,
                       const CVelmarchCore::TemplateMatchingResult& alignment)
{
    // Where light patches show no edges, the alignment can settle turned or stretched about the patches that do, which
    // then lie within a pixel or two of their print while the light ones lie farther off. The fainter edges that the
    // patches show, carried over the whole chart, tell, as they do for a defined chart in the automatic mode. The
    // judgement of fainter edges that the automatic mode makes without a definition takes an uneven scanner's weak
    // columns for edges. Where gapless dark patches show no edges between them, the alignment can settle a little
    // scaled or turned about them, and the print of an outer line then runs on past its cells: the defined extent tells
    // that print from a caption's.
    const double farthest = alignment.greyReference ? kPlaneOffPrintByGreyPicture : ZR::kFarthestOffPrint;
    const auto carriedOff = [&](std::size_t area) {
        const ZR::PatchList* definedArea = defined.size() == lists.size() ? &defined[area] : nullptr;
        return ZR::CarriesPatchesOffTheirPrint(scan, lists[area], definedArea, farthest).has_value();
    };
    if (std::ranges::any_of(std::views::iota(std::size_t{0}, lists.size()), carriedOff)) {
        SDKLOG_printf("%s the printed edges that the patches show put the chart off its print\n", kFlow);
        return true;
    }
    // Gapless neighbours of near greys, as a ramp's, show no printed edges between them, only the seams that their
    // overlapping inks print, and a grey picture's match can settle turned about the outer edges: the seams tell.
    if (std::ranges::any_of(
            lists, [&](const ZR::PatchList& list) { return ZR::SeamsPutLinesOffTheirPrint(scan, list) != 0; })) {
        SDKLOG_printf("%s the seams between the aligned patches put a line of them off its print\n", kFlow);
        return true;
    }
    // The refinement leaves a bend beyond the reach of its last search to these checks. Where the print shows edges in
    // few places, as a strip of paper-white patches but one, the homographies fitted to the edges of its captions can
    // bend the chart so far that its aligned patches stand unevenly apart along a line, 30 % nearer or farther than
    // the defined ones, though one print's patches keep the definition's intervals but for its scale: the far ones
    // lie off their print.
    const auto unevenlyApart = [&](std::size_t area) {
        return defined.size() == lists.size() &&
               (ZR::StrayFromAlignedPitch({lists[area]}, {defined[area]}) & kDeviationErrors) != 0;
    };
    if (std::ranges::any_of(std::views::iota(std::size_t{0}, lists.size()), unevenlyApart)) {
        SDKLOG_printf("%s the aligned patches of a line stand unevenly apart\n", kFlow);
        return true;
    }
    // Where the edges that a chart shows run along a single line, as a printed row beside a row of paper-white
    // patches, the refinement's homographies can shear the chart about that line: the columns lean from square to the
    // rows, and the white line, placed by nothing, lies beside its print by the lean over a pitch, while the printed
    // line lies within the limits of the checks above. One print's columns are square to its rows.
    if (std::ranges::any_of(lists, [](const ZR::PatchList& list) { return ZR::LaysColumnsAskewToRows(list); })) {
        SDKLOG_printf("%s the aligned columns lie askew to the rows\n", kFlow);
        return true;
    }
    // Where few patches show print, as on a chart printed paper-white but for a patch or two, the checks above place
    // only those: an alignment fitted to their edges and to spacer bars that run along one axis can lay the pitch
    // across the bars short, its columns sheared to make up for it at those patches, and the far cells lie off their
    // print by the pitch's error times their reach. The defined lattice, laid through the patches that show print,
    // tells where the far cells lie.
    const auto offDefinedLattice = [&](std::size_t area) {
        return defined.size() == lists.size() && ZR::LaysFarCellsOffTheDefinedLattice(scan, lists[area], defined[area]);
    };
    if (std::ranges::any_of(std::views::iota(std::size_t{0}, lists.size()), offDefinedLattice)) {
        SDKLOG_printf("%s the defined lattice, laid through the patches that show print, puts far cells off\n", kFlow);
        return true;
    }
    return false;
}

/// True when the aligned chart turns about a lone printed patch, or parts from the straight ends of its spacer bars.
bool TurnsAboutItsFewPrintedPatches(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists)
{
    // A strip white but for one patch shows that patch's edges alone, and the alignment can settle turned about it: the
    // patch lies in its place and shows no offset to carry over, but its sides, straight along the strip, show the
    // turn.
    if (std::ranges::any_of(lists,
                            [&](const ZR::PatchList& list) { return ZR::TurnsAboutALonePrintedPatch(scan, list); })) {
        SDKLOG_printf("%s the aligned chart turns from the sides of its one printed patch\n", kFlow);
        return true;
    }
    // That patch's sides are short, and can show a turn a tenth of a degree or more under the one that the alignment
    // took from them. Spacer bars printed along the strip end square with it over its whole length: the strip laid
    // turned parts from their ends.
    if (std::ranges::any_of(lists, [&](const ZR::PatchList& list) { return ZR::LeansOffItsBarEnds(scan, list); })) {
        SDKLOG_printf("%s the aligned patches part from the straight ends of the spacer bars beside them\n", kFlow);
        return true;
    }
    return false;
}

/// True when the edges that placed the chart lie along too short a part of it, or the rough search settled by nothing
/// that the print shows.
bool IsSettledByTooLittle(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists,
                          const CVelmarchCore::TemplateMatchingResult& alignment)
{
    // Where every edge that placed the defined areas lies within a short part of them along an axis, as at one
    // printed patch among paper-white ones, the refinement fitted the scale along that axis and the turn of the rest
    // to that part alone: a turn that its edges leave a quarter of a degree off lays the far patches off their print,
    // while the checks above, which see only the print, find the few printed patches in their place. The automatic
    // mode refuses such an alignment with its grid; here the aligned patches are the result.
    if (alignment.xOnTooShortARun || alignment.yOnTooShortARun) {
        SDKLOG_printf("%s the edges that placed the chart lie along too short a part of it\n", kFlow);
        return true;
    }
    // A grey picture's match leaves its vertical scale at the rough search's step, and where no aligned patch is more
    // than 10 levels darker than the paper, the print shows no edge by which the checks above could find it laid
    // short and turned: a ramp from the paper's white in steps of 3 levels was measured 16 px off so.
    if (alignment.greyReference &&
        std::ranges::any_of(lists, [&](const ZR::PatchList& list) { return ZR::ShowsNoPatchEdges(scan, list); })) {
        SDKLOG_printf("%s no aligned patch shows printed edges to place the chart by\n", kFlow);
        return true;
    }
    // A first or last row of paper-white patches matches the paper round the chart at any height, so the rough
    // search can shrink or stretch the picture about the rows that show print, up to the end of the scales it tries,
    // and a grey picture's match keeps that scale: the white row, placed by nothing, then lies off its print by the
    // whole error, as the rows that show edges, a patch or two, lie within the limits of the checks above. A white
    // first or last column matches the paper at any turn about the print beside it, and where the rough search ends
    // at its largest turn, or at the end of its scales, it settled by nothing: a print is square with its paper to
    // within 2 degrees, and the refinement turns the picture back only part of the way, about the patches that show
    // print, which are too few, a patch or a line, for the checks above to tell the turn by.
    const auto besideWhiteLine = [&](ZR::Axis along) {
        return std::ranges::any_of(
            lists, [&](const ZR::PatchList& list) { return ZR::ShowsAPaperWhiteOuterLine(scan, list, along); });
    };
    const bool searchEnded = alignment.scaleYAtSearchEnd || alignment.turnAtSearchEnd;
    if (searchEnded && (besideWhiteLine(ZR::Axis::Y) || besideWhiteLine(ZR::Axis::X))) {
        SDKLOG_printf("%s the rough search ends at its scale or turn beside a line of paper-white patches\n", kFlow);
        return true;
    }
    return false;
}

/// True when the head would leave aligned patches unmeasured, beyond the paper's found edge or all of them in the
/// margins.
bool LeavesThePatchesUnreached(const PatchPosExtractor& extractor, const std::vector<ZR::PatchList>& lists)
{
    // Where the paper's edge was found along the print, as on paper nearly as bright as the backing, the aligned
    // patches beyond it would be set aside as beyond the head's reach and go unmeasured.
    std::vector<ZR::PatchList> reached = lists;
    for (ZR::PatchList& list : reached)
        extractor.CheckPatchListForMargins(list, 0);
    if (extractor.SetsAsidePrintOnPapersEdge(reached)) {
        SDKLOG_printf("%s the paper's found edge crosses the aligned patches\n", kFlow);
        return true;
    }
    // Rows wholly in the bottom margin are left out, as the count of measured patches tells. But a chart that lies
    // there whole would have nothing of it measured, and an empty result is no reading of it.
    if (NoPatchWithinReach(reached)) {
        SDKLOG_printf("%s no aligned patch lies within the head's reach\n", kFlow);
        return true;
    }
    return false;
}

} // namespace

bool CVelmarchCore::refusesAsResult(const cv::Mat& scan, const PatchLists& lists, const PatchLists& defined,
                                    const TemplateMatchingResult& alignment)
{
    return IsPlacedByNothing(lists, alignment) || LiesOffItsPrint(scan, lists) ||
           IsBentOffItsPrint(scan, lists, defined, alignment) || TurnsAboutItsFewPrintedPatches(scan, lists) ||
           IsSettledByTooLittle(scan, lists, alignment) || LeavesThePatchesUnreached(*m_pPatchExtractor, lists);
}

int CVelmarchCore::judgeKeptAsResult(bool densityOff, const tKQ5_ChartCoordinate& definition)
{
    const int code = GuardFlow(__func__, kExceptionCodes, [&] {
        cv::Mat scan;
        if (const int taken = GetImageData2(scan))
            return taken;
        if (const int taken = SetCISImage(scan, false, nullptr))
            return taken;
        const PatchLists defined = DefinedOnReferencePixels(*this, definition);
        if (!refusesAsResult(scan, m_tMatchingResult.alignedPatchLists.value(), defined, m_tMatchingResult))
            return 0;
        // The error as a first request in the definition mode records it.
        if (densityOff)
            SetPremeasurementError(TM_DENSITY_MISMATCH, PREMEASURE_W_DEFDATA_DENSITY_MISMATCH, kCurrentErrno, nullptr);
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    });
    return SDKLOG_Leave(__func__, code);
}

bool CVelmarchCore::acceptVerdict(const char* operation, int verdict)
{
    SDKLOG_printf("%s -> %s\n", operation, ZR::ResultName(verdict));
    SetPremeasurementError(verdict, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
    saveWarnConfidence(verdict);
    return verdict == SUCCESS || verdict == TM_SIZE_MISMATCH || verdict == TM_DENSITY_MISMATCH;
}

int CVelmarchCore::adoptAlignment(TemplateMatchingResult& result, KQ5_eRecogMode mode)
{
    PatchLists& lists = *result.alignedPatchLists;
    unsigned beyondReach = 0;
    for (unsigned area = 0; area < lists.size(); ++area) {
        const unsigned outside = m_pPatchExtractor->CheckPatchListForMargins(lists[area], 0);
        SDKLOG_printf("CheckPatchListForMargins -> area=%u, outRangePatch=%u, inRangePatch=%u\n", area, outside,
                      lists[area].ValidNumber());
        beyondReach += outside;
    }
    // A print of another size than defined can run on into the margins, where the head cannot reach: the aligned
    // patches that lie there would not be measured, and the print is not the chart defined. The automatic mode refuses
    // its grid so; here the aligned patches are the result.
    const bool otherSize = (m_warn_confidence & ZR::ConfidenceFlag::kTmSizeMismatchWarning) != 0;
    if (mode == RECOG_DEFINITION && otherSize && beyondReach > 0) {
        SDKLOG_printf("%s the print of another size runs on beyond the head's reach\n", kFlow);
        SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kMatchingAlignedLists;
    }
    if (!adoptPatchLists(kFlow, lists))
        return err::kMatchingListsRefused;

    const RecognitionTables tables = tabulateResult(result.chartPaper);
    result.chartCoordinate = tables.coordinate;
    // The automatic mode stores a result of its own.
    if (mode == RECOG_DEFINITION)
        storeTables(tables);
    return 0;
}

int CVelmarchCore::setTemplateMatchingResult(TemplateMatchingResult& result)
{
    const char* const flow = __func__;
    SDKLOG_printf("%s {\n", flow);
    const int code = GuardFlow(flow, kExceptionCodes, [&] {
        if (const int taken = takeStoredScan(flow))
            return taken;
        if (!adoptPatchLists(flow, result.alignedPatchLists.value()))
            return err::kKeptListsRefused;
        storeTables(tabulateResult(result.chartPaper));
        return 0;
    });
    return SDKLOG_Leave(flow, code);
}

} // namespace kq5
