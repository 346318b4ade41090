/*
 * Checks that the memory of a MappedImage leaves the process with it, and when a copy may reuse an
 * earlier buffer. IsMapped asks the kernel about the pages of the first and last pixel, once while
 * the image lives and again after its scope ends. The copy test runs a table of earlier images
 * through CopyToLargeImage and compares data pointers to see whether the buffer was kept.
 */
#include "foundation/LargeImage.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cerrno>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

/// Whether the page that holds this address is mapped in the process.
bool IsMapped(const void* address)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // mincore takes only page-aligned addresses and sets ENOMEM for unmapped memory; any other
    // error counts as mapped.
    auto* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
    unsigned char resident = 0;
    return mincore(start, 1, &resident) == 0 || errno != ENOMEM;
}

TEST(LargeImage, GivesAMappedImageBackWholeWhenItIsDestroyed)
{
    const cv::Size size(2481, 3000); // not a whole number of pages
    const std::uint8_t* first = nullptr;
    const std::uint8_t* last = nullptr;
    {
        const ZR::MappedImage mapped(size, CV_8UC1);
        cv::Mat image = mapped.Image();
        ASSERT_EQ(image.size(), size);
        ASSERT_EQ(image.type(), CV_8UC1);
        ASSERT_TRUE(image.isContinuous());
        image.setTo(7);
        image.at<std::uint8_t>(size.height - 1, size.width - 1) = 9;
        EXPECT_EQ(cv::countNonZero(image != 7), 1);
        first = image.data;
        last = image.ptr(size.height - 1) + size.width - 1;
        EXPECT_TRUE(IsMapped(first));
        EXPECT_TRUE(IsMapped(last));
    }
    // The pointers are only asked about, never read, since their memory is gone.
    EXPECT_FALSE(IsMapped(first));
    EXPECT_FALSE(IsMapped(last));

    const ZR::MappedImage empty({0, 5}, CV_8UC1);
    EXPECT_TRUE(empty.Image().empty());
}

TEST(LargeImage, CopiesIntoTheImageBeforeOnlyWhereNobodyElseReadsIt)
{
    cv::Mat1b image(40, 30);
    cv::RNG(9).fill(image, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat1b wider(40, 60, 5);
    struct Case {
        const char* what;
        cv::Mat copy;
        bool reused;
        cv::Mat holder = {};
    };
    const cv::Mat shared(image.size(), CV_8UC1, cv::Scalar(1));
    // Reuse needs the same size and type, rows without gaps and no other owner. In the last case
    // the clone's own header dies at once, so the view is the only owner and the gaps alone forbid
    // reuse.
    Case cases[] = {
        {"none before", cv::Mat(), false},
        {"its own", cv::Mat(image.size(), CV_8UC1, cv::Scalar(2)), true},
        {"held by somebody else", shared, false, shared},
        {"the image's own pixels", image, false},
        {"another type", cv::Mat(image.size(), CV_16SC1, cv::Scalar(3)), false},
        {"another size", cv::Mat(20, 30, CV_8UC1, cv::Scalar(4)), false},
        {"a view with gaps", wider.clone().colRange(0, 30), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cv::Mat held = c.holder.clone();
        const unsigned char* const pixels = c.copy.data;
        ZR::CopyToLargeImage(image, c.copy);
        EXPECT_EQ(c.copy.data == pixels, c.reused);
        ASSERT_EQ(c.copy.size(), image.size());
        ASSERT_EQ(c.copy.type(), image.type());
        EXPECT_EQ(cv::countNonZero(c.copy != image), 0);
        EXPECT_EQ(cv::norm(c.holder, held, cv::NORM_INF), 0);
    }
}

} // namespace
