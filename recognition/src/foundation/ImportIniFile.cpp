/*
 * Reads four patch size limits from an ini file in the working directory into global parameters.
 * The file is loaded whole and then taken line by line: a line holding a known key picks the
 * global, and the line after it supplies the number. A global whose key does not occur keeps the
 * value it had.
 */
#include "foundation/Parameters.h"
#include "foundation/SafeFile.h"

#include <algorithm>
#include <array>
#include <locale>
#include <sstream>
#include <utility>

namespace IMPORT_INIFILE {

const std::string INI_FILE_PATHNAME = "./DezozEdade.ini";
const std::string INI_FILE_COMMENT = "//";
const std::string PATCH_SIZE_MILIMETERS_HEGIHT_MIN = "gl_dpatchheightmin_mm";
const std::string PATCH_SIZE_MILIMETERS_HEGIHT_MAX = "gl_dpatchheightmax_mm";
const std::string PATCH_SIZE_MILIMETERS_WIDTH_MIN = "gl_dpatchwidthmin_mm";
const std::string PATCH_SIZE_MILIMETERS_WIDTH_MAX = "gl_dpatchwidthmax_mm";

} // namespace IMPORT_INIFILE

namespace {

using namespace IMPORT_INIFILE;

constexpr std::array<std::pair<const std::string*, double*>, 4> kKeys{{
    {&PATCH_SIZE_MILIMETERS_HEGIHT_MIN, &gl_dPatchHeightMin_mm},
    {&PATCH_SIZE_MILIMETERS_HEGIHT_MAX, &gl_dPatchHeightMax_mm},
    {&PATCH_SIZE_MILIMETERS_WIDTH_MIN, &gl_dPatchWidthMin_mm},
    {&PATCH_SIZE_MILIMETERS_WIDTH_MAX, &gl_dPatchWidthMax_mm},
}};

/// The parameter whose key the line holds in any case, or null.
double* NamedParameter(std::string line)
{
    std::ranges::transform(line, line.begin(), [](char c) { return std::tolower(c, std::locale::classic()); });
    // A comment mark anywhere makes the whole line no key, even when it comes after one.
    if (line.find(INI_FILE_COMMENT) != std::string::npos)
        return nullptr;
    // The keys are sought as substrings of the lowered line, so they must be lower case
    // themselves.
    for (const auto& [key, parameter] : kKeys) {
        if (line.find(*key) != std::string::npos)
            return parameter;
    }
    return nullptr;
}

/// The number that the line starts with, or 0.
double LeadingNumber(const std::string& line)
{
    std::istringstream text(line);
    // Keeps the decimal point a dot whatever the global locale is.
    text.imbue(std::locale::classic());
    double number = 0;
    text >> number;
    return number;
}

} // namespace

int ImportIniFile()
{
    const auto bytes = ZR::ReadRegularFile(INI_FILE_PATHNAME);
    if (!bytes)
        return 0;
    std::istringstream file(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(file, line);) {
        // The value line is consumed here and so is never tested for a key. With
        // "[gl_dPatchWidthMin_mm]" followed by "12.5 mm", the parameter becomes 12.5.
        if (double* parameter = NamedParameter(line); parameter && std::getline(file, line))
            *parameter = LeadingNumber(line);
    }
    return file.eof() ? 1 : 0;
}
