/*
 * Locates a QR code in an image area and reads it into a matrix of dark and light cells. For each
 * parameter set, Attempt has Straighten collect edges along rows and columns, measure the symbol
 * from them and turn the working image until it stands upright. ExtractCellValues then samples the
 * cells, and three corners must hold finder patterns before the result is handed out. The steps
 * share image_, the edge tables and the two dimensions, so edges must be collected anew whenever
 * image_ changes.
 */
#include "scan/QRCodeDetector.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ImageTransformation.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kDetectionFailed = "QR detection failed: ";
constexpr unsigned kMinQRLines = 63; // the smallest symbol at 3 pixels a module
constexpr int kQuietZone = 4;
constexpr uchar kDark = 0;
constexpr uchar kLight = 255;

constexpr int kMaxRotations = 5;
constexpr double kFirstPreviousRotation = 10.0;
constexpr double kMaxRotationGrowth = 1.5;

/// A finder pattern inside a light ring; a set bit is a light module.
constexpr std::array<unsigned, 9> kFinderPattern{0x1FF, 0x101, 0x17D, 0x145, 0x145, 0x145, 0x17D, 0x101, 0x1FF};

// The bits of a corner's number.
constexpr unsigned kRight = 1;
constexpr unsigned kBottom = 2;

/// Whether a corner of the cell matrix holds a finder pattern and its separator.
bool HasValidFinderPattern(const cv::Mat& cells, unsigned int corner)
{
    constexpr int kSide = 8;
    const bool right = corner & kRight;
    const bool bottom = corner & kBottom;
    const cv::Mat1b block =
        cells(cv::Rect(right ? cells.cols - kSide : 0, bottom ? cells.rows - kSide : 0, kSide, kSide));
    for (int y = 0; y < kSide; ++y) {
        // The block has 8 cells a side but the pattern 9, since its light ring surrounds the
        // finder. Only the ring's inner sides belong to the symbol: a top corner skips the
        // pattern's first row and a left corner its first bit, while bottom and right corners
        // leave out the last ones.
        const unsigned bits = kFinderPattern[bottom ? y : y + 1] >> (right ? 0 : 1);
        for (int x = 0; x < kSide; ++x) {
            if (((bits >> x & 1) != 0) != (block(y, x) != kDark))
                return false;
        }
    }
    return true;
}

/// Logs why the attempt fails, and returns false.
bool Fail(const char* reason)
{
    ZR_LOG("%s%s", kDetectionFailed, reason);
    return false;
}

bool FailForFewLines(const char* format)
{
    ZR_LOG("%s", kDetectionFailed);
    ZR_LOG(format, kMinQRLines);
    return false;
}

} // namespace

// Without a set, or with an empty list in it, the iterator is done from the start; Current must
// not be called then.
QRCodeDetector::ParameterIterator::ParameterIterator(const ParameterSet* set)
    : set_(set), done_(!set || set->numMinContrasts == 0 || set->numCellSizeTolerances == 0)
{
}

// The tolerance runs fastest: two contrasts and three tolerances give six sets, the first three of
// which share the first contrast. After the last set both indices return to 0 and the iterator
// stays done.
bool QRCodeDetector::ParameterIterator::Next()
{
    if (done_)
        return false;
    if (++toleranceIndex_ < set_->numCellSizeTolerances)
        return true;
    toleranceIndex_ = 0;
    if (++contrastIndex_ < set_->numMinContrasts)
        return true;
    contrastIndex_ = 0;
    done_ = true;
    return false;
}

QRCodeDetector::Parameters QRCodeDetector::ParameterIterator::Current() const
{
    return {set_->cellSizeTolerances[toleranceIndex_], set_->minContrasts[contrastIndex_]};
}

int QRCodeDetector::DetectQRCode(cv::Mat& modules, const cv::Mat& area, int areaId, ParameterIterator& iterator,
                                 unsigned char imageIndex)
{
    Log_PrintTime();
    const LogScope trace(__func__, LogExit::None, "%s(AreaID:%d ParamIterator %sImage) start\n", __func__, areaId,
                         imageIndex == 0 ? "Upright" : "Tilt");
    ZR_ASSERT(imageIndex == 0);

    double previousRotation = kFirstPreviousRotation;
    int result = QRCODE_NOT_FOUND;
    for (; !iterator.IsDone(); iterator.Next()) {
        parameters_ = iterator.Current();
        ZR_LOG("Trying Parameter[MinContrast:%u CellSizeTolerance:%G Area:%u]\n", parameters_.minContrast,
               parameters_.cellSizeTolerance, areaId);
        result = DetectQRCode(modules, area, areaId, previousRotation);
        // Leaving before Next keeps the iterator on the set that gave the result. A missing image
        // ends the loop too, as no other parameters could help.
        if (result != QRCODE_NOT_FOUND)
            break;
    }
    ZR_LOG("%s(ParamIterator) -> %s (elapsed: %G(s))\n", __func__, ZR::ResultName(result), trace.Elapsed());
    return result;
}

