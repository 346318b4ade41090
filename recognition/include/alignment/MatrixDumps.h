#pragma once

// Debug files of a matching result, written while the algorithm log is open.
// Each operation counts its calls, and appends "-" and that count to the name.

#include <opencv2/core.hpp>

#include <string>

/// Stretches the matrix to 0 to 255, in place, and writes it as a JPEG image.
void DBG_EXPORT_FLOAT_MAT_AS_IMG(cv::Mat_<float> m, std::string name);

/// Writes the entries with a tab after each, and a carriage return after each row.
void DBG_EXPORT_FLOAT_MAT_AS_TEXT(const cv::Mat_<float>& m, std::string name);

/// The same with 0 for every entry off the rows and columns of the maximum and of a second peak.
void DBG_EXPORT_FLOAT_MAX_CROSS_AS_TEXT(const cv::Mat_<float>& m, std::string name);
