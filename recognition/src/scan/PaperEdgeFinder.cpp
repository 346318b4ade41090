/*
 * Walks along one line of pixels from either end and reports places where the brightness falls
 * steeply within a short distance. Init() sets the start, direction and depth, and must come
 * first; each search then resumes where the previous one stopped, until the depth is used up.
 */
#include "scan/PaperAreaExtraction.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxFallLength = 15;
constexpr int kMinDrop = 15;

} // namespace

void PaperAreaExtraction::PaperEdgeCandidate::Dump() const
{
    // A search from the far end has `start` above `end`, hence the absolute value.
    ZR_LOG("Line:%u Pos:%u->%u Length:%u\n", line, start, end, std::abs(end - start));
}

void PaperAreaExtraction::PaperEdgeFinder::Init(const unsigned char* line, int byteStep, int length, int depth,
                                                bool fromEnd)
{
    direction_ = fromEnd ? -1 : 1;
    position_ = fromEnd ? length - 1 : 0;
    // The end is exclusive: length 100 and depth 30 from the far end visit pixels 99 to 70. The
    // first pixel is read below, so the length must be at least 1.
    endPosition_ = position_ + direction_ * std::min(depth, length);
    pixel_ = line + std::ptrdiff_t{byteStep} * position_;
    byteStep_ = std::ptrdiff_t{byteStep} * direction_;
    previousValue_ = currentValue_ = *pixel_;
}

bool PaperAreaExtraction::PaperEdgeFinder::GetNextPixel()
{
    // At the last pixel nothing is advanced, so both values stay as they were.
    if ((endPosition_ - position_) * direction_ <= 1)
        return false;
    position_ += direction_;
    pixel_ += byteStep_;
    previousValue_ = currentValue_;
    currentValue_ = *pixel_;
    return true;
}

bool PaperAreaExtraction::PaperEdgeFinder::FindNextEdgeCandidate(PaperEdgeCandidate& candidate)
{
    while (GetNextPixel()) {
        if (currentValue_ >= previousValue_)
            continue;
        fallStart_ = position_ - direction_;
        startValue_ = previousValue_;
        // Only a strict decrease continues the fall; two equal pixels split it. In 200, 190, 170,
        // 150, 152 it runs from position 0 to 3 with a drop of 50 and is reported.
        while (GetNextPixel() && currentValue_ < previousValue_) {
        }

        // The current pixel ended the fall, or is the last of the search, which never counts as part of one.
        fallEnd_ = position_ - direction_;
        fallLength_ = std::abs(fallEnd_ - fallStart_);
        if (fallLength_ <= kMaxFallLength && startValue_ - previousValue_ >= kMinDrop) {
            candidate.start = static_cast<std::uint16_t>(fallStart_);
            candidate.end = static_cast<std::uint16_t>(fallEnd_);
            return true;
        }
    }
    return false;
}

void PaperAreaExtraction::PaperEdgeFinder::Dump() const
{
    ZR_LOG("Pos:%u->%u Length:%u StartV:%u PrevV:%u CurrV:%u Darkness:%u\n", fallStart_, fallEnd_, fallLength_,
           startValue_, previousValue_, currentValue_, startValue_ - previousValue_);
}
