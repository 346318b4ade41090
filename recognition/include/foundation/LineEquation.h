#pragma once

#include "foundation/LineFlags.h"
#include "foundation/Position.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

/// An edge or a centre line of a patch grid, in pixels.
struct LineEquation {
    static constexpr std::uint8_t kVertical = 0;   ///< x = slope * y + intercept
    static constexpr std::uint8_t kHorizontal = 1; ///< y = slope * x + intercept
    static constexpr std::uint16_t kNoGroup = 65535;

    double slope = 0;
    double intercept = 0;
    std::uint8_t orientation = kVertical;
    std::uint8_t flag = 0; ///< LINE_F_ bits.
    std::uint16_t lineId_ = 0;
    std::uint16_t groupId_ = kNoGroup;

    /// The intercept of this line in a frame whose origin lies at (x0, y0).
    double GetInterceptAt(double x0, double y0) const;

    /// The same; null leaves the origin where it is.
    double GetInterceptAt(const ZR::PositionT<double>* origin) const;
};

/// Lines in the order of their insertion. Indexed operations return SUCCESS, or INVALID_PARAMETER for a bad index.
class LineEquationList {
public:
    LineEquationList() = default;
    explicit LineEquationList(const std::vector<LineEquation>& lines) : lines_(lines) {}

    void Append(const LineEquation& line) { lines_.push_back(line); }

    /// Inserts before the index; the size of the list appends.
    int Insert(unsigned index, const LineEquation& line);
    int Delete(unsigned index);
    int GetLineEquation(unsigned index, LineEquation& out) const;

    std::vector<LineEquation>& Lines() { return lines_; }
    const std::vector<LineEquation>& Lines() const { return lines_; }

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const LineEquation& operator[](std::size_t index) const { return lines_[index]; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<LineEquation> lines_;
};

/// The difference of the intercepts of two parallel lines. Never negative: the wrong order is a failed assertion.
double CalcDistance(const LineEquation* low, const LineEquation* high);

/// Takes lines from a clip whose origin lies at (dx, dy) to the whole image. Line and group ids are not carried over.
std::vector<LineEquation> ConvertLinesToWorld(const std::vector<LineEquation>& lines, double dx, double dy);

std::ostream& operator<<(std::ostream& os, const LineEquation& line);

/// Writes the lines to the algorithm log, under a name that may be null.
void Dump(const std::vector<LineEquation>& lines, const char* name);

/// Appends a table and a histogram of the intervals between the lines to a file in the debug folder.
/// `origin` and `title` may be null. False for fewer than two lines, or when the file cannot be written.
bool WriteLineIntervalToCSV(const std::vector<LineEquation>& lines, const char* fileName,
                            const ZR::PositionT<double>* origin = nullptr, const char* title = nullptr);
