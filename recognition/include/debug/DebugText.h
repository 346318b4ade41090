#pragma once

#include <opencv2/core.hpp>

#include <string>

/// While the algorithm log is open, appends text to a file in the debug folder: `name`, "_" and the next file number
/// if it is numbered, and `extension`. The name "Log" stands for the log itself.
void DBG_SAVE_TEXT(const std::string& text, std::string name, bool lineEnd, std::string extension, bool numbered);

/// Writes a 16-bit one-channel matrix to `name`.csv as unsigned numbers, whatever the state of the log.
void savecsv(std::string name, const cv::Mat& m);
