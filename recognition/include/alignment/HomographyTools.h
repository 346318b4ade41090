#pragma once

// Aids for studying and varying the homography refinement.

#include "alignment/HomographyTrans.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

/// A colour copy of the image with an upright red stroke on each origin of `first`, and a level blue one for `second`.
cv::Mat GetSearchOriginsFig(cv::Mat img, std::vector<SearchOrigin> first, std::vector<SearchOrigin> second);

/// A colour copy of the image in which each origin, a ring, is joined to its found position, a dot.
cv::Mat GetFoundNeighborsFig(cv::Mat img, std::vector<SearchOrigin> first, std::vector<SearchOrigin> second,
                             const std::vector<cv::Point2f>& foundFirst, const std::vector<cv::Point2f>& foundSecond);

/// Five XY steps, each a tenth shorter than the one before. `Hout` and the inlier mask are those of the last one alone.
cv::Mat RepeatTrans(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList, std::vector<SearchOrigin>& xList,
                    cv::Mat& Hout, unsigned halfLen);

/// Writes the refinement's settings, the mask's share of inliers and H to a text file. Failure is not reported.
void SaveLogHomoTrans(cv::Mat mask, cv::Mat H, std::string path);

/// Whether H translates by at most `limit` on each axis.
bool CheckHomoMat(cv::Mat H, unsigned limit);

/// The 2 x 3 affine matrix that agrees with H at (1, 0), (0, 1) and (1, 1).
cv::Mat GetPseudoAffineMat(cv::Mat H);

/// Sets the third row of H, in the caller's matrix too, to (0, 0, 1) and returns H.
cv::Mat HomographyToAffine(cv::Mat H);
