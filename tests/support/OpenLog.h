#pragma once

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

/// The bytes of a file; nothing if it does not exist.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

/// While it lives, the algorithm log is open in the folder "debug/", and debug files are numbered from 0.
class OpenLog {
public:
    OpenLog()
    {
        std::filesystem::create_directory(kFolder);
        gDebugPath = kFolder;
        gl_LogFileCount = 0;
        Log_open_("test", 1);
    }

    ~OpenLog()
    {
        Log_close_("test", 2, true);
        gDebugPath.clear();
    }

    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    /// Everything logged so far.
    std::string Text() const
    {
        Log_flush(true);
        std::string text;
        for (const std::string& name : Names(true))
            text += ReadFile(kFolder + name);
        return text;
    }

    /// The sorted names of the debug files beside the log.
    std::vector<std::string> Files() const { return Names(false); }

private:
    static constexpr const char* kFolder = "debug/";

    static std::vector<std::string> Names(bool ofLogs)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
            std::string name = entry.path().filename();
            if (name.starts_with("$Log_") == ofLogs)
                names.push_back(std::move(name));
        }
        std::ranges::sort(names);
        return names;
    }
};

} // namespace test
