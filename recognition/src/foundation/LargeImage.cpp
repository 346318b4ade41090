#include "foundation/LargeImage.h"

#include <cerrno>
#include <cstddef>
#include <memory>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

/// Only advice: where the system refuses it, the image gets ordinary pages.
void AdviseHugePages(void* start, std::size_t bytes)
{
    if (!std::align(kHugePage, kHugePage, start, bytes))
        return;
    const int error = errno; // the logs note every change of it
    madvise(start, bytes - bytes % kHugePage, MADV_HUGEPAGE);
    errno = error;
}

} // namespace

cv::Mat ZR::NewLargeImage(cv::Size size, int type)
{
    cv::Mat image(size, type);
    AdviseHugePages(image.data, image.total() * image.elemSize());
    return image;
}

cv::Mat ZR::CloneLargeImage(const cv::Mat& image)
{
    cv::Mat copy = NewLargeImage(image.size(), image.type());
    image.copyTo(copy);
    return copy;
}
