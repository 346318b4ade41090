#pragma once

// A debug image is named by the debug path, the given name, "_" and the next file number if it is numbered, and the
// extension. One that cannot be written costs a line in the log and nothing else.

#include <opencv2/core.hpp>

#include <string>

/// Writes a PNG debug image, of 1 bit a pixel if `bilevel` is set, while the algorithm log is open.
/// An image that is not numbered may replace an earlier one, and so counts as a failed assertion.
void DBG_SAVE_IMAGE_(const cv::Mat& image, std::string name, bool bUseNumbering = true, bool bilevel = false);

/// Writes a JPEG debug image while the algorithm log is open. `quality` applies only if `useQuality` is set.
void DBG_SAVE_IMAGE_JPG(const cv::Mat& image, std::string name, int quality, bool bUseNumbering, bool useQuality);

/// DBG_SAVE_IMAGE_JPG() whatever the state of the log; without a debug path, into the working directory.
void DBG_SAVE_IMAGE_JPG_0(const cv::Mat& image, std::string name, int quality, bool bUseNumbering, bool useQuality);

/// Writes `name`.png, whatever the state of the log. Failure is not reported.
void saveimg(std::string name, const cv::Mat& image);

/// The file formats of SaveGrayImage().
enum tagImageType : int { kImageTypeTiff = 0, kImageTypeBmp = 1, kImageTypePng = 2, kImageTypeJpeg = 3 };

/// Writes unpadded rows of 8-bit grey to the file `first` + `second` + the type's extension; returns whether it could.
/// With `upsideDown`, the caller's buffer is turned first and stays so.
bool SaveGrayImage(tagImageType type, unsigned char* data, unsigned width, unsigned height, bool upsideDown,
                   std::string first, std::string second);
