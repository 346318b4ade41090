#pragma once

#include <opencv2/core.hpp>

#include <span>

/// The histogram of a one-channel image, with searches for its fullest bins and for the peak at its bright end.
class Histogram1D {
public:
    /// 256 bins over [0, 255). Grey 255 is never counted, which keeps the white padding of a scan out of the paper
    /// peak.
    Histogram1D(const cv::Mat& image, bool smooth);

    /// `bins` equal bins over [low, high); `smooth` applies a moving average over three bins.
    Histogram1D(const cv::Mat& image, unsigned bins, float low, float high, bool smooth);

    /// The (n + 1)-th fullest bin, which need not be a local peak. Ties go to the lower bin; 0 once only empty bins
    /// remain.
    int GetPeakIndex(unsigned short n) const;

    /// The count of the bin `GetPeakIndex(n)`, truncated.
    int GetPeakVote(unsigned short n) const;

    /// The top of the brightest hill that rises above `ratio` times the largest count.
    /// False, with nothing written, when only bin 0 is that high.
    bool GetUpperPeak(int& index, int& vote, double ratio) const;

    /// Empties the bins `first` to `last`, both included. False, with nothing changed, when either is not a bin.
    bool DeleteRange(int first, int last);

    /// The counts as black bars on a white square of one column for each bin.
    cv::Mat GetImage() const;

    /// The counts: one column of CV_32FC1, with a row for each bin.
    const cv::Mat& Counts() const { return counts_; }
    std::span<const float> Bins() const { return {counts_.ptr<float>(), counts_.total()}; }

private:
    cv::Mat counts_;
};
