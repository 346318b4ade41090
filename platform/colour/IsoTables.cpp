// The weights of densities (ISO 5-3) and of brightness (ISO 2470).

#include "colour/Tables.h"

namespace kq5::colour {
namespace {

// ISO 5-3 status T spectral products, in steps of 10 nm.
constexpr double kStatusTRed[] = {0.06, 0.45, 29.99, 100, 84.92, 54.95, 25, 10, 5, 1.5, 0.5, 0.3, 0.15, 0.05, 0.01};
constexpr double kStatusTGreen[] = {1,     5,     27.99, 68.08, 92.04, 100,  87.9, 66.07,
                                    41.98, 21.98, 8.99,  2.5,   0.7,   0.09, 0.01};
constexpr double kStatusTBlue[] = {0.01,  0.02, 0.1,   0.3,   1.5,   6,     16.98, 39.99, 59.98, 82.04,
                                   93.97, 100,  97.05, 84.92, 65.01, 39.99, 17.99, 5,     0.2,   0.04};

// ISO 5-3 status E spectral products, in steps of 10 nm.
constexpr double kStatusERed[] = {0.01, 0.06, 0.45, 29.99, 100, 84.92, 54.95, 25,
                                  10,   5,    1.5,  0.5,   0.3, 0.15,  0.05,  0.01};
constexpr double kStatusEGreen[] = {0.01,  1,     5,     27.99, 68.08, 92.04, 100,  87.9,
                                    66.07, 41.98, 21.98, 8.99,  2.5,   0.7,   0.09, 0.01};
constexpr double kStatusEBlue[] = {0.01,  0.27,  2.7,   13,    29.99, 59.98, 82.04, 100,
                                   90.99, 76.03, 46.99, 17.99, 6,     0.8,   0.05,  0.01};

// ISO 5-3 status A spectral products, in steps of 10 nm.
constexpr double kStatusARed[] = {0.37, 43.45, 100,  74.3, 40.18, 19.32, 7.94, 3.56,
                                  1.46, 0.6,   0.24, 0.09, 0.04,  0.01,  0.01};
constexpr double kStatusAGreen[] = {0.04, 6.64, 60.53, 100, 80.54, 44.06, 16.63, 4.06, 0.58, 0.04};
constexpr double kStatusABlue[] = {4, 65.92, 100, 81.66, 41.69, 10.96, 0.79, 0.04};

// ISO 5-3 status M spectral products, in steps of 10 nm.
constexpr double kStatusMRed[] = {0.13, 30.13, 100, 79.25, 37.84, 17.86, 7.5, 3.1, 1.26, 0.49, 0.19, 0.07, 0.03, 0.01};
constexpr double kStatusMGreen[] = {0.01,  0.16,  1.43,  6.37, 18.71, 42.27, 74.47, 100,
                                    98.86, 65.77, 28.71, 8.22, 1.49,  0.17,  0.01};
constexpr double kStatusMBlue[] = {0.13, 12.91, 42.85, 74.3, 100, 90.16, 55.34, 22.03, 5.53, 0.98, 0.07};

// ISO 5-3 visual spectral products, in steps of 10 nm.
constexpr double kVisualProducts[] = {0.01,  0.02,  0.08,  0.28,  0.65,  1.23,  2.22, 3.82, 6.58, 10.99,
                                      18.88, 32.58, 50.35, 66.83, 80.35, 90.57, 97.5, 100,  97.5, 90.36,
                                      79.8,  67.14, 53.83, 39.17, 27.1,  17.3,  10.3, 5.61, 3.09, 1.54,
                                      0.8,   0.42,  0.22,  0.11,  0.05,  0.03,  0.01, 0.01};
constexpr SpectralTable kVisual = {400, kCoarseStepNm, kVisualProducts};

// Status I is given by its peaks and a half-power width of 20 nm; a triangle in steps of 5 nm meets that.
constexpr double kTriangle[] = {25, 50, 75, 100, 75, 50, 25};

constexpr SpectralTable NarrowBand(int peakNm)
{
    return {peakNm - kFineStepNm * static_cast<int>(std::size(kTriangle) / 2), kFineStepNm, kTriangle};
}

// ISO 2470 brightness function, in steps of 10 nm: effective wavelength 457 nm, half-power width 44 nm.
constexpr double kR457[] = {1.0, 6.7, 18.2, 34.5, 57.6, 82.5, 100, 88.7, 53.1, 20.3, 5.6, 0.3};

} // namespace

constexpr std::array<std::array<SpectralTable, 4>, KQ5_DENSITY_STATUS_COUNT> kDensityStatuses = {{
    {{{570, kCoarseStepNm, kStatusTRed},
      {480, kCoarseStepNm, kStatusTGreen},
      {350, kCoarseStepNm, kStatusTBlue},
      kVisual}},
    {{{560, kCoarseStepNm, kStatusERed},
      {470, kCoarseStepNm, kStatusEGreen},
      {370, kCoarseStepNm, kStatusEBlue},
      kVisual}},
    {{{600, kCoarseStepNm, kStatusARed},
      {500, kCoarseStepNm, kStatusAGreen},
      {420, kCoarseStepNm, kStatusABlue},
      kVisual}},
    {{{620, kCoarseStepNm, kStatusMRed},
      {470, kCoarseStepNm, kStatusMGreen},
      {410, kCoarseStepNm, kStatusMBlue},
      kVisual}},
    {{NarrowBand(625), NarrowBand(535), NarrowBand(430), kVisual}},
}};

constexpr SpectralTable kBrightness = {400, kCoarseStepNm, kR457};

} // namespace kq5::colour
