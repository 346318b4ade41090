/*
 * Matches a template of which only the pixels selected by a mask are kept, by blackening the
 * others before an ordinary cv::matchTemplate.
 */
#include "alignment/RefCISImageProcess.h"

#include <opencv2/imgproc.hpp>

bool RefCisImageProcess::matchTemplateWithMask(cv::InputArray image, cv::InputArray templ, cv::InputArray mask,
                                               cv::OutputArray result, int method)
{
    if (method < cv::TM_SQDIFF || method > cv::TM_CCOEFF_NORMED)
        CV_Error(cv::Error::StsAssert, "CV_TM_SQDIFF <= method && method <= CV_TM_CCOEFF_NORMED");
    // A template larger than the image is an expected case: it returns false and leaves result
    // untouched, whereas wrong types or methods throw.
    if (image.rows() < templ.rows() || image.cols() < templ.cols())
        return false;
    if (image.depth() != CV_8U || image.type() != templ.type())
        CV_Error(cv::Error::StsAssert, "(img.depth() == CV_8U) && (img.type() == input_templ.type())");
    CV_Assert(mask.type() == CV_8UC1 && mask.size() == templ.size());

    // The hidden pixels count as black. OpenCV's own mask argument would leave them out of the statistics instead.
    cv::Mat masked = cv::Mat::zeros(templ.size(), templ.type());
    templ.copyTo(masked, mask);
    cv::matchTemplate(image, masked, result, method);
    return true;
}
