#include "api/CGroupingError.h"

#include <kq5/Sdk.h>

#include <algorithm>
#include <array>

namespace kq5 {
namespace {

struct Group {
    KQ5_eResult code;
    std::array<int, 60> members; ///< Padded with 0.
};

// Hosts rely on this table as it stands, gaps included. The first row that holds a code wins. It is written in numbers
// because hosts know the codes by number, and because it also lists some that no operation gives.
constexpr Group m_ERROR_Table[] = {
    {KQ5_ERROR_ARGUMENT, {1001,     8048,     8059,  8038,  8001, 8002, 8003,     8004,     8005,     8006,
                          8021,     10004101, 2011,  2002,  2065, 7055, 10002102, 10002103, 10002104, 10002105,
                          10002106, 10004102, 10405, 13001, 2091, 8063, 2001,     8019}},
    {KQ5_ERROR_SEARCH, {12001, 12002, 12003, 12051, 12052, 12053, 12054, 12055, 12056, 12057}},
    {KQ5_ERROR_OPEN, {3001, 4001, 4010}},
    {KQ5_ERROR_NO_CONNECTION, {8054, 2003}},
    {KQ5_ERROR_BUFFER_SIZE, {2055, 8012, 8022, 2133}},
    {KQ5_ERROR_RESERVED, {13002}},
    {KQ5_ERROR_COMMUNICATION,
     {3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017,
      3101, 3102, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4011, 4012, 4013, 4101, 4102, 2063, 2064}},
    {KQ5_ERROR_RECOGNITION, {2059, 6012, 2087, 2088, 2062, 2089}},
    {KQ5_ERROR_BARCODE_CONTENT, {1009}},
    {KQ5_ERROR_MEMORY, {2109, 2110, 2111, 2112, 2123, 2135}},
    {KQ5_ERROR_SETTING_REFUSED, {10002201}},
    {KQ5_ERROR_NOT_CONNECTED,
     {2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018,
      2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031, 2033, 2035,
      2037, 2043, 2045, 2047, 2049, 2051, 2068, 2073, 2078, 2067, 8045, 8047, 8065, 8067, 8069,
      8071, 8073, 8075, 8077, 8078, 8080, 8081, 8008, 8009, 8013, 8015, 8023, 8017, 8084, 8082}},
    {KQ5_ERROR_CONNECTED, {8039, 8055}},
    {KQ5_ERROR_STATUS, {8050, 1102, 8044, 1103, 8052, 8046, 8064, 8066, 8068, 8072, 8074,
                        8076, 8079, 8053, 8007, 8014, 8016, 8018, 8024, 8085, 8062, 10005301}},
    {KQ5_ERROR_DEVICE_REFUSED, {10002301, 10017302}},
    {KQ5_ERROR_JOB_REFUSED_1, {10004201}},
    {KQ5_ERROR_JOB_REFUSED_2, {10004202}},
    {KQ5_ERROR_SETTING_FAILED, {10002302}},
    {KQ5_ERROR_NOT_MATCHED, {2097}},
    {KQ5_ERROR_ILLUMINANT, {2102, 2103}},
    {KQ5_ERROR_NO_VALUE, {2101, 2066, 6006, 6005, 6015, 6016}},
    {KQ5_ERROR_NEEDS_USB, {8083}},
    {KQ5_ERROR_PATCH_DISABLED, {8089}},
    {KQ5_MATCH_UNKNOWN_PAPER, {14081}},
    {KQ5_MATCH_AMBIGUOUS, {14082}},
    {KQ5_MATCH_PARTIAL, {14083}},
    {KQ5_MATCH_SEVERAL_AREAS, {14084}},
    {KQ5_MATCH_NO_AREA, {14085}},
    {KQ5_MATCH_AREA_COUNT, {14086}},
    {KQ5_MATCH_OTHER, {14099}},
    {KQ5_WARNING_CALIBRATION_DUE, {8011}},
    {KQ5_WARNING_PATCH_DISABLED, {8088}},
};

} // namespace

int CGroupingError::Grouping(int code)
{
    m_lastError = code;
    if (code == 0)
        return KQ5_OK;
    for (const Group& group : m_ERROR_Table)
        if (std::ranges::find(group.members, code) != group.members.end())
            return group.code;
    return KQ5_ERROR_OTHER;
}

} // namespace kq5
