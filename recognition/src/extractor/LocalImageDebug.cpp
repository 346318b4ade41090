// LocalImageProcessing: its dumps, pictures and CSV logs.

#include "extractor/LocalImageProcessing.h"

#include "Bounds.h"
#include "ChartOutline.h"
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "debug/Overlay.h"
#include "debug/OverlayColors.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/LocalTime.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <sstream>

namespace {

const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kBlue(255, 0, 0);
constexpr int kThick = 3;
constexpr double kWhite = 255;

void WriteLine(std::ostream& csv, const LocalImageProcessing::LocalImageResult& r)
{
    const std::tm time = ZR::LocalTime(r.dateTime);
    // The columns have to match the header in SaveMisalignmentData. tm counts years from 1900 and
    // months from 0, hence the corrections. Both end rows belong to the strip, so startY 100 and
    // endY 199 give a height of 100.
    osprintf(csv, "%d/%02d/%02d %02d:%02d:%02d,%u,%d,%d,%d,%d,%d,%d,%d,%G,%G,%G,%G\n", time.tm_year + 1900,
             time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec, r.no, r.startY, r.endY,
             r.endY - r.startY + 1, r.startPosX, r.startPosY, r.endPosX, r.endPosY, r.centerOffsetX, r.centerOffsetY,
             r.angle, r.elapsedTime);
}

void WriteLine(std::ostream& csv, const LocalImageProcessing::CompareAreaResult& r)
{
    osprintf(csv, "%u,%u,%u,%u,%d", r.localImageNo, r.areaNo, r.ix, r.iy, r.valid);
    // The row of an invalid area ends after the Valid column, as there is no comparison result to
    // show.
    if (r.valid) {
        osprintf(csv, ",%d,%d,%d,%d,%G,%G,%G,%u", r.baseDeltaX, r.baseDeltaY, r.deltaX, r.deltaY, r.concordanceMin,
                 r.concordanceMax, r.concordanceMax - r.concordanceMin, r.bestPoints);
    }
    csv << std::endl;
}

// The type of the results picks the matching WriteLine overload. The header is written on every
// call, so appending twice to the same path repeats it in the middle of the file.
template <typename Result>
void AppendToCsv(const std::string& path, const char* header, const std::vector<Result>& results)
{
    const ZR::File file = ZR::OpenFileToAppend(path);
    Log_printf("open(\"%s\") -> ", path.c_str());
    // Logs the outcome of the open in the form of a stream state, and does so before the early
    // return, so that a failure shows up too.
    DumpIoState(file ? std::ios::goodbit : std::ios::failbit, "+");
    Log_putc('\n');
    if (!file)
        return;
    // Collected in memory, so that header and rows go to the file in a single write.
    std::ostringstream csv;
    csv << header;
    for (const Result& result : results)
        WriteLine(csv, result);
    const std::string text = csv.str();
    std::fwrite(text.data(), 1, text.size(), file.get());
}

/// Marks a pixel with a small cross that stands out from it.
void MarkPixel(cv::Mat& image, cv::Point pixel)
{
    constexpr int kMidGrey = 128;
    // The pixel must lie inside the image. Its grey level has to be read before the lines cover
    // it: 128 or more gives black arms, anything darker white ones.
    const cv::Scalar colour(image.at<unsigned char>(pixel) >= kMidGrey ? 0 : kWhite);
    for (const cv::Point arm : {cv::Point(1, 0), cv::Point(0, 1)})
        cv::line(image, pixel - arm, pixel + arm, colour);
    // The lines have painted over the middle as well, so it is set to white again. On a bright
    // pixel this leaves a white point between black arms.
    image.at<unsigned char>(pixel) = kWhite;
}

} // namespace

