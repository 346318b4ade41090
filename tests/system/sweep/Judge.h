#pragma once

#include "sheet/Sheet.h"

#include <kq5/FactoryRecords.h>

#include <string>
#include <vector>

namespace test {

/// One printed patch, as the sheet's maker placed it.
struct PrintedPatch {
    int area = 0;
    int row = 0;
    int column = 0;
    cv::Rect2d box;     ///< On the page.
    cv::Point2d centre; ///< In the scan.
};

/// What a recognition made of a sheet, seen from where the head goes.
enum class Verdict {
    Right,     ///< Every printed patch visited once within 2 px of its centre, and nothing else.
    Refused,   ///< An error status, or an error bit of the confidence word.
    Imprecise, ///< Success, and every patch visited once, but some visit lies 2 px to 0.3 mm off.
    Wrong,     ///< Success, with a visit more than 0.3 mm off, a patch missed or visited twice, or bare paper visited.
};

const char* NameOf(Verdict verdict);

/// How a recognition ended, as its caller sees it.
struct Outcome {
    int result = 0;
    unsigned confidence = 0;
    int premeasurementError = 0;
    const tZEZ_PatchPositionData* record = nullptr;
};

struct Judgement {
    Verdict verdict = Verdict::Wrong;
    double worst = 0;   ///< The largest distance of a visit from the centre of its patch, in pixels.
    std::string detail; ///< What went wrong, in a few words.
};

/// Judges the measuring sequence of a record against the printed patches.
///
/// A visit belongs to the patch whose centre is nearest. The empty cells of a grid may be visited once each, since a
/// short last row or column is filled up to a full grid; other bare paper, or any other print, may not. Within each
/// recognised area the rows and columns must follow those of the print, by one shift. A white patch may be missed
/// where only wholly white rows or columns lie between it and its chart's end, since no edge shows where that is.
/// A mark as large as a patch, a start bar say, may be measured too, as a row, column or area of its own.
Judgement Judge(const Outcome& outcome, const sim::Sheet& sheet, const std::vector<PrintedPatch>& printed,
                const std::vector<cv::Rect2d>& patchLikeMarks = {});

/// The patches that a sheet of our own drawing carries.
std::vector<PrintedPatch> PrintedPatchesOf(const sim::Sheet& sheet);

} // namespace test
