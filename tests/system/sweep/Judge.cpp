#include "Judge.h"

#include <kq5/Enumerations.h>
#include <kq5/Sdk.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <span>

namespace test {
namespace {

/// Within this of a centre the head measures the patch as the host meant it.
constexpr double kRightDistance = 2;
/// 0.3 mm: beyond it a visit is plainly in the wrong place.
constexpr double kWrongDistance = sim::Mm(0.3);
/// The square whose print tells bare paper from a mark, in pixels.
constexpr int kPaperAperture = 9;
constexpr unsigned kConfidenceErrors = 0xFFFF0000;

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

/// The cells of each area's grid that hold no patch, in the scan: a short last row or column leaves some. Rows and
/// columns lie where their patches lie on average, on the page, and the cells are moved as far as the print lies from
/// the page's stated places on average, as the patches' own centres are.
std::vector<cv::Point2d> HolesOf(const std::vector<PrintedPatch>& printed, const sim::Sheet& sheet)
{
    struct Lattice {
        std::map<int, std::pair<double, int>> rows;    // row -> (sum of y, count)
        std::map<int, std::pair<double, int>> columns; // column -> (sum of x, count)
        std::set<std::pair<int, int>> filled;
        cv::Point2d offset; // the sum of each centre's offset from its stated place, in the scan
    };
    std::map<int, Lattice> areas;
    for (const PrintedPatch& patch : printed) {
        Lattice& lattice = areas[patch.area];
        const cv::Point2d centre = sim::CentreOf(patch.box);
        lattice.rows[patch.row].first += centre.y;
        ++lattice.rows[patch.row].second;
        lattice.columns[patch.column].first += centre.x;
        ++lattice.columns[patch.column].second;
        lattice.filled.insert({patch.row, patch.column});
        lattice.offset += patch.centre - sheet.ToScan(centre);
    }
    std::vector<cv::Point2d> holes;
    for (const auto& [area, lattice] : areas) {
        const cv::Point2d offset = lattice.offset / static_cast<double>(lattice.filled.size());
        for (const auto& [row, ys] : lattice.rows) {
            for (const auto& [column, xs] : lattice.columns) {
                if (!lattice.filled.contains({row, column}))
                    holes.push_back(sheet.ToScan({xs.first / xs.second, ys.first / ys.second}) + offset);
            }
        }
    }
    return holes;
}

bool IsWhite(const PrintedPatch& patch, const sim::Sheet& sheet)
{
    return sheet.ColourAt(patch.centre, kPaperAperture) == sim::kPaperWhite;
}

/// Whether print lies just beyond both sides of a patch across the given axis (0 rows, 1 columns), all along them:
/// spacer bars that bound it, as a strip target bounds each of its patches, a paper-white one too, or the patches of
/// the lines beside it. A row number or other text printed beside a side covers only part of it, and shows no edge
/// along it.
bool IsBetweenBars(const PrintedPatch& patch, int axis, const sim::Sheet& sheet)
{
    constexpr double kBeyondSide = 3;
    // Where along each side print is looked for, as parts of its length: its middle, and an eighth in from its ends.
    constexpr std::array kAlongSide = {0.125, 0.5, 0.875};
    const cv::Rect2d& box = patch.box;
    const auto isPrint = [&](cv::Point2d onPage) { return sheet.ColourAt(sheet.ToScan(onPage)) != sim::kPaperWhite; };
    return std::ranges::all_of(kAlongSide, [&](double part) {
        if (axis == 0) {
            const double x = box.x + box.width * part;
            return isPrint({x, box.y - kBeyondSide}) && isPrint({x, box.br().y + kBeyondSide});
        }
        const double y = box.y + box.height * part;
        return isPrint({box.x - kBeyondSide, y}) && isPrint({box.br().x + kBeyondSide, y});
    });
}

/// A patch of bare paper's colour with only rows or columns of such patches between it and its chart's end: no edge
/// shows where the chart ends, unless spacer bars bound it.
bool IsUnseen(const PrintedPatch& patch, const std::vector<PrintedPatch>& printed, const sim::Sheet& sheet)
{
    int first[2] = {INT_MAX, INT_MAX}; // row, column
    int last[2] = {INT_MIN, INT_MIN};
    for (const PrintedPatch& other : printed) {
        if (other.area != patch.area)
            continue;
        first[0] = std::min(first[0], other.row);
        first[1] = std::min(first[1], other.column);
        last[0] = std::max(last[0], other.row);
        last[1] = std::max(last[1], other.column);
    }
    const auto isWhiteLine = [&](int axis, int line) {
        return std::ranges::all_of(printed, [&](const PrintedPatch& other) {
            const int at = axis == 0 ? other.row : other.column;
            return other.area != patch.area || at != line || IsWhite(other, sheet);
        });
    };
    const auto isWhiteBand = [&](int axis, int from, int to) {
        for (int line = from; line <= to; ++line) {
            if (!isWhiteLine(axis, line))
                return false;
        }
        return true;
    };
    const int at[2] = {patch.row, patch.column};
    return std::ranges::any_of(std::array{0, 1}, [&](int axis) {
        return (isWhiteBand(axis, first[axis], at[axis]) || isWhiteBand(axis, at[axis], last[axis])) &&
               !IsBetweenBars(patch, axis, sheet);
    });
}

struct Tally {
    int off = 0;       ///< Visits beyond 0.3 mm from any centre, on print.
    int imprecise = 0; ///< Visits 2 px to 0.3 mm off.
    int bare = 0;      ///< Visits of bare paper outside the charts.
    int filled = 0;    ///< Cells of a grid without a patch, visited on bare paper.
    int missed = 0;
    int unseen = 0; ///< Missed, but white in a white outer row or column.
    int marks = 0;  ///< Visits of marks as large as patches, in rows, columns or areas of their own.
    int twice = 0;
    bool misnumbered = false;
    double worst = 0;

