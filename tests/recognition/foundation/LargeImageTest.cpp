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
    EXPECT_FALSE(IsMapped(first));
    EXPECT_FALSE(IsMapped(last));

    const ZR::MappedImage empty({0, 5}, CV_8UC1);
    EXPECT_TRUE(empty.Image().empty());
}

} // namespace
