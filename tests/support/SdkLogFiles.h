#pragma once

#include "support/OpenLog.h"

namespace test {

/// The texts of the files under a debug folder whose names begin with `prefix`, oldest first.
inline std::vector<std::string> LogTexts(const std::filesystem::path& folder, std::string_view prefix = "$SDKLog_")
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix))
            paths.push_back(entry.path());
    std::ranges::sort(paths);
    std::vector<std::string> texts(paths.size());
    std::ranges::transform(paths, texts.begin(), ReadFile);
    return texts;
}

} // namespace test
