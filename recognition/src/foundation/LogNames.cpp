/*
 * Gives readable names to return codes and stream states for the log. RetvalName looks a code up
 * in the table here through EnumValueToString, which works on any table of value and name pairs.
 * DumpIoState writes to the log itself and joins the names of the set bits.
 */
#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <span>

// The size in the type must grow with each added row: one row too many does not compile, and one
// too few leaves an empty entry at the end.
const std::array<EnumItem, 33> kRetCodeEnumItems = {{
    {SUCCESS, "SUCCESS"},
    {FAILURE, "FAILURE"},
    {INVALID_INPUT_IMAGE, "INVALID_INPUT_IMAGE"},
    {AREA_NOT_FOUND, "AREA_NOT_FOUND"},
    {INVALID_HOOK_AREA, "INVALID_HOOK_AREA"},
    {DETECT_ANGLE_FAILED, "DETECT_ANGLE_FAILED"},
    {ANGLE_OUT_OF_RANGE, "ANGLE_OUT_OF_RANGE"},
    {CIS_IMAGE_NOT_SET, "CIS_IMAGE_NOT_SET"},
    {CLIP_RANGE_NOT_SET, "CLIP_RANGE_NOT_SET"},
    {DETECT_NO_DATA, "DETECT_NO_DATA"},
    {THERE_IS_NO_DATA, "THERE_IS_NO_DATA"},
    {DETECT_INVALID_SIZE, "DETECT_INVALID_SIZE"},
    {INVALID_AREA_GEOMETRY, "INVALID_AREA_GEOMETRY"},
    {AREA_OVERLAP, "AREA_OVERLAP"},
    {THERE_IS_VARO_CHART, "THERE_IS_VARO_CHART"},
    {VARO_BAR_NOT_DETECTED, "VARO_BAR_NOT_DETECTED"},
    {THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP, "THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP"},
    {THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_ISOLATION, "THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_ISOLATION"},
    {PAPERLINE_IS_INVALID, "PAPERLINE_IS_INVALID"},
    {TEMPLATEMATCHING_PLURAL_FITTING_POS, "TEMPLATEMATCHING_PLURAL_FITTING_POS"},
    {QRCODE_NOT_FOUND, "QRCODE_NOT_FOUND"},
    {FILE_WRITE_ERROR, "FILE_WRITE_ERROR"},
    {INVALID_PARAMETER, "INVALID_PARAMETER"},
    {BUFFER_TOO_SMALL, "BUFFER_TOO_SMALL"},
    {TM_SIZE_MISMATCH, "TM_SIZE_MISMATCH"},
    {TM_DENSITY_MISMATCH, "TM_DENSITY_MISMATCH"},
    {CHART_MAY_BE_GRADATION, "CHART_MAY_BE_GRADATION"},
    {TM_DISTORTION, "TM_DISTORTION"},
    {TM_MISMATCH, "TM_MISMATCH"},
    {EXCEPTION, "EXCEPTION"},
    {OUT_OF_MEMORY, "OUT_OF_MEMORY"},
    {UNIMPLEMENTED, "UNIMPLEMENTED"},
    {NOT_SUPPORTED, "NOT_SUPPORTED"},
}};

const char* EnumValueToString(const EnumItem* table, unsigned count, int value)
{
    // Null therefore has two meanings, a closed log or a value with no row, and callers must be
    // ready for it.
    if (!ZR::IsLogOpen())
        return nullptr;
    const std::span rows(table, count);
    const auto row = std::ranges::find(rows, value, &EnumItem::value);
    return row != rows.end() ? row->name : nullptr;
}

const char* RetvalName(int code)
{
    return EnumValueToString(kRetCodeEnumItems.data(), static_cast<unsigned>(kRetCodeEnumItems.size()), code);
}

void DumpIoState(unsigned state, const char* separator)
{
    static constexpr EnumItem kBits[] = {
        {std::ios::eofbit, "eofbit"}, {std::ios::failbit, "failbit"}, {std::ios::badbit, "badbit"}};

    ZR::WriteToLog([&](std::ostream& log) {
        if (state == std::ios::goodbit)
            log << "goodbit";
        // Null until a name is written, so the separator falls only between names: with "|",
        // eofbit and failbit give eofbit|failbit. A null separator joins the names directly.
        const char* lead = nullptr;
        for (const EnumItem& bit : kBits) {
            if ((state & static_cast<unsigned>(bit.value)) == 0)
                continue;
            log << (lead ? lead : "") << bit.name;
            lead = separator;
        }
    });
}
