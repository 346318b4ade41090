// The hand-over of a scan, and the temporary file that keeps its raw pixels out of memory.

#include "EntryStamps.h"
#include "ScanConditioning.h"
#include "debug/DebugImage.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/LargeImage.h"
#include "foundation/LocalTime.h"
#include "foundation/SafeFile.h"
#include "foundation/TempFile.h"
#include "scan/PaperAreaExtraction.h"

#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <ios>
#include <optional>

#include <unistd.h>

namespace {

// The two numbers are the process and the extractor.
constexpr const char* kRawImageTmpFileNameFormat = "$KQ5_CisRawImage_%u_%u.png";
constexpr const char* kEditedImageTmpFileNameFormat = "$KQ5_CisEditedImage_%u_%u.png";
constexpr const char* kFixedImageTmpFileNameFormat = "$KQ5_CisFixedImage_%u_%u.png";

/// The name for the next raw scan that is saved.
constinit const char* gpRawImageTmpFileNameFormat = kRawImageTmpFileNameFormat;

void SaveDebugScan(const cv::Mat& scan, bool edited, bool noPreProcess)
{
    if (!ZR::IsLogOpen() || scan.empty())
        return;
    const char* prefix = noPreProcess ? "$CisRaw_Measurement" : edited ? "$CisEdited" : "$CisRaw";
    const std::tm local = ZR::LocalTime(std::time(nullptr));
    DBG_SAVE_IMAGE_(scan, cv::format("%s_%02d%02d%02d_%02d%02d%02d", prefix, local.tm_year % 100, local.tm_mon + 1,
                                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
}

/// The frame of a hand-over from memory, round the step that takes the pixels.
template <typename HandOver>
int TraceHandOver(const void* pixels, unsigned width, unsigned height, bool paperGiven, bool edit, bool copyImage,
                  bool noPreProcess, HandOver&& handOver)
{
    constexpr const char* kName = "SetCisWholeImage";

    ZR::StampEntry();
    LogScope trace(kName, LogExit::Timed, "%s(image:%p(%u x %u) chartPaper:%d edit:%d copyImage:%d noPreProcess:%d)\n",
                   kName, pixels, width, height, paperGiven, edit, copyImage, noPreProcess);
    const int result = trace.Leave(handOver());
    ZR::StampExit();
    return result;
}

/// The caller's pixels as an image; empty for a null pointer, which OpenCV would refuse.
cv::Mat Wrap(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::int32_t step)
{
    if (!pixels)
        return {};
    if (step < 0)
        CV_Error(cv::Error::StsBadArg, "step < 0");
    return {static_cast<int>(height), static_cast<int>(width), CV_8UC1, const_cast<std::uint8_t*>(pixels),
            static_cast<std::size_t>(step)};
}

bool LeaveWith(bool ok, const char* name, const LogScope& trace)
{
    ZR_LOG("%s -> %s (elapsed: %G(s))\n", name, ok ? "OK" : "NG", trace.Elapsed());
    return ok;
}

} // namespace

int PatchPosExtractor::SetCisWholeImage(const std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                                        std::int32_t step, const ZR::tagChartPaper* chartPaper, bool edit,
                                        bool copyImage, bool noPreProcess)
{
    return TraceHandOver(image, width, height, chartPaper, edit, copyImage, noPreProcess, [&] {
        return CatchExceptions("SetCisWholeImage", [&] {
            return TakeScan(Wrap(image, width, height, step), chartPaper, edit, copyImage, noPreProcess);
        });
    });
}

int PatchPosExtractor::SetCisWholeImage(const cv::Mat& image, const ZR::tagChartPaper* chartPaper, bool edit,
                                        bool copyImage, bool noPreProcess)
{
    const auto width = static_cast<unsigned>(image.cols);
    const auto height = static_cast<unsigned>(image.rows);
    return TraceHandOver(image.data, width, height, chartPaper, edit, copyImage, noPreProcess, [&] {
        return CatchExceptions("SetCisWholeImage",
                               [&] { return TakeScan(image, chartPaper, edit, copyImage, noPreProcess); });
    });
}

int PatchPosExtractor::SetCisWholeImage(const std::string& fileName, const ZR::tagChartPaper* chartPaper, bool edit,
                                        bool noPreProcess)
{
    ZR::StampEntry();
    LogScope trace(__func__, LogExit::Timed, "%s(\"%s\" chartPaper:%d edit:%d noPreProcess:%d)\n", __func__,
                   fileName.c_str(), chartPaper != nullptr, edit, noPreProcess);
    const int result = trace.Leave(CatchExceptions(__func__, [&] {
        rawImage_ =
            ZR::ReadImageFile(fileName, cv::IMREAD_GRAYSCALE | cv::IMREAD_IGNORE_ORIENTATION, ZR::Links::kFollowed);
        return SetCisWholeImageCommon(chartPaper, edit, noPreProcess);
    }));
    ZR::StampExit(false);
    return result;
}

int PatchPosExtractor::TakeScan(const cv::Mat& image, const ZR::tagChartPaper* chartPaper, bool edit, bool copyImage,
                                bool noPreProcess)
{
    if (image.type() != CV_8UC1)
        return INVALID_INPUT_IMAGE;
    rawImage_ = copyImage ? ZR::CloneLargeImage(image) : image;
    SaveDebugScan(rawImage_, edit, noPreProcess);
    return SetCisWholeImageCommon(chartPaper, edit, noPreProcess);
}

int PatchPosExtractor::SetCisWholeImageCommon(const ZR::tagChartPaper* chartPaper, bool isEdited, bool noPreProcess)
{
    ZR_LOG("%s(rawImage_[W:%d H:%d Sz:%uBytes] chartPaper:%d isEdited:%d noPreProcess:%d)\n", __func__, rawImage_.cols,
           rawImage_.rows, static_cast<unsigned>(rawImage_.total()), chartPaper != nullptr, isEdited, noPreProcess);
    if (chartPaper)
        chartPaper->Dump(true);

    const int result = CatchExceptions(__func__, [&] {
        if (rawImage_.empty())
            return CIS_IMAGE_NOT_SET;
        rawCols_ = static_cast<std::uint32_t>(rawImage_.cols);
        rawRows_ = static_cast<std::uint32_t>(rawImage_.rows);
        if (!noPreProcess)
            return PrepareWholeImage(chartPaper, isEdited);
        if (chartPaper) {
            chartPaper_ = *chartPaper;
            CalcWholeCisTransforms();
        }
        return SUCCESS;
    });
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int PatchPosExtractor::PrepareWholeImage(const ZR::tagChartPaper* chartPaper, bool isEdited)
{
    RemoveRawImageFile(); // it holds an earlier scan
    gpRawImageTmpFileNameFormat = isEdited ? kEditedImageTmpFileNameFormat : kRawImageTmpFileNameFormat;
    const bool saved = SaveRawImage();
    // Conditioning ends in a buffer of its own. An edited scan would stay in the caller's, who may free it.
    wholeImage_ = saved && !isEdited ? rawImage_ : ZR::CloneLargeImage(rawImage_);
    if (saved)
        SaveAndReleaseRawImage();

    if (!isEdited) {
        bool fixed = false;
        const int result = ZR::ConditionScan(wholeImage_, bUseNoiseFilter_, fixed);
        if (fixed)
            gpRawImageTmpFileNameFormat = kFixedImageTmpFileNameFormat;
        if (result != SUCCESS) {
            wholeImage_ = wholeImage_.clone(); // it has not left the caller's buffer yet
            return result;
        }
    }

    if (chartPaper) {
        chartPaper_ = {chartPaper->PaperRect, chartPaper->PaperFrameRect};
        chartPaperGiven_ = true;
    }
    cv::Mat working = wholeImage_;
    if (chartPaper_.PaperRect == ZR::ImageRect{}) {
        working = ZR::CloneLargeImage(wholeImage_);
        EliminateShading(working); // a paper that was not found shows as an all-zero rectangle
    }
    SetWholeImage(working, isEdited);
    return SUCCESS;
}

int PatchPosExtractor::EliminateShading(cv::Mat& image)
{
    ZR_LOG("%s start\n", __func__);
    PaperAreaExtraction finder(false);
    tagPaperRect corners;
    const int result = finder.Exec(image, true, &corners);
    chartPaper_.PaperRect = corners.ToImageRect();
    chartPaper_.RotCenter = {0, 0};
    chartPaper_.Angle = 0;
    wholeImage_ = ZR::CloneLargeImage(image);
    finder.EraseExterior();
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

bool PatchPosExtractor::SaveRawImage()
{
    const LogScope trace(__func__, LogExit::None);
    if (rawImage_.empty()) {
        ZR_LOG("Already released.\n");
        return LeaveWith(false, __func__, trace);
    }
    if (!rawImageFile_.empty()) {
        ZR_LOG("Already saved.\n");
        return LeaveWith(true, __func__, trace);
    }
    return LeaveWith(WriteRawImageFile(), __func__, trace);
}

bool PatchPosExtractor::WriteRawImageFile()
{
    constexpr unsigned kInstanceNumbers = 256;
    // A process of another PID namespace may share the folder and have our number: a name taken is someone else's.
    const auto nameOf = [this](unsigned attempt) {
        const auto instance = static_cast<std::uint8_t>(instanceId_ + attempt);
        return cv::format(gpRawImageTmpFileNameFormat, static_cast<unsigned>(getpid()),
                          static_cast<unsigned>(instance));
    };
    ZR_LOG("Saving rawImage_ to \"%s\"...\n", ZR::TempFilePath(nameOf(0).c_str()).c_str());
    cvTimer timer;
    timer.Start();
    errno = 0;
    std::optional<std::string> path;
    bool encoded = false;
    const int result = CatchExceptions(__func__, [&] {
        const auto bytes = ZR::EncodeImage(".png", rawImage_);
        encoded = bytes.has_value();
        if (encoded)
            path = ZR::WriteNewTempFile(nameOf, kInstanceNumbers, *bytes);
        return path ? SUCCESS : FAILURE;
    });
    const int error = errno;
    ZR_LOG("cv::imwrite elapsed: %G(s)\n", timer.GetSec());
    if (result != SUCCESS || !path) {
        if (encoded) // no candidate folder took the file
            ZR_LOG("Error: CreateTempFile(\"%s\") failed. (%s)\n", nameOf(0).c_str(), std::strerror(error));
        else
            ZR_LOG("Error: imwrite failed. (%s)\n", std::strerror(error));
        return false;
    }
    rawImageFile_ = *path;
    ZR_LOG("Saved as \"%s\"\n", rawImageFile_.c_str());
    return true;
}

void PatchPosExtractor::RemoveRawImageFile()
{
    if (rawImageFile_.empty())
        return;
    ZR_LOG("Deleting \"%s\"\n", rawImageFile_.c_str());
    errno = 0;
    if (unlink(rawImageFile_.c_str()) != 0)
        ZR_LOG("unlink(\"%s\") failed. (%s)\n", rawImageFile_.c_str(), std::strerror(errno));
    rawImageFile_.clear();
}

bool PatchPosExtractor::SaveAndReleaseRawImage()
{
    const LogScope trace(__func__, LogExit::None);
    if (rawImage_.empty()) {
        ZR_LOG("Already released.\n");
        return LeaveWith(true, __func__, trace);
    }
    if (!SaveRawImage())
        return LeaveWith(false, __func__, trace);

    rawImage_.release();
    ZR_LOG("rawImage_ released.\n");
    ZR_LOG("rawImage_(after release): rows=%d cols=%d\n", rawImage_.rows, rawImage_.cols);
    ZR_LOG("cisWholeImage_: RowSize=%d ColSize=%d rows=%d cols=%d\n", static_cast<int>(cisWholeImage_.rows_),
           static_cast<int>(cisWholeImage_.cols_), cisWholeImage_.image_.rows, cisWholeImage_.image_.cols);
    return LeaveWith(true, __func__, trace);
}

cv::Mat& PatchPosExtractor::GetRawImage() const
{
    const LogScope trace(__func__);
    if (rawImage_.empty()) {
        ZR_LOG("Reloading rawImage_...\n");
        errno = 0;
        rawImage_ = ZR::ReadTempImage(rawImageFile_);
        if (rawImage_.empty())
            ZR_LOG("rawImage_ reload failed. (%s)\n", std::strerror(errno));
        CV_Assert(!rawImage_.empty());
    }
    return rawImage_;
}
