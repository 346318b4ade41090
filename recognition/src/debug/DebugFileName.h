#pragma once

#include "foundation/AlgorithmLog.h"

#include <string>
#include <string_view>

namespace ZR {

/// The name of a debug file, without its folder. A numbered one takes the next file number.
inline std::string DebugFileName(std::string name, bool numbered, std::string_view extension)
{
    if (numbered)
        name.append("_").append(std::to_string(gl_LogFileCount++));
    return name.append(extension);
}

} // namespace ZR