void LocalImageProcessing::LogStrip(std::time_t started, double elapsed)
{
    // Done even while the log is closed, so that LogPoints cannot draw on the picture of an
    // earlier strip.
    debugImage_.release();
    if (!ZR::IsLogOpen())
        return;
    ZR::WriteToLog([&](std::ostream& log) {
        log << '\n';
        // Stamps the entry with the time at which the strip was started, not with the time of
        // logging.
        WriteTime(&started, log);
        Log_printf(" %s\n", "MeasureMisalignment");
    });
    // clang-format off
    Log_printf("WholeImage[L:%d T:%d R:%d B:%d]\nLocalImage#%02u[L:%d T:%d R:%d B:%d]\nlocalImage_[cols:%d rows:%d]\nCurrentPos(%d %d)\nMaxCalibPathLength(mm):%G\nMaxCalibLeftwardRailCount:%u\nTime: %G(s)\n",
               wholeRect_.left, wholeRect_.top, wholeRect_.right, wholeRect_.bottom,
               localImageCount_, localRect_.left, localRect_.top, localRect_.right, localRect_.bottom,
               localImage_.cols, localImage_.rows, startPos_.x, startPos_.y,
               maxCalibPathLength, maxCalibLeftwardRailCount, elapsed);
    // clang-format on
    CreateDebugImage(localRect_.top);
    // The strip is saved as it came in, with its number and its first and last row in the name.
    DBG_SAVE_IMAGE_(localImage_,
                    cv::format("CisRawLocalImage_%02u_%d-%d", localImageCount_, localRect_.top, localRect_.bottom));
}

void LocalImageProcessing::LogPoints(const std::vector<ZR::Patch>& points, unsigned correctedCount)
{
    if (!ZR::IsLogOpen())
        return;
    // The same text goes to the log and to the head of both sequence dumps, so each dump can be
    // matched to its strip.
    const std::string summary =
        cv::format("LocalImage #%02u (Y:%d-%d):\n  CenterOffset(%G %G) Angle:%G #CorrectedPatches:%u #Samples:%u\n",
                   localImageCount_, localRect_.top, localRect_.bottom, centerOffset_.x, centerOffset_.y,
                   AngleInDegrees(), correctedCount, static_cast<unsigned>(points.size()));
    Log_puts(summary.c_str());
    // The first dump holds the sequencer's whole sequence as it stands now, the next two only the
    // points passed in for this strip.
    owner.sequencer_.DumpPatches(cv::format("WholeSequence%02u", localImageCount_), summary.c_str());
    const std::string partial = cv::format("PartialSequence%02u", localImageCount_);
    MeasurementSequencer::DumpPatches(partial, points, summary.c_str());
    MeasurementSequencer::DumpPatchesToCSV(partial, points);

    // CreateDebugImage leaves the picture empty when there is no raw scan. The text dumps above
    // are written all the same.
    if (debugImage_.empty())
        return;
    // The rectangles go first, so that the measuring points drawn next lie on top of them.
    DrawCompareRects();
    MeasurementSequencer::DrawResult(debugImage_, lastDrawnFlags_, points, &startPos_, lowResolutionMode_);
    DBG_SAVE_IMAGE_(debugImage_, cv::format("LocalImage%02u", localImageCount_));
}

// Builds the background picture for one strip: the raw scan in pale tones, the strip pasted over
// it with more contrast, and then the outlines. top is the scan row in which the first row of
// localImage_ lies. LogPoints later adds the compare areas and the points to the same picture.
void LocalImageProcessing::CreateDebugImage(int top)
{
    // The factors go to CreateWhitenedColorImage. Black turns into about 178 in the scan but only
    // about 76 in the strip, so the strip stands out from its surroundings.
    constexpr float kScanContrast = 0.3F;
    constexpr float kStripContrast = 0.7F;
    if (!ZR::IsLogOpen())
        return;
    CreateWhitenedColorImage(debugImage_, rawScan_, kScanContrast);
    if (debugImage_.empty())
        return;

    // Only the part of the strip that lies within the scan can be pasted; without any overlap the
    // step is skipped.
    if (ZR::RectL overlap{}; overlap.Intersection(wholeRect_, localRect_)) {
        cv::Mat strip;
        // Shifts the overlap from scan rows to rows of the strip: with top at 480, the rows 500 to
        // 599 are read from rows 20 to 119. The columns are the same in both.
        CreateWhitenedColorImage(strip, localImage_(ZR::Moved(overlap, {0, -top}).GetCvRect()), kStripContrast);
        // The target is a view into debugImage_ of the same size and type, so copyTo writes
        // straight into the picture and allocates nothing.
        strip.copyTo(debugImage_(overlap.GetCvRect()));
    }
    // The outlines have to follow the paste, or the strip would cover them.
    DrawPaperRect(debugImage_, false, owner, gl_PaperEdgeColor, kThick);
    DrawRectL(debugImage_, localRect_, nullptr, gl_LocalImageRectColor, kThick);
    DrawChartBBoxList();
}