int QRCodeDetector::DetectQRCode(cv::Mat& modules, const cv::Mat& area, int areaId, double& previousRotation)
{
    Log_PrintTime();
    const LogScope trace(__func__, LogExit::None, "%s(Area:%d Single) start\n", __func__, areaId);
    const int result = Attempt(modules, area, previousRotation);
    ZR_LOG("%s(Single) -> %s (elapsed: %G(s))\n", __func__, ZR::ResultName(result), trace.Elapsed());
    return result;
}

int QRCodeDetector::Attempt(cv::Mat& modules, const cv::Mat& area, double& previousRotation)
{
    // This shares the caller's pixels rather than copying them, so nothing may write to image_ in
    // place.
    image_ = area;
    if (image_.empty())
        return CIS_IMAGE_NOT_SET;

    bool atTop = true;
    bool atLeft = true;
    if (!Straighten(area, atTop, atLeft, previousRotation))
        return QRCODE_NOT_FOUND;
    if (dimensionX_.cells != dimensionY_.cells) {
        ZR_LOG("%s", kDetectionFailed);
        ZR_LOG("#Cells Mismatch: #X=%u #Y=%u\n", dimensionX_.cells, dimensionY_.cells);
        return QRCODE_NOT_FOUND;
    }

    ExtractCellValues();
    // The middle finder is the one in the corner between the other two. Flipping one bit gives
    // each neighbour: at the bottom left, number 2, these are 3 and 0. The remaining corner, 1,
    // has no finder pattern and is not checked.
    const unsigned middleFinder = (atLeft ? 0 : kRight) | (atTop ? 0 : kBottom);
    for (const unsigned corner : {middleFinder, middleFinder ^ kRight, middleFinder ^ kBottom}) {
        if (!HasValidFinderPattern(cellMatrix_, corner))
            return QRCODE_NOT_FOUND;
    }
    modules = moduleImage_.clone();
    return SUCCESS;
}

/// Measures and turns the working image until the symbol stands upright in it. On success the edge tables and
/// dimensions are those of the image as it is left.
bool QRCodeDetector::Straighten(const cv::Mat& area, bool& atTop, bool& atLeft, double& previousRotation)
{
    const auto measure = [&] {
        // The order matters: DetectEdgesH takes its range of rows from the lists that DetectEdgesV
        // fills.
        return (DetectEdgesV(atTop) || Fail("DetectEdgesV failed.\n")) &&
               (DetectEdgesH(atLeft) || Fail("DetectEdgesH failed.\n"));
    };
    for (int count = 0; count < kMaxRotations; ++count) {
        if (!measure())
            return false;
        if (!DetectFinderPatternEnd(true, atTop, atLeft))
            return Fail("DetectFinderPatternEndV failed.\n");
        if (!DetectFinderPatternEnd(false, atTop, atLeft))
            return Fail("DetectFinderPatternEndH failed.\n");
        LogCorners();

        double angle = 0;
        ZR::PositionT<int> center{};
        CalcRotateAngleAndCenter(angle, center, atTop, atLeft);
        ZR_LOG("RotateAngle = %f, count = %d\n", angle, count);

        const double wholeDegrees = std::abs(ZR::TruncateToInt(angle));
        // Angles below one degree are left alone, and so is one that has grown too much since the
        // last pass, where turning no longer converges. From the initial 10, an angle of 12.7
        // counts as 12 and is turned; if 5 follows, it is turned too, but a subsequent 8 exceeds
        // 7.5 and ends the loop.
        const bool settled = wholeDegrees < 1 || wholeDegrees > kMaxRotationGrowth * previousRotation;
        previousRotation = wholeDegrees;
        if (settled) {
            ZR_LOG("do not need to rotate image->next step\n");
            return true;
        }
        SmoothRotateImageEdge(angle, center);
        ZR_LOG("smoothing exec\n");
    }

    // Turning does not settle, and has blurred the image by now.
    image_ = area;
    // The tables and dimensions still belong to a turned image and must be rebuilt for the
    // restored one.
    return measure();
}

