/*
 * Finds how many pixels wide a QR symbol has to be for a text of a given length. GetImageSize
 * searches a fixed table for the first version with room enough, then adds the quiet zone and
 * scales the modules to pixels. A failure leaves the caller's size as it was.
 */
#include "chart/CQRCodeVersion.h"

#include "base/SdkLog.h"

#include <algorithm>

namespace kq5 {

// The rows must stay in ascending order, since the search takes the first that fits. Modules are
// 17 + 4 * number, as in 21 for version 1 and 177 for version 40.
const std::array<CQRCodeVersion::Version, 40> CQRCodeVersion::m_VerTable{{
    {1, 21, {25, 20, 16, 10}},           {2, 25, {47, 38, 29, 20}},           {3, 29, {77, 61, 47, 35}},
    {4, 33, {114, 90, 67, 50}},          {5, 37, {154, 122, 87, 64}},         {6, 41, {195, 154, 108, 84}},
    {7, 45, {224, 178, 125, 93}},        {8, 49, {279, 221, 157, 122}},       {9, 53, {335, 262, 189, 143}},
    {10, 57, {395, 311, 221, 174}},      {11, 61, {468, 366, 259, 200}},      {12, 65, {535, 419, 296, 227}},
    {13, 69, {619, 483, 352, 259}},      {14, 73, {667, 528, 376, 283}},      {15, 77, {758, 600, 426, 321}},
    {16, 81, {854, 656, 470, 365}},      {17, 85, {938, 734, 531, 408}},      {18, 89, {1046, 816, 574, 452}},
    {19, 93, {1153, 909, 644, 493}},     {20, 97, {1249, 970, 702, 557}},     {21, 101, {1352, 1035, 742, 587}},
    {22, 105, {1460, 1134, 823, 640}},   {23, 109, {1588, 1248, 890, 672}},   {24, 113, {1704, 1326, 963, 744}},
    {25, 117, {1853, 1451, 1041, 779}},  {26, 121, {1990, 1542, 1094, 864}},  {27, 125, {2132, 1637, 1172, 910}},
    {28, 129, {2223, 1732, 1263, 958}},  {29, 133, {2369, 1839, 1322, 1016}}, {30, 137, {2520, 1994, 1429, 1080}},
    {31, 141, {2677, 2113, 1499, 1150}}, {32, 145, {2840, 2238, 1618, 1226}}, {33, 149, {3009, 2369, 1700, 1307}},
    {34, 153, {3183, 2506, 1787, 1394}}, {35, 157, {3351, 2632, 1867, 1431}}, {36, 161, {3537, 2780, 1966, 1530}},
    {37, 165, {3729, 2894, 2071, 1591}}, {38, 169, {3927, 3054, 2181, 1658}}, {39, 173, {4087, 3220, 2298, 1774}},
    {40, 177, {4296, 3391, 2420, 1852}},
}};

int CQRCodeVersion::GetImageSize(int* size, int length, unsigned level, unsigned magnification)
{
    constexpr int kQuietZone = 4;
    if (level >= m_VerTable.front().capacity.size())
        return kUnknownLevel;
    // The capacity must exceed the length, not equal it: 25 characters at level 0 pass over
    // version 1 and take version 2, which at magnification 4 gives (25 + 8) * 4 = 132 pixels.
    const auto version = std::ranges::find_if(m_VerTable, [&](const Version& v) { return v.capacity[level] > length; });
    if (version == m_VerTable.end())
        return kTooLong;

    *size = static_cast<int>(static_cast<unsigned>(version->modules + 2 * kQuietZone) * magnification);
    SDKLOG_printf("QR CODE Version: %d, cell: %d, magnification:%d, imageSize: %d\n", version->number, version->modules,
                  magnification, *size);
    return 0;
}

} // namespace kq5