void LocalImageProcessing::DrawChartBBoxList()
{
    if (debugImage_.empty())
        return;
    // The charts are given in the coordinates of the whole image, and cisTransform_ takes them to
    // those of the scan.
    for (const auto& chart : owner.wholeChartList_)
        ZR::DrawChartOutline(debugImage_, *chart, cisTransform_, kThick);
    // With kArea alone DrawPatchList outlines each list and draws no patches. The outline has a
    // fixed colour, so the red passed here does not show.
    for (const ZR::PatchList& list : *patchLists_)
        DrawPatchList(debugImage_, &list, ZR::DrawMode::kArea, kRed, nullptr, 1);
}

void LocalImageProcessing::DrawCompareRects()
{
    constexpr int kCentreRadius = 8;
    if (debugImage_.empty())
        return;
    for (const PatchArea& patchArea : patchAreas_) {
        for (const CompareArea& area : patchArea.compareAreas) {
            const auto [left, top, right, bottom] = area.rect;
            DrawRectL(debugImage_, area.rect, nullptr, gl_CompareRectColor, kThick);
            // The two diagonals cross out the area, which tells it apart from the plain outlines
            // of charts and patch lists.
            cv::line(debugImage_, {left, top}, {right, bottom}, gl_CompareRectColor, kThick);
            cv::line(debugImage_, {right, top}, {left, bottom}, gl_CompareRectColor, kThick);
        }
        // Drawn after the compare areas of the same patch area, so that the centres stay visible
        // on them.
        for (const auto& centre : patchArea.centers) {
            const ZR::PositionT<int> pixel = ZR::AddHalfAndTruncate(centre);
            DrawCircles(debugImage_, &pixel, 1, kCentreRadius, kBlue, cv::FILLED);
        }
    }
}

void LocalImageProcessing::SaveConcordanceImage(const CompareArea& area, const PatchArea& patchArea) const
{
    // If all values are equal there is no range to stretch, so black is put at 0 and a positive
    // map comes out white.
    const double black = area.concordanceMax > area.concordanceMin ? area.concordanceMin : 0;
    const double range = area.concordanceMax - black;
    // Written as a negation so that a NaN range is turned away too, along with one of zero or
    // less, before the division below.
    if (!ZR::IsLogOpen() || !(range > 0))
        return;
    cv::Mat image;
    // Stretches the values so that the lowest becomes 0 and the highest 255. With a minimum of 0.5
    // and a maximum of 1.0, the value 0.6 becomes 0.6 * 510 - 255 = 51.
    area.concordance.convertTo(image, CV_8U, kWhite / range, -black * kWhite / range);
    const int chartId = patchArea.chart->ImageId();
    // Saved before the cross is drawn, because the cross hides the values around the best
    // position.
    DBG_SAVE_IMAGE_(image, cv::format("Concordance-%02u-%d-R%02uC%02u", localImageCount_, chartId, area.iy, area.ix));

    const ZR::PositionT<int> shift = area.baseDelta - area.delta;
    // The first column of the map stands for a shift of xMin and the first row for yMin. With xMin
    // at -20, a shift of 3 is found in column 23.
    MarkPixel(image, {shift.x - searchRange_.xMin, shift.y - searchRange_.yMin});
    DBG_SAVE_IMAGE_(image,
                    cv::format("Concordance+BestPos-%02u-%d-R%02uC%02u", localImageCount_, chartId, area.iy, area.ix));
}

void LocalImageProcessing::SaveMisalignmentData()
{
    // Without any strip results neither file is written, even if there are results for compare
    // areas, because the time stamp comes from the first strip.
    if (!ZR::IsLogOpen() || localImageResults_.empty())
        return;
    const std::string folder = gDebugPath;
    // Both names carry the time of the first strip, which shows that the two files belong
    // together. Calls with the same first strip append to the same pair.
    const std::string stamp = ZR::FormatLocalTime(localImageResults_.front().dateTime, "%Y%m%d_%H%M%S");
    AppendToCsv(
        cv::format("%s$LocalImages_%s.csv", folder.c_str(), stamp.c_str()),
        "DateTime,No.,StartY,EndY,Height,StartX,StartY,EndX,EndY,CenterOffsetX,CenterOffsetY,Angle,ElapsedTime\n",
        localImageResults_);
    AppendToCsv(
        cv::format("%s$CompareAreas_%s.csv", folder.c_str(), stamp.c_str()),
        "LocalImage#,Area#,ix,iy,Valid,BaseDeltaX,BaseDeltaY,DeltaX,DeltaY,ConcordanceMin,ConcordanceMax,ConcordanceRange,#BestPoints\n",
        compareAreaResults_);
}
