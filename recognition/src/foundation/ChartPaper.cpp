/*
 * Writes a chart paper's rotation centre, angle, two rectangles and the first one's bounding box
 * to the open log; upright only selects the label.
 */
#include "foundation/ChartPaper.h"

#include "foundation/AlgorithmLog.h"

void ZR::tagChartPaper::Dump(bool upright) const
{
    if (!IsLogOpen())
        return;
    Log_printf("ChartPaper(%s)[RotCenter:(%d %d) Angle:%G(degree CW)]\n", upright ? "upright" : "tilt", RotCenter.x,
               RotCenter.y, Angle);
    PaperRect.Dump("  PaperRect", "\n");
    PaperFrameRect.Dump("  PaperFrameRect", "\n");
    PaperRect.BoundingBox().Dump("  PaperRectBBox", "\n");
}
