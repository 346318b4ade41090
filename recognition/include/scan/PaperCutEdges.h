#pragma once

#include "foundation/Rectangles.h"

#include <opencv2/core/mat.hpp>

/// A paper as its cut edges show in the scan.
struct CutPaper {
    /// The map from paper to scan coordinates by which positions that a host measured on its sheet are laid on the
    /// scan: 2 x 3 doubles. Paper coordinates are pixels from the paper's cut edges, its origin the outer corner of
    /// its left-top corner and its axes along its top and left edges; scan coordinates count from the middle of the
    /// scan's first pixel. Empty where the paper's left or top edge does not show.
    cv::Mat paperToScan;
    /// Scan pixels from the left cut edge to the right one along the top edge, across the feed; 0 where the right
    /// edge does not show.
    double width = 0;
    /// Scan pixels from the top cut edge to the bottom one along the left edge, along the feed, which may draw the
    /// sheet longer or shorter than it is; 0 where the bottom edge does not show.
    double length = 0;
};

/// Finds the paper's cut edges about `found`, the paper finder's quadrilateral in the scan. Its edges lie where the
/// fall of brightness towards the paper ends: a few pixels inside the paper before a brighter backing, and in the
/// shadow beside it where the edge casts one. Here each edge is looked for again across it, where the level passes
/// halfway between the paper's and whatever lies beyond; a right or bottom edge that shows too little of that keeps
/// the finder's line, and its width or length is not known. Nothing where `found` is empty or the left or top edge
/// does not show so, or where the backing that the same columns show above the top edge does not show beyond the left
/// or right edge too, past its shadow: the paper goes on there, and that side was found on the print. Positions cannot
/// be laid from such edges.
CutPaper PaperFromCutEdges(const cv::Mat& scan, const ZR::ImageRect& found);
/// The inverse of a paper's map: from scan coordinates onto the paper, counted from its cut edges. Empty where
/// `paperToScan` is empty.
cv::Mat ScanToCutPaper(const cv::Mat& paperToScan);
