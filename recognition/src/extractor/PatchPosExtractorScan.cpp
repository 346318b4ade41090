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

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <ios>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

constexpr unsigned kInstanceNumbers = 256;

/// The raw scan's file names, one for each attempt, from the name format chosen now.
std::function<std::string(unsigned)> RawImageNames(std::uint8_t instanceId)
{
    // A process of another PID namespace may share the folder and have our number: a name taken is someone else's.
    return [format = gpRawImageTmpFileNameFormat, instanceId](unsigned attempt) {
        const auto instance = static_cast<std::uint8_t>(instanceId + attempt);
        return cv::format(format, static_cast<unsigned>(getpid()), static_cast<unsigned>(instance));
    };
}

/// Room for the PNG of an 8-bit image however badly it compresses: a filter byte on each row, deflate's stored blocks
/// and a chunk header for every few kilobytes, with some to spare.
std::size_t PngBound(const cv::Mat& image)
{
    const std::size_t filtered = image.total() * image.elemSize() + static_cast<std::size_t>(image.rows);
    return filtered + filtered / 256 + 4096;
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
    cv::Mat working;
    const int result = WritesRawImageAside() ? ConditionBesideWrite(chartPaper, isEdited, working)
                                             : ConditionAfterWrite(chartPaper, isEdited, working);
    ZR::ReturnFreedMemory(); // the PNG's bytes and the conditioning's own images, before the whole image is made
    if (result == SUCCESS)
        SetWholeImage(working, isEdited);
    return result;
}

int PatchPosExtractor::ConditionAfterWrite(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working)
{
    const bool saved = SaveRawImage();
    // Conditioning ends in a buffer of its own. An edited scan would stay in the caller's, who may free it.
    wholeImage_ = saved && !isEdited ? rawImage_ : ZR::CloneLargeImage(rawImage_);
    if (saved)
        SaveAndReleaseRawImage();
    return ConditionAndFindPaper(chartPaper, isEdited, working);
}

bool PatchPosExtractor::WritesRawImageAside()
{
    // One thread is what the caller asked for; with the log open, its lines keep their order.
    return cv::getNumThreads() > 1 && !ZR::IsLogOpen();
}

int PatchPosExtractor::ConditionBesideWrite(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working)
{
    // Conditioning works in the pixels as handed over, which may be the caller's; the writer reads a copy of them,
    // which lives no longer than the write. The bytes' memory comes from this thread, so that it serves this thread
    // again once they are freed.
    std::optional<ZR::MappedImage> copy;
    cv::Mat raw;
    std::vector<unsigned char> bytes;
    try {
        if (isEdited) {
            raw = rawImage_;
        } else {
            raw = copy.emplace(rawImage_.size(), rawImage_.type()).Image();
            rawImage_.copyTo(raw);
        }
        bytes.reserve(PngBound(raw));
    } catch (const std::bad_alloc&) { // no room for a copy: write the scan first, as in the plain order
        return ConditionAfterWrite(chartPaper, isEdited, working);
    } catch (const cv::Exception&) {
        return ConditionAfterWrite(chartPaper, isEdited, working);
    }
    const auto nameOf = RawImageNames(instanceId_);
    ZR_LOG("Saving rawImage_ to \"%s\"...\n", ZR::TempFilePath(nameOf(0).c_str()).c_str());
    RawImageWrite write;
    std::jthread writer;
    try {
        writer = std::jthread([&] { write = EncodeAndWriteRawImage(raw, nameOf, bytes); });
    } catch (const std::system_error&) { // no thread to be had: write it first, as in the plain order
        write = EncodeAndWriteRawImage(raw, nameOf, bytes);
    }

    // As the plain order leaves them: the scan released once it is in its file, and the pixels as handed over if not.
    const auto keepFile = [&] {
        if (writer.joinable())
            writer.join();
        if (KeepRawImageFile(write, nameOf(0))) {
            SaveAndReleaseRawImage();
        } else if (!isEdited) {
            if (wholeImage_.datastart == rawImage_.datastart) // conditioning stopped before it left them
                wholeImage_ = ZR::CloneLargeImage(wholeImage_);
            raw.copyTo(rawImage_);
        }
    };
    int result = FAILURE;
    try {
        // An edited scan's copy may find no memory while the file is being written, which is then kept all the same.
        wholeImage_ = isEdited ? ZR::CloneLargeImage(rawImage_) : rawImage_;
        result = ConditionAndFindPaper(chartPaper, isEdited, working);
    } catch (...) {
        keepFile();
        throw;
    }
    keepFile();
    return result;
}

int PatchPosExtractor::ConditionAndFindPaper(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working)
{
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
    working = wholeImage_;
    if (chartPaper_.PaperRect == ZR::ImageRect{}) {
        working = ZR::CloneLargeImage(wholeImage_);
        EliminateShading(working); // a paper that was not found shows as an all-zero rectangle
    }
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
    ZR::CopyToLargeImage(image, wholeImage_); // into the whole image before, which is no longer read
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

PatchPosExtractor::RawImageWrite
PatchPosExtractor::EncodeAndWriteRawImage(const cv::Mat& raw, const std::function<std::string(unsigned)>& nameOf,
                                          std::vector<unsigned char>& bytes)
{
    RawImageWrite write;
    cvTimer timer;
    timer.Start();
    errno = 0;
    try {
        write.encoded = ZR::EncodeImage(".png", raw, bytes);
        if (write.encoded)
            write.path = ZR::WriteNewTempFile(nameOf, kInstanceNumbers, bytes);
    } catch (...) {
        write.exception = std::current_exception();
    }
    write.error = errno;
    write.seconds = timer.GetSec();
    return write;
}

bool PatchPosExtractor::WriteRawImageFile()
{
    const auto nameOf = RawImageNames(instanceId_);
    ZR_LOG("Saving rawImage_ to \"%s\"...\n", ZR::TempFilePath(nameOf(0).c_str()).c_str());
    RawImageWrite write;
    {
        std::vector<unsigned char> bytes;
        write = EncodeAndWriteRawImage(rawImage_, nameOf, bytes);
    }
    return KeepRawImageFile(write, nameOf(0));
}

bool PatchPosExtractor::KeepRawImageFile(const RawImageWrite& write, const std::string& firstName)
{
    errno = write.error;
    int result = write.path ? SUCCESS : FAILURE;
    if (write.exception)
        result = CatchExceptions("WriteRawImageFile", [&]() -> int { std::rethrow_exception(write.exception); });
    const int error = write.exception ? errno : write.error;
    ZR_LOG("cv::imwrite elapsed: %G(s)\n", write.seconds);
    if (result != SUCCESS || !write.path) {
        if (write.encoded) // no candidate folder took the file
            ZR_LOG("Error: CreateTempFile(\"%s\") failed. (%s)\n", firstName.c_str(), std::strerror(error));
        else
            ZR_LOG("Error: imwrite failed. (%s)\n", std::strerror(error));
        return false;
    }
    rawImageFile_ = *write.path;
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
