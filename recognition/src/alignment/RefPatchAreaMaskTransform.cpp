// The correction chain, and what it maps.

#include "alignment/RefPatchAreaMask.h"

#include "MapPatchLists.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/Geometry.h"

using namespace ZR;

namespace {

void LogRotation(const char* format, const tagRotation& rotation)
{
    Log_printf(format, rotation.rotAngle);
    rotation.rotCenter.Dump("", "]\n");
}

void LogCorrections(const RefPatchAreaMask& engine)
{
    LogRotation("correctInitRot_[rotAngle:%G rotCenter:", engine.correctInitRot_);
    LogRotation("correctDirection_[rotAngle:%G rotCenter:", engine.correctDirection_);
    engine.correctDirectionOffset_.Dump("correctDirectionOffset_:", "\n");
    LogRotation("correctChartRot_[rotAngle:%G rotCenter:", engine.correctChartRot_);
    engine.correctChartShift_.Dump("correctChartShift_:", "\n");
    Log_printf("correctScale_:%G correctScaleY_:%G\n", engine.correctScale_, engine.correctScaleY_);
}

cv::Mat MatrixOf(const tagRotation& rotation)
{
    return CalcHomoMatrix(rotation.rotAngle, rotation.rotCenter);
}

/// The chain of `type`; the whole chain ends with `refinement`, where given, in place of the homographies'.
cv::Mat Compose(const RefPatchAreaMask& engine, int type, const cv::Mat* refinement = nullptr)
{
    const cv::Mat direction = MatrixOf(engine.correctDirection_);
    const cv::Mat offset = CalcHomoMatrix(-engine.correctDirectionOffset_);
    const cv::Mat scale = CalcHomoMatrix(engine.correctScale_);
    const cv::Mat shift = CalcHomoMatrix(engine.correctChartShift_);
    const cv::Mat turn = MatrixOf(engine.correctChartRot_);
    const cv::Mat stretch(cv::Matx33d::diag({1, engine.correctScaleY_, 1}));

    switch (type) {
    case RefPatchAreaMask::kInitRotation:
        // Undoes the initial rotation, hence the negated angle. The full chain does not contain
        // this step.
        return MatrixOf({-engine.correctInitRot_.rotAngle, engine.correctInitRot_.rotCenter});
    case RefPatchAreaMask::kDirection:
        return offset * direction;
    case RefPatchAreaMask::kChartPlacement:
        // Turns first and shifts afterwards, whereas the full chain shifts before it turns.
        return shift * turn;
    case RefPatchAreaMask::kUniformScale:
        return scale;
    case RefPatchAreaMask::kChartRotation:
        return turn;
    case RefPatchAreaMask::kChartShift:
        return shift;
    case RefPatchAreaMask::kVerticalScale:
        return stretch;
    default:
        // Applied from right to left, so the vertical scale also stretches the shift: with the
        // other corrections neutral, a downward shift of 100 and a vertical scale of 1.01 take y =
        // 200 to 303. Types without a case of their own end here too.
        return (refinement ? *refinement : engine.homoMatrix_) * stretch * turn * shift * scale * offset * direction;
    }
}

} // namespace

cv::Mat RefPatchAreaMask::CalcTransMatrix(int type) const
{
    ZR_LOG("%s(type:%d) {\n", __func__, type);
    if (IsLogOpen())
        LogCorrections(*this);
    const cv::Mat matrix = Compose(*this, type);
    ZR_LOG("} %s\n", __func__);
    return matrix;
}

bool RefPatchAreaMask::GetHomogeneousMatrix(cv::Mat& matrix) const
{
    matrix = CalcTransMatrix(kFullChain);
    return true;
}

// Converts a shift measured after scaling and turning, as the rough search finds it, into one that
// the chain can apply before turn and stretch. The two agree at the sheet's middle, up to
// rounding; elsewhere they may part slightly, since turning and vertical stretching do not
// commute.
PositionT<int> RefPatchAreaMask::ShiftForChain(PositionT<int> found) const
{
    const cv::Mat scale = Compose(*this, kUniformScale);
    const cv::Mat turn = Compose(*this, kChartRotation);
    const cv::Mat stretch = Compose(*this, kVerticalScale);
    const PositionT<double> middle = 0.5 * refPaperRect_.PaperRect.RectSize().As<double>();

    // With no turn, a uniform scale of 1, a vertical scale of 1.01, the middle at y = 1000 and a
    // shift of 101 found, the target is 1010 + 101 = 1111. Undoing the stretch gives 1100, and so
    // a shift of 100.
    const PositionT<double> target = Transformed(middle, turn * scale * stretch) + found.As<double>();
    return Rounded(Transformed(target, (stretch * turn).inv()) - Transformed(middle, scale));
}

// Expects correctChartShift_ to hold the shift as the search found it. In the homography's place,
// left of the stretch, the result undoes stretch and turn, corrects the shift and applies both
// again, as if the chain had held the value of ShiftForChain().
cv::Mat RefPatchAreaMask::MoveOntoRoughMatch() const
{
    const cv::Mat afterShift = Compose(*this, kVerticalScale) * Compose(*this, kChartRotation);
    return afterShift * CalcHomoMatrix(ShiftForChain(correctChartShift_) - correctChartShift_) * afterShift.inv();
}

bool RefPatchAreaMask::TransformRectList(std::vector<ImageRect>& rects) const
{
    const cv::Mat chain = CalcTransMatrix(kFullChain);
    for (ImageRect& rect : rects)
        TransImageRect(rect, rect, chain);
    return true;
}

bool RefPatchAreaMask::TransformPatchList(std::vector<PatchList>& lists) const
{
    // listMatrix_, once set, replaces homoMatrix_ for patch lists only; rectangles and positions
    // keep following homoMatrix_.
    MapPatchLists(lists, listMatrix_.empty() ? CalcTransMatrix(kFullChain) : Compose(*this, kFullChain, &listMatrix_));
    return true;
}

bool RefPatchAreaMask::TransformPositionList(std::vector<PositionT<int>>& positions) const
{
    const cv::Mat chain = CalcTransMatrix(kFullChain);
    for (PositionT<int>& position : positions)
        TransPositionT(position, position, chain);
    return true;
}

double RefPatchAreaMask::CalcScaleConsideredAlreadyDetectedScaleY(double scale) const
{
    // Scales multiply: 1.01 already found and a further 0.995 make 1.00495.
    return correctScaleY_ * scale;
}
