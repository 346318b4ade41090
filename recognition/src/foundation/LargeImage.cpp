/*
 * Allocates image buffers so that the system can back them with huge pages, and copies images into
 * them. Heap images are advised only on the aligned part inside their buffer, while a mapped image
 * gets its own mapping whose start is moved to a huge page boundary. The system calls made here
 * leave errno as they found it.
 */
#include "foundation/LargeImage.h"

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

/// Only advice: where the system refuses it, the image gets ordinary pages.
void AdviseHugePages(void* start, std::size_t bytes)
{
    // Moves start up to the next boundary and takes the skipped bytes off the size, or gives null
    // if no whole huge page is left. A 6 MiB buffer that begins 1 MiB past a boundary keeps 5 MiB,
    // of which the first 4 are advised.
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

bool ZR::IsReusable(const cv::Mat& buffer, cv::Size size, int type, const cv::Mat& source)
{
    // A count of 1 means that no other header sees these pixels, so overwriting them is unnoticed.
    // A header over outside memory has a null u and is never reused.
    return buffer.u != nullptr && buffer.u->refcount == 1 && (source.u == nullptr || buffer.u != source.u) &&
           buffer.isContinuous() && buffer.size() == size && buffer.type() == type;
}

void ZR::CopyToLargeImage(const cv::Mat& image, cv::Mat& copy)
{
    if (IsReusable(copy, image.size(), image.type(), image))
        image.copyTo(copy);
    else
        copy = CloneLargeImage(image);
}

ZR::MappedImage::MappedImage(cv::Size size, int type)
{
    CV_Assert(size.width >= 0 && size.height >= 0);
    const std::size_t pixels = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    const std::size_t imageBytes = pixels * CV_ELEM_SIZE(type);
    // mmap rejects a length of 0, so an image without pixels needs no mapping.
    if (imageBytes == 0) {
        image_.create(size, type);
        return;
    }
    // A huge page more than the image, so that its pages can start on a huge page's boundary.
    bytes_ = imageBytes + kHugePage;
    const int error = errno;
    mapping_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        errno = error;
        throw std::bad_alloc();
    }
    void* start = mapping_;
    std::size_t room = bytes_;
    // The start moves by less than one huge page, so the image still fits: 3 MiB of pixels map 5
    // MiB, and a shift of 1.5 MiB leaves 3.5.
    std::align(kHugePage, imageBytes, start, room);
    AdviseHugePages(start, imageBytes);
    // This header does not own the memory, so copies of it must not be used after the destructor
    // has unmapped the pixels.
    image_ = cv::Mat(size, type, start);
}

ZR::MappedImage::~MappedImage()
{
    if (mapping_) {
        const int error = errno;
        munmap(mapping_, bytes_);
        errno = error;
    }
}

void ZR::ReturnFreedMemory()
{
#if defined(__GLIBC__)
    const int error = errno;
    malloc_trim(0);
    errno = error;
#endif
}
