#pragma once

#include "foundation/ChartImageBase.h"

// Each layout has a class and a type code. The constructors that take a source copy its ChartImageBase part, sharing
// its pixels, and put their own type code on it.

/// A solid block of patches.
class StdChartImage : public ChartImageBase {
public:
    StdChartImage();
    explicit StdChartImage(const ChartImageBase* src);
};

/// A chart more than three times as long as it is wide.
class StripChartImage : public ChartImageBase {
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;

    StripChartImage();

    /// Takes over the direction too if `src` is a strip.
    explicit StripChartImage(const ChartImageBase* src);

    /// The direction in which the strip runs.
    int StripType() const { return stripType_; }
    void SetStripType(int stripType) { stripType_ = stripType; }

private:
    int stripType_ = kHorizontal;
};

/// Patches that stand apart, with paper between them.
class IsolationChartImage : public ChartImageBase {
public:
    IsolationChartImage();
    explicit IsolationChartImage(const ChartImageBase* src);
};

/// One large area of a single colour. Extraction never makes one.
class SolidChartImage : public ChartImageBase {
public:
    SolidChartImage();
    explicit SolidChartImage(const ChartImageBase* src);
};

/// A new chart image of the class for `type`, copied from `src` unless that is null; null for a type without a class.
/// A copy into the base class keeps the source's type code. Hand it to a ChartImageList or to DeleteChartImage().
ChartImageBase* CreateChartImage(short type, ChartImageBase* src);
