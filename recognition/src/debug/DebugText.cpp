/*
 * Writes debug text to the log, to files or to the console, and matrices of 16-bit values to CSV
 * files. DBG_SAVE_TEXT and cvTimer::PrintSec share AppendToFile, which adds the text to a file and
 * logs the time taken. savecsv does not depend on the log being open and replaces its file instead
 * of adding to it.
 */
#include "debug/DebugText.h"

#include "DebugFileName.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/SafeFile.h"

#include <iostream>
#include <sstream>

namespace {

void WriteText(std::ostream& os, const std::string& text, bool lineEnd)
{
    os << text;
    if (lineEnd)
        os << std::endl;
}

void AppendToFile(const std::string& path, const std::string& text, bool lineEnd)
{
    cvTimer timer;
    timer.Start();
    // Put together in memory first, so that text and line end reach the file in a single append.
    std::ostringstream file;
    WriteText(file, text, lineEnd);
    ZR::AppendToFile(path, file.str());
    ZR::WriteToLog([&](std::ostream& log) {
        WriteTime(nullptr, log);
        Log_printf(" %s(\"%s\") Elapsed:%G(s)\n", "DBG_SAVE_TEXT", path.c_str(), timer.GetSec());
    });
}

} // namespace

void DBG_SAVE_TEXT(const std::string& text, std::string name, bool lineEnd, std::string extension, bool numbered)
{
    if (!ZR::IsLogOpen())
        return;
    // The name "Log" is reserved for the log itself; extension and numbering have no effect on it.
    if (name == "Log")
        ZR::WriteToLog([&](std::ostream& log) { WriteText(log, text, lineEnd); });
    else
        AppendToFile(gDebugPath + ZR::DebugFileName(std::move(name), numbered, extension), text, lineEnd);
}

void cvTimer::PrintSec(std::string label, char mode, std::string folder) const
{
    constexpr char kConsoleOnly = 0;
    constexpr char kFileOnly = 1;

    const std::string text = std::move(label) + std::to_string(GetSec()) + ",[sec]";
    // Mode 0 writes to the console, 1 to the file, and any other value to both.
    if (mode != kFileOnly)
        WriteText(std::cout, text, true);
    if (mode != kConsoleOnly && ZR::IsLogOpen()) {
        // The folder is joined to the file name as it is, so one passed by the caller has to end
        // in a separator.
        if (folder.empty())
            folder = gDebugPath.str();
        AppendToFile(folder + ZR::DebugFileName("LOG_PROC_TIME", true, ".txt"), text, true);
    }
}

void savecsv(std::string name, const cv::Mat& m)
{
    // The loop reads the elements as 16-bit values, so each must be two bytes in size. An empty
    // matrix passes and gives an empty file.
    CV_Assert(m.empty() || m.elemSize() == sizeof(std::uint16_t));
    std::ostringstream file;
    // Another locale could group digits and write 12345 as 12,345, which a CSV reader would take
    // for two columns.
    file.imbue(std::locale::classic());
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.cols; ++x)
            file << (x > 0 ? "," : "") << m.ptr<std::uint16_t>(y)[x];
        file << '\n';
    }
    ZR::ReplaceFile(std::move(name) + ".csv", file.str());
}
