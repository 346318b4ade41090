#pragma once

#include "sheet/Sheet.h"

#include <kq5/Records.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace test {

/// A printer target that is none of our drawing: the tools `targen` and `printtarg` make it in the working directory.
/// It lies on paper whose margins let the head reach every patch.
struct PrinterTarget {
    /// Takes the options of the two tools, which must come to one page. Throws when a tool fails.
    PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions);

    /// A patch's place among the page's columns, each counted from 0, left to right and top down.
    struct Place {
        std::size_t column;
        std::size_t row;
        std::size_t columns; ///< On the page.
        std::size_t rows;    ///< In this column.
    };
    /// Says of a patch by its place whether it prints the paper's white in place of its colour.
    using PaperWhite = std::function<bool(const Place&)>;
    /// The same target with the patches that `paperWhite` names, by their places in its first layout, printed the
    /// paper's white. Laid out again, a shuffled layout may move them.
    PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions, const PaperWhite& paperWhite);

    /// The grid with the page as its reference image: one area, or one for each run of columns that one pitch and one
    /// patch size describe.
    tKQ5_ChartCoordinate Definition() const;

    cv::Mat page; ///< BGR.
    /// Where `printtarg` says that it has put the patches, column by column. The last column may be short.
    std::vector<std::vector<cv::Rect2d>> columns;
    /// Where the patches lie on the page. Its raster puts them about half a pixel right of the stated places and half a
    /// pixel to a pixel above them; the page's own edges give the offset.
    std::vector<std::vector<cv::Rect2d>> printed;
    /// The spacers and bars that `printtarg` prints beside the patches.
    std::vector<cv::Rect2d> marks;
};

} // namespace test
