/*
 * Saves float matrices for debugging, as an image stretched to grey levels or as a tab-separated
 * table, which is either whole or reduced to the rows and columns through two peaks. Each exporter
 * has one counter for its calls, whatever name they pass.
 */
#include "alignment/MatrixDumps.h"

#include "debug/DebugImage.h"
#include "debug/DebugText.h"
#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

std::string Counted(const std::string& name, std::atomic<unsigned>& calls)
{
    // The increment is atomic, so calls from several threads get different numbers: name-0, name-1
    // and so on.
    return name + "-" + std::to_string(calls++);
}

/// Writes the table with 0 for the entries that `isShown(x, y)` leaves out.
template <typename IsShown>
void SaveTable(const cv::Mat1f& m, const std::string& name, IsShown isShown)
{
    // Skips the formatting when no log is open; the callers have taken a number by then, so the
    // numbering can have gaps.
    if (!ZR::IsLogOpen())
        return;
    std::ostringstream text;
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.cols; ++x)
            osprintf(text, "%f\t", isShown(x, y) ? m(y, x) : 0.0F);
        text << '\r';
    }
    DBG_SAVE_TEXT(text.str(), name, true, ".txt", true);
}

struct Peak {
    float value = std::numeric_limits<float>::lowest();
    cv::Point at;

    bool IsInLineWith(int x, int y) const { return x == at.x || y == at.y; }
};

} // namespace

void DBG_EXPORT_FLOAT_MAT_AS_IMG(cv::Mat_<float> m, std::string name)
{
    constexpr double kLeastRange = 1e-8;
    static std::atomic<unsigned> calls;

    float lowest = std::numeric_limits<float>::max();
    float highest = 0;
    for (const float value : m) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // With values from 0.2 to 0.7 the scale is 510, so 0.45 becomes 127.5. The least range keeps
    // the divisor above zero where all values are equal.
    const auto scale = static_cast<float>(255 / std::max<double>(highest - lowest, kLeastRange));
    for (float& value : m)
        value = (value - lowest) * scale;
    DBG_SAVE_IMAGE_JPG(m, Counted(name, calls), 0, true, false);
}

void DBG_EXPORT_FLOAT_MAT_AS_TEXT(const cv::Mat_<float>& m, std::string name)
{
    static std::atomic<unsigned> calls;
    SaveTable(m, Counted(name, calls), [](int, int) { return true; });
}

void DBG_EXPORT_FLOAT_MAX_CROSS_AS_TEXT(const cv::Mat_<float>& m, std::string name)
{
    static std::atomic<unsigned> calls;

    // The second peak is the highest entry that comes after a higher one.
    Peak first;
    Peak second;
    // The row 3 8 9 5 gives 9 and 5: 8 led until 9 came, and a displaced leader is not passed on
    // to `second`. Repeats of the leading value are skipped.
    for (auto entry = m.begin(); entry != m.end(); ++entry) {
        if (*entry > first.value)
            first = {*entry, entry.pos()};
        else if (*entry != first.value && *entry > second.value)
            second = {*entry, entry.pos()};
    }
    SaveTable(m, Counted(name, calls),
              [&](int x, int y) { return first.IsInLineWith(x, y) || second.IsInLineWith(x, y); });
}
