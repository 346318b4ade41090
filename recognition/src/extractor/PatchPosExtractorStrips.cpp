// PatchPosExtractor: the strips that are scanned during the measurement, from a buffer or from a file.

#include "extractor/PatchPosExtractor.h"

#include "EntryStamps.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {

/// The lines that consecutive strips of a replay share.
constexpr int kReplayOverlap = 70;

/// Empty when the file cannot be read.
cv::Mat ReadLines(const char* path)
{
    return path ? ZR::ReadImageFile(path, cv::IMREAD_GRAYSCALE | cv::IMREAD_IGNORE_ORIENTATION, ZR::Links::kFollowed)
                : cv::Mat();
}

bool HasLines(const cv::Mat& image, int startY, int endY)
{
    return 0 <= startY && startY <= endY && endY < image.rows;
}

/// The lines of the replay's strip whose new lines start at y.
cv::Range ReplayStrip(int y, unsigned height, int endY)
{
    const int start = y >= kReplayOverlap ? y - kReplayOverlap : y;
    return {start, start + static_cast<int>(std::min(height, static_cast<unsigned>(endY + 1 - start)))};
}

} // namespace

int PatchPosExtractor::MeasureLocalImageMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                                                     std::vector<ZR::Patch>& points, unsigned flags)
{
    ZR::StampEntry();
    LogScope trace(__func__, LogExit::None, "%s(width:%u Y:%d-%d flgs:0x%X) start\n", __func__, width, startY, endY,
                   flags);
    ClearError();
    const int result = trace.Leave(CatchExceptions(__func__, [&] {
        return localImageProcessing_.MeasureMisalignment(data, width, startY, endY, points,
                                                         flags & LocalImageProcessing::kMeasureOnly);
    }));
    ZR::StampExit();
    return result;
}

int PatchPosExtractor::MeasureLocalImageMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                                                     std::vector<ZR::Patch>*& points, unsigned flags)
{
    points = CreatePatchVector();
    return MeasureLocalImageMisalignment(data, width, startY, endY, *points, flags);
}

int PatchPosExtractor::MeasureLocalImageMisalignment(const char* path, int startY, int endY,
                                                     std::vector<ZR::Patch>& points, unsigned flags)
{
    ZR_LOG("%s(\"%s\" Y:%d-%d flags:0x%X) start\n", __func__, ZR::Printable(path), startY, endY, flags);
    const int result = CatchExceptions(__func__, [&] {
        cv::Mat strip = ReadLines(path);
        if (strip.empty()) {
            Log_puts("cv::imread failed.\n");
            return FAILURE;
        }
        if (endY < 0)
            endY = startY + strip.rows - 1;
        else if (HasLines(strip, startY, endY))
            strip = strip.rowRange(startY, endY + 1);
        else
            return INVALID_PARAMETER;

        const int measured =
            MeasureLocalImageMisalignment(strip.data, static_cast<unsigned>(strip.cols), startY, endY, points, flags);
        osprintf(std::cerr, "LocalImageFile: \"%s\"\n", path);
        osprintf(std::cerr, "Y: %d - %d\n", startY, endY);
        return measured;
    });
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int PatchPosExtractor::MeasureLocalImageMisalignment(const char* path, int startY, int endY,
                                                     std::vector<ZR::Patch>*& points, unsigned flags)
{
    points = CreatePatchVector();
    return MeasureLocalImageMisalignment(path, startY, endY, *points, flags);
}

int PatchPosExtractor::MeasureLocalImageMisalignmentRepeat(const char* path, unsigned height, int startY, int endY,
                                                           unsigned flags)
{
    return CatchExceptions(__func__, [&] {
        const cv::Mat scan = ReadLines(path);
        if (scan.empty()) {
            Log_puts("cv::imread failed.");
            return FAILURE;
        }
        if (endY <= startY)
            endY = scan.rows - 1;
        ZR_LOG("LocalImageHeight:%u Y:%d-%d\n", height, startY, endY);
        if (!HasLines(scan, startY, endY))
            return INVALID_PARAMETER;
        // Strips no higher than their overlap would never get on.
        if (height <= kReplayOverlap && ReplayStrip(startY, height, endY).end <= endY)
            return INVALID_PARAMETER;
        return ReplayStrips(scan, height, startY, endY, flags);
    });
}

int PatchPosExtractor::ReplayStrips(const cv::Mat& scan, unsigned height, int startY, int endY, unsigned flags)
{
    std::ostringstream csv;
    csv.imbue(std::locale::classic());
    csv << "WholeImage: " << rawCols_ << " x " << rawRows_ << '\n'
        << "LocalImage: " << scan.cols << " x " << scan.rows << '\n'
        << "\nStartY,EndY,Height,ret,dx,dy,theta,Time(s)\n";

    int result = FAILURE;
    double totalSeconds = 0;
    for (int y = startY; y <= endY;) {
        const cv::Range lines = ReplayStrip(y, height, endY);
        const int last = lines.end - 1;
        ZR_LOG("\nStartY:%d EndY:%d\n", lines.start, last);
        cvTimer timer;
        timer.Start();
        std::vector<ZR::Patch> points;
        result = MeasureLocalImageMisalignment(scan.ptr(lines.start), static_cast<unsigned>(scan.cols), lines.start,
                                               last, points, flags);
        const double seconds = timer.GetSec();
        totalSeconds += seconds;
        ZR_LOG("Result:%d Time:%G(s) TotalTime:%G(s)\n", result, seconds, totalSeconds);

        csv << lines.start << ',' << last << ',' << lines.size() << ',' << result << ',';
        if (result == SUCCESS) {
            const auto offset = localImageProcessing_.CenterOffset();
            csv << offset.x << ',' << offset.y << ',' << localImageProcessing_.AngleInDegrees() << ',';
        } else {
            csv << "-,-,-,";
        }
        csv << seconds << '\n';
        y = lines.end;
    }
    ZR::AppendToFile("LocalImage.csv", csv.str());
    return result;
}
