#pragma once

// Images of a scan's size. Taking their memory from the system page by page can cost more than all the work on them,
// so these ask for huge pages. In every other respect they are ordinary images.

#include <opencv2/core/mat.hpp>

#include <cstddef>

namespace ZR {

/// A new image whose pixels are not initialised.
cv::Mat NewLargeImage(cv::Size size, int type);

/// As cv::Mat::clone().
cv::Mat CloneLargeImage(const cv::Mat& image);

/// Whether `buffer`'s pixels can take a new image of this size and type in place: nobody else holds them, and they
/// are not `source`'s, which is still to be read.
bool IsReusable(const cv::Mat& buffer, cv::Size size, int type, const cv::Mat& source = cv::Mat());

/// As `copy = CloneLargeImage(image)`, but in copy's own pixels where they are reusable, so that no fresh pages are
/// mapped and cleared for it: the same pixels, since every one is copied.
void CopyToLargeImage(const cv::Mat& image, cv::Mat& copy);

/// A large image that is needed only for a while, in a mapping of its own: it goes back to the system whole when this
/// is destroyed, where a freed heap block would stay resident and have later images placed round it. `Image()` is a
/// view without a holder of its own, so it must not outlive this.
class MappedImage {
public:
    /// Throws std::bad_alloc when the system gives no mapping.
    MappedImage(cv::Size size, int type);
    ~MappedImage();
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;

    const cv::Mat& Image() const { return image_; }

private:
    void* mapping_ = nullptr;
    std::size_t bytes_ = 0;
    cv::Mat image_;
};

/// Gives the pages of freed heap memory back to the system. Call it where large images have just been freed and
/// larger ones are about to be made: malloc keeps freed pages resident, and the next images would be added beside them.
void ReturnFreedMemory();

} // namespace ZR
