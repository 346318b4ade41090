/*
 * Reports the bounding rectangle of an image and always returns SUCCESS.
 */
#include "scan/PatchAreaExtraction.h"

#include "foundation/ImageFuncs.h"
#include "foundation/Result.h"

int PatchAreaExtraction::Exec(cv::Mat image, cv::Rect& rect) const
{
    rect = calc_bounding_rect(image);
    return SUCCESS;
}
