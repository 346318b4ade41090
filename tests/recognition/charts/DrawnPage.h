#pragma once

#include "support/PreparedScan.h"

#include <ostream>
#include <vector>

namespace test {

/// A chart's type and clip range.
struct Found {
    short type;
    cv::Rect box;

    bool operator==(const Found&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Found& f)
    {
        return os << "type " << f.type << ' ' << f.box;
    }
};

/// Sharp rectangles of ink on paper, labelled exactly, for rules that are a matter of single pixels.
/// The paper leaves a border of 100 pixels, and scan coordinates equal whole-image coordinates.
struct DrawnPage : ExtractionInput {
    static constexpr int kSize = 2000;
    static constexpr int kPaper = 220;
    static constexpr int kInk = 60;

    explicit DrawnPage(const std::vector<cv::Rect>& ink)
    {
        cv::Mat image(kSize, kSize, CV_8UC1, cv::Scalar(kPaper));
        for (const cv::Rect& rect : ink)
            image(rect) = kInk;
        whole.SetImage(image, 0U, 0U);
        labeling.Exec(image == kInk, 1.0);
        context.paperRect = ZR::RectL{100, 100, kSize - 101, kSize - 101}.Corners();
        context.cisToWhole = context.wholeToCis = cv::Mat::eye(2, 3, CV_64F);
        context.scanCols = kSize;
    }

    /// The charts without the 5 pixels of margin that the cut-out adds.
    std::vector<Found> Charts() const
    {
        std::vector<Found> found;
        for (const auto& chart : charts)
            found.push_back({chart->type_, chart->clipRange_.GetCvRect() + cv::Point(5, 5) - cv::Size(10, 10)});
        return found;
    }
};

} // namespace test
