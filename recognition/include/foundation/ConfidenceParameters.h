#pragma once

/// One pair of values for each confidence check. As thresholds a pair is {warning level, error level};
/// as observations it is {smallest, largest}. The density pair is a correlation, the others are in per cent.
struct EvaluateConfidenceParameters {
    struct Level {
        float first;
        float second;

        bool operator==(const Level&) const = default;
    };

    Level patchWidthDeviationLevel{25, 50};
    Level patchHeightDeviationLevel{25, 50};
    Level patchWidthMismatchLevel{25, 50};
    Level patchHeightMismatchLevel{25, 50};
    Level areaSizeMismatchLevel{25, 50};
    Level patchDensityCorrelationLevel{0.3F, 0.5F};

    /// The default thresholds.
    EvaluateConfidenceParameters() = default;

    /// A copy of *src, or the default thresholds for null.
    explicit EvaluateConfidenceParameters(const EvaluateConfidenceParameters* src);

    void SetDefaults();

    /// Sets every pair to the two values.
    void Clear(float first, float second);

    /// Widens every observed range to cover the other's.
    void Merge(const EvaluateConfidenceParameters& other);

    /// Writes the pairs that are not zero to the algorithm log, labelled "out" (observations) or "in" (thresholds).
    void Dump(bool out) const;
};