void QRCodeDetector::LogCorners() const
{
    const SymbolDimension& x = dimensionX_;
    const SymbolDimension& y = dimensionY_;
    ZR_LOG("LU(%f,%f)\n", x.start, y.start);
    ZR_LOG("RU(%f,%f)\n", x.end, oppositeColumn_.start);
    ZR_LOG("LB(%f,%f)\n", oppositeRow_.start, y.end);
    // This corner is not measured but completes a parallelogram from the other three.
    ZR_LOG("RB(%f,%f)\n", x.end - x.start + oppositeRow_.start, oppositeColumn_.start - y.start + y.end);
}

bool QRCodeDetector::DetectEdgesV(bool& atTop)
{
    CollectEdges(true, {0, image_.cols});
    if (edgeListsV_.size() < kMinQRLines)
        return FailForFewLines("edgeListsV_.size() < kMinQRLines(=%u).\n");
    return DetectCellBorders(true, atTop);
}

bool QRCodeDetector::DetectEdgesH(bool& atLeft)
{
    constexpr int kRowMargin = 10;
    cv::Range rows(0, 0);
    if (!edgeListsV_.empty()) {
        rows.start = std::max(edgeListsV_.front().line - kRowMargin, 0);
        rows.end = std::min(edgeListsV_.back().line + kRowMargin + 1, image_.rows);
    }
    CollectEdges(false, rows);
    if (edgeListsH_.size() < kMinQRLines)
        return FailForFewLines("edgeListsH_.size() < kMinQRLines(=%u).\n");
    return DetectCellBorders(false, atLeft);
}

void QRCodeDetector::CollectEdges(bool vertical, cv::Range pixels)
{
    constexpr std::size_t kTypicalLines = 2048;
    constexpr std::size_t kTypicalEdges = 16384;
    std::vector<Edge>& edges = vertical ? edgesV_ : edgesH_;
    std::vector<EdgeList>& lists = vertical ? edgeListsV_ : edgeListsH_;
    edges.clear();
    lists.clear();
    edges.reserve(kTypicalEdges);
    lists.reserve(kTypicalLines);

    // Vertical edges are crossed by walking along a row, byte by byte; horizontal ones by walking
    // down a column, one image row at a time.
    const auto stride = static_cast<std::ptrdiff_t>(vertical ? 1 : image_.step[0]);
    for (int line = 0; line < LineLength(!vertical); ++line) {
        const uchar* const first = vertical ? image_.ptr(line, pixels.start) : image_.ptr(pixels.start, line);
        analyzer_.SetSequence(first, static_cast<unsigned short>(pixels.size()), stride);
        const std::size_t firstEdge = edges.size();
        AppendEdges(edges, pixels.start);
        // A lone edge stays in the table without a list that refers to it, so lists need not
        // follow each other without gaps. They do stand in ascending order of line, on which
        // DetectEdgesH and ExtractCellValues rely.
        if (const std::size_t count = edges.size() - firstEdge; count >= 2) {
            lists.push_back({static_cast<std::uint32_t>(firstEdge), static_cast<std::uint16_t>(count),
                             static_cast<std::uint16_t>(line)});
        }
    }
}

void QRCodeDetector::AppendEdges(std::vector<Edge>& edges, int offset)
{
    const unsigned boundaryCount = analyzer_.DelimitMonotonicRanges();
    for (unsigned i = 1; i < boundaryCount; ++i) {
        const unsigned short start = analyzer_.Boundaries()[i - 1];
        const unsigned short end = analyzer_.Boundaries()[i];
        const uchar startValue = analyzer_[start];
        const uchar endValue = analyzer_[end];
        float position = 0;
        // Each rise or fall counts as one edge however many pixels it spans, placed where the
        // brightness crosses the middle of its end values: a fall from 200 to 60 lies where it
        // passes 130. Positions are relative to the walked part, so the offset is added to them.
        if (std::abs(startValue - endValue) >= parameters_.minContrast &&
            analyzer_.ValueToInterpolatedIndex(position, static_cast<float>(startValue + endValue) / 2, start, end)) {
            edges.push_back({static_cast<std::uint16_t>(offset + start), static_cast<std::uint16_t>(offset + end),
                             startValue, endValue, static_cast<float>(offset) + position});
        }
    }
}

