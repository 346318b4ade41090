#pragma once

#include <cstddef>
#include <vector>

/// Splits a row or a column of values into the runs in which they rise, fall or stay level.
template <typename Value, typename Index>
class SequenceAnalyzer {
public:
    /// Looks at `length` values that lie `stride` values apart. They must outlive their analysis.
    void SetSequence(const Value* first, Index length, std::ptrdiff_t stride = 1)
    {
        first_ = first;
        length_ = length;
        stride_ = stride;
    }

    Value operator[](std::ptrdiff_t index) const { return first_[index * stride_]; }

    /// Index 0 and the last index of each run, as DelimitMonotonicRanges found them.
    const std::vector<Index>& Boundaries() const { return boundaries_; }

    /// Finds the longest runs that rise strictly, fall strictly or stay level. Returns the number of boundaries.
    Index DelimitMonotonicRanges()
    {
        boundaries_.clear();
        for (int index = 0; index < length_; ++index) {
            if (index == 0 || index + 1 == length_ || TrendAt(index) != TrendAt(index + 1))
                boundaries_.push_back(static_cast<Index>(index));
        }
        return static_cast<Index>(boundaries_.size());
    }

    /// Where between its indexes a run crosses a level. False when it is level or does not reach that far.
    bool ValueToInterpolatedIndex(float& position, float level, Index first, Index last) const
    {
        const float from = (*this)[first];
        const float to = (*this)[last];
        const bool falls = from > to;
        if (from == to || (falls ? level > from : level < from))
            return false;
        for (int index = first + 1; index <= last; ++index) {
            const float previous = (*this)[index - 1];
            const float current = (*this)[index];
            if (falls ? current <= level : current >= level) {
                position = static_cast<float>(index - 1) + (level - previous) / (current - previous);
                return true;
            }
        }
        return false;
    }

private:
    /// The sign of the step that leads to an index.
    int TrendAt(int index) const
    {
        const Value previous = (*this)[index - 1];
        const Value current = (*this)[index];
        return (current > previous) - (current < previous);
    }

    const Value* first_ = nullptr;
    Index length_ = 0;
    std::ptrdiff_t stride_ = 1;
    std::vector<Index> boundaries_;
};
