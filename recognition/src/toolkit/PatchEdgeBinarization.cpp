#include "toolkit/PatchEdgeBinarization.h"

#include "SignFlips.h"

#include "foundation/Result.h"

#include <opencv2/imgproc.hpp>

namespace {

cv::Mat MarkStrongEdges(const cv::Mat& edges, int threshold, unsigned char value)
{
    cv::Mat marks(edges.size(), CV_8UC1);
    const int width = edges.cols;
    for (int y = 0; y < edges.rows; ++y) {
        const short* in = edges.ptr<short>(y);
        unsigned char* out = marks.ptr(y);
        for (int x = 0; x < width; ++x)
            out[x] = std::abs(in[x]) >= threshold ? value : 0;
    }
    return marks;
}

/// The rows of ClearSignFlips(). Two shorts have a product below 0 where their signs differ and neither is 0, which
/// is tested in 16 bits, a vector twice as wide as the products'.
[[gnu::always_inline]] inline void ClearSignFlipsBody(const cv::Mat& edges, cv::Mat& result, cv::Point step)
{
    const int end = edges.cols - step.x;
    for (int y = step.y; y < edges.rows - step.y; ++y) {
        const short* before = edges.ptr<short>(y - step.y);
        const short* after = edges.ptr<short>(y + step.y);
        unsigned char* out = result.ptr(y);
        for (int x = step.x; x < end; ++x) {
            const short a = before[x - step.x];
            const short b = after[x + step.x];
            out[x] = (a ^ b) < 0 && a != 0 && b != 0 ? 0 : out[x];
        }
    }
}

} // namespace

[[gnu::target("avx2")]] void ZR::signflips::ClearSignFlipsWithAvx2(const cv::Mat& edges, cv::Mat& result,
                                                                   cv::Point step)
{
    ClearSignFlipsBody(edges, result, step);
}

void ZR::signflips::ClearSignFlipsWithBaseline(const cv::Mat& edges, cv::Mat& result, cv::Point step)
{
    ClearSignFlipsBody(edges, result, step);
}

namespace {

/// Clears each pixel whose neighbours one step before and one step after it have opposite signs.
void ClearSignFlips(const cv::Mat& edges, cv::Mat& result, cv::Point step)
{
    CV_Assert(edges.type() == CV_16SC1 && result.type() == CV_8UC1 && edges.size() == result.size());
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto clearOfThisMachine = __builtin_cpu_supports("avx2") ? ZR::signflips::ClearSignFlipsWithAvx2
                                                                          : ZR::signflips::ClearSignFlipsWithBaseline;
    clearOfThisMachine(edges, result, step);
}

} // namespace

int PatchEdgeBinarization::Exec(cv::Mat edges, cv::Mat& result, tagTypeDirection direction, unsigned char value)
{
    CV_Assert(edges.type() == CV_16SC1);
    result = MarkStrongEdges(edges, threshold_, value);
    if (direction == kVertical)
        PreProcessForVertical(edges, result);
    else if (direction == kHorizontal)
        PreProcessForHorizontal(edges, result);
    else
        return FAILURE;
    binImage_ = result;
    return SUCCESS;
}

void PreProcessForVertical(const cv::Mat& edges, cv::Mat& result)
{
    if (!edges.empty())
        ClearSignFlips(edges, result, {0, 1});
}

void PreProcessForHorizontal(const cv::Mat& edges, cv::Mat& result)
{
    if (!edges.empty())
        ClearSignFlips(edges, result, {1, 0});
}

int BinarizeImage(const cv::Mat& src, cv::Mat& result, unsigned char threshold, unsigned char value)
{
    if (src.type() != CV_8UC1)
        return FAILURE;
    cv::Mat binary;
    if (!src.empty())
        cv::threshold(src, binary, threshold, value, cv::THRESH_BINARY);
    result = binary;
    return SUCCESS;
}
