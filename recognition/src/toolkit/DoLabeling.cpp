/*
 * Labels the 8-connected regions of non-zero pixels. A first pass gives provisional labels and
 * records which of them meet; a second replaces each by its region's root and counts pixels. The
 * regions are then numbered by size, the largest as 1, and the returned list holds each region's
 * pixel count at its label, with -1 in place 0 for the background.
 */
#include "toolkit/Labeling.h"

#include <algorithm>
#include <limits>

namespace {

/// Provisional labels, and which of them have turned out to mark the same region. Label 0 is the background.
class Equivalences {
public:
    int Size() const { return static_cast<int>(parents_.size()); }

    int Add()
    {
        parents_.push_back(Size());
        return parents_.back();
    }

    /// The smallest label of the region.
    int Root(int label)
    {
        while (parents_[label] != label) {
            // Pointing the label at its grandparent shortens the path for later calls.
            parents_[label] = parents_[parents_[label]];
            label = parents_[label];
        }
        return label;
    }

    /// Makes one region of two and returns its root.
    int Merge(int a, int b)
    {
        const int rootA = Root(a);
        const int rootB = Root(b);
        // The smaller root becomes the parent, so no parent exceeds its label and the walk in
        // Root() ends. Merging roots 2 and 5 gives 2.
        return parents_[std::max(rootA, rootB)] = std::min(rootA, rootB);
    }

private:
    std::vector<int> parents_{0};
};

cv::Mat1i LabelProvisionally(const cv::Mat& source, cv::Size size, Equivalences& equivalences)
{
    cv::Mat1i labels(size, 0);
    for (int y = 1; y < size.height; ++y) {
        // The top row and the outer columns are skipped so that all four neighbours exist;
        // foreground there stays unlabelled.
        for (int x = 1; x < size.width - 1; ++x) {
            if (source.at<unsigned char>(y, x) == 0)
                continue;
            int label = 0;
            for (const int neighbour :
                 {labels(y, x - 1), labels(y - 1, x - 1), labels(y - 1, x), labels(y - 1, x + 1)}) {
                if (neighbour != 0)
                    label = label == 0 ? neighbour : equivalences.Merge(label, neighbour);
            }
            labels(y, x) = label == 0 ? equivalences.Add() : label;
        }
    }
    return labels;
}

} // namespace

std::vector<int> DoLabeling(cv::Mat source, cv::Mat& labels, int width, int height)
{
    CV_Assert(source.type() == CV_8UC1 && width <= source.cols && height <= source.rows);

    Equivalences equivalences;
    cv::Mat1i roots = LabelProvisionally(source, {width, height}, equivalences);
    std::vector<int> pixelCounts(equivalences.Size());
    for (int y = 0; y < height; ++y) {
        for (int& label : std::span(roots[y], width)) {
            label = equivalences.Root(label);
            // Background adds 0, so entry 0 stays 0 like those of labels merged into another.
            pixelCounts[label] += label != 0;
        }
    }

    std::vector<int> largestFirst;
    cv::sortIdx(pixelCounts, largestFirst, cv::SORT_EVERY_ROW | cv::SORT_DESCENDING);
    std::vector<int> result{-1};
    std::vector<short> labelOfRoot(pixelCounts.size());
    for (const int root : largestFirst) {
        // Counts fall, so the first 0 ends the regions. Labels must fit a short: regions after the
        // 32767 largest keep 0 in labelOfRoot and become background.
        if (pixelCounts[root] == 0 || std::ssize(result) > std::numeric_limits<short>::max())
            break;
        labelOfRoot[root] = static_cast<short>(result.size());
        result.push_back(pixelCounts[root]);
    }

    labels = cv::Mat(height, width, CV_16SC1);
    for (int y = 0; y < height; ++y)
        std::transform(roots[y], roots[y] + width, labels.ptr<short>(y), [&](int root) { return labelOfRoot[root]; });
    return result;
}