// The span points into the edge table and is invalid once CollectEdges fills that table again.
std::span<const QRCodeDetector::Edge> QRCodeDetector::EdgesOf(const EdgeList& list, bool vertical) const
{
    return std::span(vertical ? edgesV_ : edgesH_).subspan(list.firstEdge, list.count);
}

void QRCodeDetector::CalcRotateAngleAndCenter(double& angle, ZR::PositionT<int>& center, bool atTop, bool atLeft)
{
    ZR_LOG("%s start\n", __func__);
    const SymbolDimension& x = dimensionX_;
    const SymbolDimension& y = dimensionY_;

    // How far the outer side of each end finder is displaced against that of the middle one.
    const float down = atTop ? oppositeColumn_.start - y.start : oppositeColumn_.end - y.end;
    const float across = atLeft ? oppositeRow_.start - x.start : oppositeRow_.end - x.end;
    // The signs make both angles agree for the same turn, whichever corner holds the middle
    // finder. With it at the top left, a right finder 10 pixels lower over a width of 200 gives
    // about 2.9 degrees, and so does a bottom finder displaced 10 to the left over the same
    // height.
    const double rowAngle = std::atan((atLeft ? down : -down) / (x.end - x.start));
    const double columnAngle = std::atan((atTop ? -across : across) / (y.end - y.start));
    angle = (rowAngle + columnAngle) / 2 * ZR::kDegreesPerRadian;
    // Halfway between the upper right and lower left corners lies the middle of the symbol.
    center = ZR::Truncated({(x.end + oppositeRow_.start) / 2, (y.end + oppositeColumn_.start) / 2});
}

void QRCodeDetector::SmoothRotateImageEdge(double angle, ZR::PositionT<int> center)
{
    constexpr int kBlankRows = 6;
    constexpr int kBorderWidth = 11;
    const cv::Scalar paper(std::trunc(cv::mean(image_.rowRange(0, std::min(kBlankRows, image_.rows)))[0]));
    ZR_LOG("Rotate Image RotateAngle = %f \n", angle);

    // The working image may still be the caller's, and it is turned in place.
    cv::Mat turned = image_.clone();
    RotateImage<int>(&turned, angle, center, 0);

    image_ = cv::Mat(turned.size(), turned.type(), paper);
    // Only the inner part of the turned image is kept, and a frame of 11 pixels gets the paper's
    // level. An image of 22 pixels or less in either direction becomes blank altogether.
    const cv::Rect inside(kBorderWidth, kBorderWidth, turned.cols - 2 * kBorderWidth, turned.rows - 2 * kBorderWidth);
    if (!inside.empty())
        turned(inside).copyTo(image_(inside));
}

void QRCodeDetector::ExtractCellValues()
{
    const LogScope trace(__func__, LogExit::Timed, "\n%s start\n", __func__);
    const auto cells = static_cast<int>(dimensionX_.cells);
    moduleImage_ = cv::Mat1b(cells + 2 * kQuietZone, cells + 2 * kQuietZone, kLight);
    // The matrix is a view into the module image, so writing a cell also fills the picture inside
    // its quiet zone: 21 cells make an image of 29 by 29. Cells that are not reached below stay
    // light.
    cellMatrix_ = moduleImage_(cv::Rect(kQuietZone, kQuietZone, cells, cells));

    auto list = edgeListsV_.begin();
    for (int row = 0; row < cells; ++row) {
        const float y = dimensionY_.CentreOf(row);
        // Row centres and lists both ascend, so the search goes on from the last hit; a list may
        // serve two rows.
        list = std::find_if(list, edgeListsV_.end(), [y](const EdgeList& candidate) { return candidate.line >= y; });
        if (list == edgeListsV_.end())
            break;

        int column = 0;
        for (const Edge& edge : EdgesOf(*list, true)) {
            // Cells up to an edge have the level that the edge leaves: light before a fall, dark
            // before a rise. With cells of 3 pixels from 10 on, a fall at 10 and a rise at 31 make
            // the seven cells centred at 11.5 to 29.5 dark.
            for (; column < cells && dimensionX_.CentreOf(column) < edge.position; ++column)
                cellMatrix_.at<uchar>(row, column) = edge.Falls() ? kLight : kDark;
        }
    }
}
