/*
 * Turns the labelling held by an AreaLabeling into a colour picture for debugging. Labelled pixels
 * are painted first, then dashed boxes round the areas not marked as deleted, then an optional
 * rotated rectangle, so that later layers cover earlier ones. Saving does nothing unless the log
 * is open, and it catches standard exceptions so that a failed debug picture does not stop the
 * caller.
 */
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Numeric.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <iostream>
#include <typeinfo>

namespace {

/// Blue, green, red.
using Colour = std::array<unsigned char, 3>;

// clang-format off
constexpr std::array<Colour, 29> kLabelColours{{
    {0, 128, 255}, {0, 0, 0},
    {0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0}, {255, 0, 255}, {255, 255, 0},
    {0, 0, 192}, {0, 192, 0}, {0, 192, 192}, {192, 0, 0}, {192, 0, 192}, {192, 192, 0}, {192, 192, 192},
    {0, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 0, 0}, {128, 0, 128}, {128, 128, 0}, {128, 128, 128},
    {0, 0, 64},  {0, 64, 0},  {0, 64, 64},   {64, 0, 0},  {64, 0, 64},   {64, 64, 0},   {64, 64, 64},
}};
// clang-format on

void PaintLabels(cv::Mat& picture, const cv::Mat& labels, int labelCount)
{
    for (int y = 0; y < labels.rows; ++y) {
        for (int x = 0; x < labels.cols; ++x) {
            // Labels count from 1 and index the palette from 0; it repeats after 29 entries, so
            // label 30 gets index 29 % 29 = 0, the colour of label 1. Pixels outside 1 to
            // labelCount keep the canvas colour.
            const int label = labels.at<short>(y, x);
            if (label >= 1 && label <= labelCount)
                picture.at<cv::Vec3b>(y, x) = cv::Vec3b(kLabelColours[(label - 1) % kLabelColours.size()].data());
        }
    }
}

void DrawBoundingBox(cv::Mat& picture, const cv::Rect& box)
{
    constexpr double kDashPeriod = 4.0;
    constexpr double kDashShare = 0.25;

    const cv::Scalar black(0, 0, 0);
    const cv::Scalar white(255, 255, 255);
    // br() lies one past the box in both directions. A box at (2, 3) of size 4 x 5 has br() at (6,
    // 8), and its last pixel is (5, 7).
    const cv::Point last = box.br() - cv::Point(1, 1);
    // The first corner comes again at the end so that the four segments close the outline.
    const std::array corners{box.tl(), cv::Point(last.x, box.y), last, cv::Point(box.x, last.y), box.tl()};
    for (std::size_t i = 1; i < corners.size(); ++i)
        DrawDashedLine(picture, corners[i - 1], corners[i], black, 1, kDashPeriod, kDashShare, &white);
}

void DrawRotatedRect(cv::Mat& picture, const cv::RotatedRect& rect)
{
    constexpr int kThickness = 3;

    const cv::Point2f half(rect.size.width / 2, rect.size.height / 2);
    const cv::Point2f first = rect.center - half;
    const cv::Point2f last = rect.center + half;
    const ZR::RectL upright{ZR::RoundToInt(first.x), ZR::RoundToInt(first.y), ZR::RoundToInt(last.x),
                            ZR::RoundToInt(last.y)};
    // The rectangle is built upright round its centre and turned by this matrix. OpenCV's matrix
    // turns counter-clockwise for a positive angle while a RotatedRect's angle runs clockwise,
    // hence the minus sign.
    const cv::Mat rotation = cv::getRotationMatrix2D(rect.center, -rect.angle, 1.0);
    DrawRectL(picture, upright, &rotation, cv::Scalar(0, 128, 0), kThickness, cv::LINE_8, 0);
}

} // namespace

cv::Mat AreaLabeling::GetColoredImage(const char* title, const cv::RotatedRect* rotatedRect) const
{
    const LogScope trace(__func__, LogExit::Timed, "%s(\"%s\") start (labelAreasNum_:%u)\n", __func__,
                         ZR::Printable(title), static_cast<unsigned>(labelAreasNum_));
    DumpAreas(title);

    // Without areas the canvas is returned all white, and the rotated rectangle is left out too.
    cv::Mat picture(labelMat_.size(), CV_8UC3, cv::Scalar::all(255));
    if (labelAreasNum_ == 0)
        return picture;
    PaintLabels(picture, labelMat_, labelAreasNum_);
    for (const tagLabelingArea& area : areaList_) {
        if (!area.IsDeleted())
            DrawBoundingBox(picture, area.rect);
    }
    if (rotatedRect)
        DrawRotatedRect(picture, *rotatedRect);
    return picture;
}

void AreaLabeling::SaveColoredImage(std::string name, bool numbered, const cv::RotatedRect* rotatedRect) const
{
    if (!ZR::IsLogOpen())
        return;
    try {
        DBG_SAVE_IMAGE_(GetColoredImage(name.c_str(), rotatedRect), name, numbered, false);
    } catch (const std::exception& e) {
        std::cerr << "Exception!! " << typeid(e).name() << ": " << e.what() << '\n';
        Log_printf("Exception!! %s: %s\n", typeid(e).name(), e.what());
    }
}
