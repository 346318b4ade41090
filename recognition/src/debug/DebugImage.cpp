/*
 * Writes images to disk, either as debug pictures in the debug folder or, through saveimg and
 * SaveGrayImage, under a path that the caller supplies. Each DBG_ function has its own static
 * Writer, which fixes the name shown in the log and the file extension and adds up the time its
 * saves have taken. DBG_SAVE_IMAGE_ and DBG_SAVE_IMAGE_JPG do nothing while the log is closed,
 * whereas DBG_SAVE_IMAGE_JPG_0 writes in either case.
 */
#include "debug/DebugImage.h"

#include "DebugFileName.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

namespace {

/// Writes the debug images of one entry point, and keeps the time spent on them.
struct Writer {
    const char* entryPoint;
    const char* extension;
    // The Writer objects are static, so calls from different threads add to the same total.
    std::atomic<double> totalSeconds = 0.0;

    void Save(const cv::Mat& image, std::string name, bool numbered, const std::vector<int>& parameters)
    {
        cvTimer timer;
        timer.Start();
        const std::string path = gDebugPath + ZR::DebugFileName(std::move(name), numbered, extension);
        // Cleared first, so that the message below cannot report an error left over from some
        // earlier call.
        errno = 0;
        if (!ZR::WriteImageFile(path, image, parameters))
            ZR_LOG("cv::imwrite failed. (%s)\n", std::generic_category().message(errno).c_str());

        const double elapsed = timer.GetSec();
        // The result of += is the total right after this call's share, so the line logged below
        // stays consistent even if another thread adds its time meanwhile.
        const double total = totalSeconds += elapsed;
        ZR::WriteToLog([&](std::ostream& log) {
            WriteTime(nullptr, log);
            Log_printf(" %s(\"%s\") Elapsed:%G(s) TotalElapsed:%G(s)\n", entryPoint, path.c_str(), elapsed, total);
        });
    }
};

std::vector<int> ParameterIf(bool wanted, cv::ImwriteFlags parameter, int value)
{
    // OpenCV expects its write parameters as pairs of flag and value. An empty list leaves the
    // encoder at its defaults.
    return wanted ? std::vector<int>{parameter, value} : std::vector<int>{};
}

} // namespace

void DBG_SAVE_IMAGE_(const cv::Mat& image, std::string name, bool bUseNumbering, bool bilevel)
{
    static constinit Writer writer{"DBG_SAVE_IMAGE_", ".png"};
    if (!ZR::IsLogOpen())
        return;
    writer.Save(image, std::move(name), bUseNumbering, ParameterIf(bilevel, cv::IMWRITE_PNG_BILEVEL, 1));
    ZR_ASSERT(bUseNumbering);
}

void DBG_SAVE_IMAGE_JPG(const cv::Mat& image, std::string name, int quality, bool bUseNumbering, bool useQuality)
{
    static constinit Writer writer{"DBG_SAVE_IMAGE_JPG", ".jpg"};
    if (ZR::IsLogOpen())
        writer.Save(image, std::move(name), bUseNumbering, ParameterIf(useQuality, cv::IMWRITE_JPEG_QUALITY, quality));
}

void DBG_SAVE_IMAGE_JPG_0(const cv::Mat& image, std::string name, int quality, bool bUseNumbering, bool useQuality)
{
    static constinit Writer writer{"DBG_SAVE_IMAGE_JPG_0", ".jpg"};
    writer.Save(image, std::move(name), bUseNumbering, ParameterIf(useQuality, cv::IMWRITE_JPEG_QUALITY, quality));
}

void saveimg(std::string name, const cv::Mat& image)
{
    ZR::WriteImageFile(std::move(name) + ".png", image);
}

bool SaveGrayImage(tagImageType type, unsigned char* data, unsigned width, unsigned height, bool upsideDown,
                   std::string first, std::string second)
{
    // The image type serves as the index, so the order here has to follow the values of
    // tagImageType.
    static constexpr std::array kExtensions = {".tiff", ".bmp", ".png", ".jpg"};
    if (type < kImageTypeTiff || type > kImageTypeJpeg || !data)
        return false;

    // The Mat only wraps the caller's buffer, which must hold height rows of exactly width bytes
    // without padding.
    cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_8UC1, data);
    // Swaps the rows from top to bottom in place, so the caller's buffer stays flipped after the
    // call.
    if (upsideDown)
        cv::flip(image, image, 0);
    return ZR::WriteImageFile(std::move(first) + std::move(second) + kExtensions[type], image);
}
