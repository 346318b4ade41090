/*
 * Keeps lines as a slope and an intercept, and moves them between coordinate systems whose origins
 * differ by a shift. A vertical line is x = intercept + slope * y and a horizontal one y =
 * intercept + slope * x, so steep lines need no infinite slope. The list functions check the index
 * first and report a bad one by their return code.
 */
#include "foundation/LineEquation.h"

#include "foundation/AlgorithmLog.h"

#include <cmath>
#include <ostream>

double LineEquation::GetInterceptAt(double x0, double y0) const
{
    switch (orientation) {
    case kVertical:
        // The line's x at height y0, measured from x0: slope 0.5 and intercept 10 seen from (4, 6)
        // give 10 + 3 - 4 = 9.
        return intercept + slope * y0 - x0;
    case kHorizontal:
        return intercept + slope * x0 - y0;
    default:
        return intercept;
    }
}

double LineEquation::GetInterceptAt(const ZR::PositionT<double>* origin) const
{
    return origin ? GetInterceptAt(origin->x, origin->y) : intercept;
}

int LineEquationList::Insert(unsigned index, const LineEquation& line)
{
    // An index equal to the size is allowed and appends.
    if (index > lines_.size())
        return INVALID_PARAMETER;
    lines_.insert(lines_.begin() + index, line);
    return SUCCESS;
}

int LineEquationList::Delete(unsigned index)
{
    if (index >= lines_.size())
        return INVALID_PARAMETER;
    lines_.erase(lines_.begin() + index);
    return SUCCESS;
}

int LineEquationList::GetLineEquation(unsigned index, LineEquation& out) const
{
    // On a bad index the caller's line is left untouched.
    if (index >= lines_.size())
        return INVALID_PARAMETER;
    out = lines_[index];
    return SUCCESS;
}

double CalcDistance(const LineEquation* low, const LineEquation* high)
{
    // This is the gap along the axis at coordinate 0, not the perpendicular distance, and the
    // slopes play no part. The caller passes the line with the larger intercept as high.
    const double distance = high->intercept - low->intercept;
    if (distance < 0) {
        ZR_LOG("Error: distance=%G intercept(high:%G low:%G)\n", distance, high->intercept, low->intercept);
        ZR_ASSERT(false);
    }
    return std::abs(distance);
}

std::vector<LineEquation> ConvertLinesToWorld(const std::vector<LineEquation>& lines, double dx, double dy)
{
    std::vector<LineEquation> converted;
    converted.reserve(lines.size());
    for (const LineEquation& line : lines) {
        // The reverse of GetInterceptAt for an origin at (dx, dy): slope 0.5 and intercept 9 with
        // a shift of (4, 6) give 9 + 4 - 3 = 10. The slope stays, as a shift does not turn the
        // line.
        const double intercept = line.orientation == LineEquation::kVertical ? line.intercept + dx - line.slope * dy
                                                                             : line.intercept + dy - line.slope * dx;
        converted.push_back({line.slope, intercept, line.orientation, line.flag});
    }
    return converted;
}

std::ostream& operator<<(std::ostream& os, const LineEquation& line)
{
    return os << "(slope, intercept) = (" << line.slope << ", " << line.intercept << " )";
}

void Dump(const std::vector<LineEquation>& lines, const char* name)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s[%u]:\n", name ? name : "LineEquation", static_cast<unsigned>(lines.size()));
    for (unsigned index = 0; const LineEquation& line : lines)
        Log_printf("[%u] Slope:%G Intercept:%G\n", index++, line.slope, line.intercept);
}
