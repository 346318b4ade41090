#pragma once

#include "sheet/Chart.h"
#include "sheet/Page.h"
#include "sheet/QrSymbol.h"
#include "sheet/Scanner.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

/// A raw scan and the truth about it.
struct ScannedSheet {
    cv::Mat image; ///< 8-bit grey and continuous; its pixels belong to the receiver alone.
    Quad corners;  ///< Of the paper.
    std::vector<Area> areas;
    std::vector<Patch> patches; ///< Area by area, row by row.
    cv::Matx23d pageToScan;
};

/// A printed sheet and the way it passes through a scanner. Every modifier returns a changed copy.
///
///     const auto scan = Sheet::A4().With(Chart(10, 12).Gaps(12)).Tilted(1.5).On(Scanner::ShadowLine()).Scan();
///
/// Positions are on the page (the print as designed, from the paper's left-top corner) or in the scan
/// (x the sensor column, y the line). Angles are degrees, clockwise. Equal sheets give equal scans.
/// The instrument measures no patch nearer than 57 pixels to a side or 400 pixels to the bottom.
class Sheet {
public:
    /// Blank paper, centred in the scanner, with 150 lines of backing before and after it.
    Sheet(int width, int height);
    /// Paper that carries a picture of its own size: 8-bit grey or BGR, 255 for bare paper.
    explicit Sheet(const cv::Mat& picture);
    static Sheet A4() { return {2480, 3508}; }
    /// 1200 x 1400 pixels with 100 lines of backing: quick, with room for a Chart(7, 8).
    static Sheet Small() { return Sheet(1200, 1400).Backing(100, 100); }

    /// Prints a chart as the next area.
    [[nodiscard]] Sheet With(const Chart& chart) const;
    /// Prints a plain rectangle: a bar, an arm of a hook, a blot.
    [[nodiscard]] Sheet WithMark(const cv::Rect2d& box, Rgb colour = kDarkInk) const;
    /// Prints a line of text that starts at the given point of its baseline.
    [[nodiscard]] Sheet WithText(const std::string& text, int left, int baseline, int height = 30) const;
    /// Prints a title in the top margin (rows 60 to 100) and a note in the bottom margin.
    [[nodiscard]] Sheet WithMarginText() const;
    /// Prints the modules of a QrSymbol().
    [[nodiscard]] Sheet WithQr(const cv::Mat& modules, double left, double top, double moduleSize = 10) const;
    /// Turns all the print about the middle of the paper.
    [[nodiscard]] Sheet PrintedAskew(double degrees) const;

    /// Turns the sheet about its middle. The scan grows, so that the backing at both ends stays as long.
    [[nodiscard]] Sheet Tilted(double degrees) const;
    /// Moves the sheet to the right of the scanner's middle.
    [[nodiscard]] Sheet OffCentre(double pixels) const;
    /// Lines of bare backing before and after the sheet.
    [[nodiscard]] Sheet Backing(int linesBefore, int linesAfter) const;
    /// Scales the scan along the feed: 1.02 makes the sheet 2 % longer.
    [[nodiscard]] Sheet Stretched(double factor) const;
    /// The same sheet after it has turned about its middle and moved. The scan keeps its size and gets fresh noise.
    [[nodiscard]] Sheet Slipped(double right, double down, double degrees = 0) const;

    /// Chooses the scanner; weak columns and dirt lines stay.
    [[nodiscard]] Sheet On(const Scanner& scanner) const;
    /// A column that gives only a share of the light, on every line.
    [[nodiscard]] Sheet WithWeakColumn(int column, double gain) const;
    /// Dirt that darkens some columns. By default it settles just after the lines that calibrate the sensor.
    [[nodiscard]] Sheet WithDirtLine(int column, int width = 2, int firstLine = 60) const;
    /// Chooses the noise.
    [[nodiscard]] Sheet Seeded(unsigned seed) const;

    /// The whole scan, with its truth.
    ScannedSheet Scan() const;
    /// Some lines of the scan. They may lie beyond its ends, where there is only backing.
    cv::Mat ScanLines(int firstLine, int lineCount) const;
    /// The page as a reference image: sharp, 255 for bare paper; BGR, or the mean of the channels.
    cv::Mat ColourPage() const;
    cv::Mat GreyPage() const;

    cv::Size PageSize() const { return page_.size; }
    cv::Size ScanSize() const;
    cv::Matx23d PageToScan() const;
    cv::Point2d ToScan(cv::Point2d onPage) const;
    cv::Point2d ToPage(cv::Point2d inScan) const;
    /// The paper's corner pixels in the scan.
    Quad Corners() const;
    std::vector<Area> Areas() const;
    /// Area by area, row by row.
    std::vector<Patch> Patches() const;
    /// The patch printed at a position of the scan, if any.
    std::optional<Patch> PatchAt(cv::Point2d inScan) const;
    /// What a measuring head sees at a position of the scan: the mean colour of a square. White beside the print.
    Rgb ColourAt(cv::Point2d inScan, int aperture = 1) const;

private:
    /// A copy with one member replaced.
    template <typename T>
    Sheet Changed(T Sheet::*member, T value) const;
    /// The linear part of paper -> scan before any slip.
    cv::Matx22d Feed() const;
    /// Half the height that the paper takes in the scan before any slip.
    double HalfLength() const;
    cv::Matx33d PaperToScan() const;

    Page page_;
    std::vector<Area> areas_;
    std::vector<Patch> patches_;
    double skew_ = 0;
    double tilt_ = 0;
    double offCentre_ = 0;
    double stretch_ = 1;
    int linesBefore_ = 150;
    int linesAfter_ = 150;
    cv::Point2d slip_;
    double slipAngle_ = 0;
    Scanner scanner_;
    std::vector<Streak> streaks_;
    unsigned seed_ = 0;
};

} // namespace sim
