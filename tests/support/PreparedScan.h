/*
 * Brings an image to the state that chart extraction expects, then runs the extraction on it. The
 * constructor of PreparedScan calibrates a raw scan, labels it, turns labels and picture upright
 * together and fills the context; Extract then reads these members and puts its result in the
 * charts.
 */
#pragma once

#include "charts/ExtractChart.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageFuncs.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"
#include "foundation/Result.h"
#include "scan/DetectLineNoise.h"
#include "scan/ImageSegmentation.h"
#include "scan/PaperAreaExtraction.h"

#include <opencv2/imgproc.hpp>

namespace test {

/// An image with its labelling and context, ready for chart extraction, and the charts that come of it.
struct ExtractionInput {
    // The context points into this very object, so a plain copy would still refer to the labelling
    // of the original.
    ExtractionInput()
    {
        ZR::ResetWorkingMaxima();
        context.labeling = &labeling;
    }

    int Extract(short requestedType = ZR::ChartType::kNone)
    {
        context.requestedType = requestedType;
        ExtractChart pipeline;
        pipeline.pPaperImage_ = &whole;
        pipeline.pAreaLabeling_ = &labeling;
        pipeline.pContext_ = &context;
        return pipeline.DoChartExtraction(&charts);
    }

    ChartImageBase whole;
    AreaLabeling labeling;
    ZR::ExtractionContext context;
    ChartImageList charts;
};

/// A raw scan that the rooms below chart extraction have calibrated, padded, labelled and turned upright.
struct PreparedScan : ExtractionInput {
    explicit PreparedScan(const cv::Mat& raw)
    {
        constexpr double kMarginRatio = 0.2;
        cv::Mat scan = raw.clone();
        DecrementGrayScale(scan);
        DetectLineNoise().CalibrateCisImage(scan);

        // Paper extraction and segmentation work on this copy. The calibrated scan replaces it
        // afterwards with the same margins, so the labels still fit the pixels.
        cv::Mat paperOnly = scan.clone();
        tagPaperRect corners;
        PaperAreaExtraction(true).Exec(paperOnly, true, &corners);
        ZR::tagChartPaper paper;
        paper.PaperRect = corners.ToImageRect();

        whole.SetImage(paperOnly, kMarginRatio, kMarginRatio);
        ImageSegmentation segmentation(true);
        segmentation.SetImage(&whole, &labeling);
        segmented = segmentation.DoImageSegmentation(paper, false);

        whole.SetImage(scan, kMarginRatio, kMarginRatio);
        // Labels and picture must turn by the same angle about the same centre, and the area
        // rectangles are stale until they are recalculated.
        if (paper.Angle != 0) {
            RotateLabelingImage(&labeling, paper.Angle, paper.RotCenter);
            labeling.CalcAreaRect();
            ImageTransformation(&whole.image_).RotateImage(paper.Angle, paper.RotCenter, cv::INTER_CUBIC);
        }
        DeleteShadowLine();

        const cv::Matx33d padding(1, 0, whole.colMargin_, 0, 1, whole.rowMargin_, 0, 0, 1);
        // The right-hand factor applies first: with margins of 100 columns and 50 rows, scan point
        // (10, 20) moves to (110, 70) and is then rotated.
        context.cisToWhole = ZR::RotationMatrix(paper.Angle, paper.RotCenter.As<double>()) * cv::Mat(padding);
        cv::invertAffineTransform(context.cisToWhole, context.wholeToCis);
        context.paperRect = paper.PaperRect;
        context.scanCols = static_cast<unsigned>(scan.cols);
    }

    cv::Point2d ToWhole(cv::Point2d inScan) const
    {
        return cv::Matx23d(context.cisToWhole) * cv::Vec3d(inScan.x, inScan.y, 1);
    }

    // The constructor carries on whatever this says, so a test has to check it before relying on
    // the labels.
    int segmented = FAILURE; ///< the result of the segmentation

private:
    /// The shadow round the paper would pass for a sparse chart.
    void DeleteShadowLine()
    {
        for (const tagLabelingArea& area : labeling.areaList_) {
            if (!area.IsDeleted() && area.Density() <= gl_dLabelingDensity)
                labeling.DeleteLabel({static_cast<short>(area.index)});
        }
    }
};

} // namespace test