    std::string Describe() const
    {
        std::string text;
        const auto add = [&](int count, const char* what) {
            if (count > 0)
                text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        };
        add(off, "off");
        add(imprecise, "imprecise");
        add(missed, "missed");
        add(unseen, "white at an end, missed");
        add(marks, "on a bar apart");
        add(twice, "twice");
        add(bare, "on bare paper");
        add(filled, "filled in");
        if (misnumbered)
            text += std::string(text.empty() ? "" : ", ") + "rows or columns shifted";
        return text;
    }
};

} // namespace

const char* NameOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Right:
        return "right";
    case Verdict::Refused:
        return "refused";
    case Verdict::Imprecise:
        return "imprecise";
    case Verdict::Wrong:
        return "wrong";
    }
    return "?";
}

Judgement Judge(const Outcome& outcome, const sim::Sheet& sheet, const std::vector<PrintedPatch>& printed,
                const std::vector<cv::Rect2d>& patchLikeMarks)
{
    if (outcome.result != 0)
        return {Verdict::Refused, 0, "result " + std::to_string(outcome.result)};
    if (outcome.confidence & kConfidenceErrors)
        return {Verdict::Refused, 0, "confidence " + Hex(outcome.confidence)};

    const tZEZ_PatchPositionData& record = *outcome.record;
    const std::vector<cv::Point2d> holes = HolesOf(printed, sheet);
    std::vector<int> visits(printed.size());
    std::vector<int> holeVisits(holes.size());
    std::vector<tZEZ_PatchPositionData::PatchKey> markVisits;
    std::set<std::pair<int, int>> rowsOfPatches;    // (area, row) of recognised keys that a patch was visited under
    std::set<std::pair<int, int>> columnsOfPatches; // (area, column)
    std::set<int> areasOfPatches;
    std::map<std::pair<int, int>, std::pair<int, int>> shifts; // (recognised area, printed area) -> (rows, columns)
    Tally tally;

    const auto count = std::min<std::uint32_t>(record.wholeSequenceCount, PATCH_MAX);
    for (const std::uint16_t index : std::span(record.sequence, count)) {
        if (index >= std::min<std::uint32_t>(record.patchCount, PATCH_MAX)) {
            ++tally.off;
            continue;
        }
        const auto& entry = record.patches[index];
        const cv::Point2d point(entry.x, entry.y);
        const auto nearest = std::ranges::min_element(
            printed, {}, [&](const PrintedPatch& patch) { return cv::norm(patch.centre - point); });
        if (nearest == printed.end()) {
            ++tally.off;
            continue;
        }
        const double distance = cv::norm(nearest->centre - point);
        const cv::Point2d onPage = sheet.ToPage(point) + cv::Point2d(0.5, 0.5);
        if (distance > kWrongDistance &&
            std::ranges::any_of(patchLikeMarks, [&](const cv::Rect2d& mark) { return mark.contains(onPage); })) {
            markVisits.push_back(entry.key);
            continue;
        }
        const bool isOnPatch =
            std::ranges::any_of(printed, [&](const PrintedPatch& patch) { return patch.box.contains(onPage); });
        if (distance > kRightDistance && !isOnPatch && sheet.ColourAt(point, kPaperAperture) == sim::kPaperWhite) {
            const auto hole =
                std::ranges::find_if(holes, [&](cv::Point2d at) { return cv::norm(at - point) <= kWrongDistance; });
            if (hole == holes.end())
                ++tally.bare;
            else
                ++holeVisits[hole - holes.begin()];
            continue;
        }
        tally.worst = std::max(tally.worst, distance);
        if (distance > kWrongDistance) {
            ++tally.off;
            continue;
        }
        if (distance > kRightDistance)
            ++tally.imprecise;
        ++visits[nearest - printed.begin()];
        rowsOfPatches.insert({entry.key.area, entry.key.row});
        columnsOfPatches.insert({entry.key.area, entry.key.column});
        areasOfPatches.insert(entry.key.area);
        const std::pair shift(entry.key.row - nearest->row, entry.key.column - nearest->column);
        const auto [known, isNew] = shifts.try_emplace({entry.key.area, nearest->area}, shift);
        tally.misnumbered = tally.misnumbered || (!isNew && known->second != shift);
    }
    for (std::size_t patch = 0; patch < printed.size(); ++patch) {
        if (visits[patch] == 0)
            ++(IsUnseen(printed[patch], printed, sheet) ? tally.unseen : tally.missed);
    }
    for (const auto& key : markVisits) {
        const bool isApart = !rowsOfPatches.contains({key.area, key.row}) ||
                             !columnsOfPatches.contains({key.area, key.column}) || !areasOfPatches.contains(key.area);
        ++(isApart ? tally.marks : tally.off);
    }
    const auto isTwice = [](int visitCount) { return visitCount > 1; };
    tally.twice = static_cast<int>(std::ranges::count_if(visits, isTwice) + std::ranges::count_if(holeVisits, isTwice));
    tally.filled = static_cast<int>(std::ranges::count_if(holeVisits, [](int visitCount) { return visitCount > 0; }));

    const bool wrong = tally.off || tally.bare || tally.missed || tally.twice || tally.misnumbered;
    const Verdict verdict = wrong ? Verdict::Wrong : tally.imprecise ? Verdict::Imprecise : Verdict::Right;
    std::string detail = count == 0 ? "nothing found" : tally.Describe();
    // A mismatch found by the pre-measurement still reaches status 7, with a clean confidence word.
    if (outcome.premeasurementError != PREMEASURE_OK)
        detail += (detail.empty() ? "" : ", ") + std::string("pre-measurement error ") +
                  std::to_string(outcome.premeasurementError);
    return {verdict, tally.worst, detail};
}

std::vector<PrintedPatch> PrintedPatchesOf(const sim::Sheet& sheet)
{
    std::vector<PrintedPatch> printed;
    for (const sim::Patch& patch : sheet.Patches())
        printed.push_back({patch.area, patch.row, patch.column, patch.box, patch.centre});
    return printed;
}

} // namespace test
