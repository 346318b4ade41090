#include "sheet/QrSymbol.h"

#include "sheet/Random.h"

#include <opencv2/core.hpp>

#include <initializer_list>

namespace sim {
namespace {

constexpr uchar kDark = 0;
constexpr uchar kLight = 255;
constexpr int kTimingLine = 6;

/// Draws squares round a module, given from the outermost to the innermost.
void DrawRings(cv::Mat1b& modules, cv::Point centre, std::initializer_list<uchar> rings)
{
    int radius = static_cast<int>(rings.size());
    for (const uchar shade : rings) {
        --radius;
        const cv::Rect square(centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1);
        modules(square & cv::Rect({}, modules.size())) = shade;
    }
}

} // namespace

cv::Mat QrSymbol(int version, unsigned seed)
{
    const int side = 17 + 4 * version;
    cv::Mat1b modules(side, side);
    cv::RNG random = RandomStream(seed);
    for (uchar& module : modules)
        module = random.uniform(0.0, 1.0) < 0.5 ? kDark : kLight;

    for (int i = 0; i < side; ++i)
        modules(kTimingLine, i) = modules(i, kTimingLine) = i % 2 == 0 ? kDark : kLight;
    const int farFinder = side - 4;
    for (const cv::Point centre : {cv::Point(3, 3), cv::Point(farFinder, 3), cv::Point(3, farFinder)})
        DrawRings(modules, centre, {kLight, kDark, kLight, kDark, kDark});
    if (version > 1)
        DrawRings(modules, {side - 7, side - 7}, {kDark, kLight, kDark});

    // The lines through the two outer finders then span the whole symbol, whatever the seed.
    modules(farFinder, side - 1) = modules(side - 1, farFinder) = kDark;
    return modules;
}

} // namespace sim
