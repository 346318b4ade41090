#include "toolkit/AreaLabeling.h"

#include "LabelRuns.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/ImageTransformation.h"
#include "foundation/LargeImage.h"
#include "foundation/Parameters.h"
#include "foundation/ThreadBands.h"
#include "toolkit/Labeling.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

using Labels = std::span<const short>;

/// The end of the run of `label` from `from` on, as std::find_if() finds it; blocks of eight are compared at once
/// first, since most runs are long: paper, padding, patches.
Labels::iterator RunEnd(Labels::iterator from, Labels::iterator end, short label)
{
    using Shorts = short __attribute__((vector_size(16)));
    using Words = long long __attribute__((vector_size(16)));
    constexpr std::ptrdiff_t kBlock = sizeof(Shorts) / sizeof(short);
    const Shorts labels = Shorts{} + label;
    while (end - from >= kBlock) {
        Shorts block;
        std::memcpy(&block, &*from, sizeof block);
        const auto differing = reinterpret_cast<Words>(block != labels);
        if ((differing[0] | differing[1]) != 0)
            break;
        from += kBlock;
    }
    return std::find_if(from, end, [label](short other) { return other != label; });
}

/// The same, in blocks of sixteen.
[[gnu::target("avx2")]] inline Labels::iterator RunEndAvx2(Labels::iterator from, Labels::iterator end, short label)
{
    constexpr std::ptrdiff_t kBlock = sizeof(__m256i) / sizeof(short);
    const __m256i labels = _mm256_set1_epi16(label);
    while (end - from >= kBlock) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&*from));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(block, labels)) != -1)
            break;
        from += kBlock;
    }
    return std::find_if(from, end, [label](short other) { return other != label; });
}

/// Adds every run of equal labels in row `y` to the box and the pixel count of its area; the row's first pixel is
/// column `left` of the image.
template <auto kRunEnd>
[[gnu::always_inline]] inline void MeasureRow(Labels row, int left, int y, std::vector<tagLabelingArea>& areas)
{
    for (auto run = row.begin(); run != row.end();) {
        const short label = *run;
        const auto runEnd = kRunEnd(run, row.end(), label);
        if (label > 0 && label <= std::ssize(areas)) {
            const cv::Rect box(left + static_cast<int>(run - row.begin()), y, static_cast<int>(runEnd - run), 1);
            areas[label - 1].rect |= box;
            areas[label - 1].pixelCount += box.width;
        }
        run = runEnd;
    }
}

} // namespace

[[gnu::target("avx2")]] void ZR::labelruns::MeasureRowsWithAvx2(const cv::Mat& labels, cv::Range columns, int begin,
                                                                int end, std::vector<tagLabelingArea>& areas)
{
    for (int y = begin; y < end; ++y)
        MeasureRow<RunEndAvx2>(Labels(labels.ptr<short>(y) + columns.start, columns.size()), columns.start, y, areas);
}

void ZR::labelruns::MeasureRowsWithBaseline(const cv::Mat& labels, cv::Range columns, int begin, int end,
                                            std::vector<tagLabelingArea>& areas)
{
    for (int y = begin; y < end; ++y)
        MeasureRow<RunEnd>(Labels(labels.ptr<short>(y) + columns.start, columns.size()), columns.start, y, areas);
}

namespace {

/// Measures rows [begin, end) of a label image, between the columns of `columns`, into the areas' boxes and pixel
/// counts.
void MeasureRows(const cv::Mat& labels, cv::Range columns, int begin, int end, std::vector<tagLabelingArea>& areas)
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto measureOfThisMachine =
        __builtin_cpu_supports("avx2") ? ZR::labelruns::MeasureRowsWithAvx2 : ZR::labelruns::MeasureRowsWithBaseline;
    measureOfThisMachine(labels, columns, begin, end, areas);
}

/// MeasureRows() over the part `within` of the image outside which every label is 0, in bands of rows on OpenCV's
/// threads, each into areas of its own. It is the same, since a box is the union of its bands' boxes and a count their
/// sum, in whatever order they are taken.
void MeasureRowsInBands(const cv::Mat& labels, cv::Rect within, std::vector<tagLabelingArea>& areas)
{
    constexpr std::size_t kMostCopiedAreas = std::size_t{1} << 16;
    const cv::Range columns(within.x, within.x + within.width);
    const int bands =
        std::min<int>(ZR::ThreadBands(within.height), std::max<std::size_t>(1, kMostCopiedAreas / (areas.size() + 1)));
    if (bands <= 1) {
        MeasureRows(labels, columns, within.y, within.br().y, areas);
        return;
    }
    std::vector<std::vector<tagLabelingArea>> banded(bands, areas);
    const auto rowOf = [&](int band) {
        return within.y + static_cast<int>(static_cast<long long>(within.height) * band / bands);
    };
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band)
            MeasureRows(labels, columns, rowOf(band), rowOf(band + 1), banded[band]);
    });
    for (const std::vector<tagLabelingArea>& band : banded) {
        for (std::size_t i = 0; i < areas.size(); ++i) {
            areas[i].rect |= band[i].rect;
            areas[i].pixelCount += band[i].pixelCount;
        }
    }
}

/// Readies an image to be overwritten. Its buffer serves again, unless somebody else holds it, who must see no change.
void Renew(cv::Mat& image, cv::Size size, int type)
{
    if (!image.u || image.u->refcount > 1 || image.size() != size || image.type() != type)
        image = ZR::NewLargeImage(size, type);
}

/// For each of `length` positions, the one of `sourceLength` from which a nearest-neighbour cv::resize takes it.
std::vector<int> NearestSources(int sourceLength, int length)
{
    const double step = 1.0 / (static_cast<double>(length) / sourceLength);
    std::vector<int> sources(length);
    for (int i = 0; i < length; ++i)
        sources[i] = std::min(cvFloor(i * step), sourceLength - 1);
    return sources;
}

/// That resize, several times faster: most rows repeat the one above, since even their sources do. In bands of rows on
/// OpenCV's threads, each of whose first row is made afresh, as the row above it would give it.
void Enlarge(const cv::Mat_<short>& source, cv::Mat& labels, cv::Size size)
{
    const std::vector<int> columns = NearestSources(source.cols, size.width);
    const std::vector<int> rows = NearestSources(source.rows, size.height);
    Renew(labels, size, CV_16SC1);
    const auto enlarge = [&](const cv::Range& band) {
        for (int y = band.start; y < band.end; ++y) {
            const short* from = source[rows[y]];
            if (y > band.start && std::equal(from, from + source.cols, source[rows[y - 1]]))
                std::copy_n(labels.ptr<short>(y - 1), size.width, labels.ptr<short>(y));
            else
                std::ranges::transform(columns, labels.ptr<short>(y), [from](int x) { return from[x]; });
        }
    };
    cv::parallel_for_(cv::Range(0, size.height), enlarge, ZR::ThreadBands(size.height));
}

/// The positions whose nearest-neighbour sources lie in [from, to); they are one range, since the sources rise with
/// the position.
cv::Range TakenFrom(const std::vector<int>& sources, int from, int to)
{
    return {static_cast<int>(std::ranges::lower_bound(sources, from) - sources.begin()),
            static_cast<int>(std::ranges::lower_bound(sources, to) - sources.begin())};
}

/// Enlarge() of a reduced label image of `reducedSize` that is 0 outside `box`, from `content`, its part inside
/// `box`. It is the same: the pixels taken from inside are taken from the same places, and the rest are 0, which is
/// all that they could be. Returns the full-size box of the pixels taken from inside.
cv::Rect EnlargeFromBox(const cv::Mat_<short>& content, cv::Rect box, cv::Size reducedSize, cv::Mat& labels,
                        cv::Size size)
{
    const std::vector<int> columns = NearestSources(reducedSize.width, size.width);
    const std::vector<int> rows = NearestSources(reducedSize.height, size.height);
    const cv::Range xs = TakenFrom(columns, box.x, box.br().x);
    const cv::Range ys = TakenFrom(rows, box.y, box.br().y);
    Renew(labels, size, CV_16SC1);
    const auto enlarge = [&](const cv::Range& band) {
        for (int y = band.start; y < band.end; ++y) {
            short* to = labels.ptr<short>(y);
            if (y < ys.start || y >= ys.end) {
                std::fill_n(to, size.width, short{0});
                continue;
            }
            const short* from = content[rows[y] - box.y];
            if (y > band.start && y > ys.start && std::equal(from, from + content.cols, content[rows[y - 1] - box.y])) {
                std::copy_n(labels.ptr<short>(y - 1), size.width, to);
                continue;
            }
            std::fill(to, to + xs.start, short{0});
            for (int x = xs.start; x < xs.end; ++x)
                to[x] = from[columns[x] - box.x];
            std::fill(to + xs.end, to + size.width, short{0});
        }
    };
    cv::parallel_for_(cv::Range(0, size.height), enlarge, ZR::ThreadBands(size.height));
    return {xs.start, ys.start, xs.size(), ys.size()};
}

/// Moves the part `box` of a continuous image to the start of its buffer, row after row without gaps, and returns it
/// there. Each row lands at or before where it was read, so no row is overwritten before it is moved.
cv::Mat PackedInPlace(cv::Mat& image, cv::Rect box)
{
    CV_Assert(image.isContinuous() && image.elemSize() == 1);
    cv::Mat packed(box.size(), image.type(), image.data);
    for (int y = 0; y < box.height; ++y)
        std::memmove(packed.ptr(y), image.ptr(box.y + y) + box.x, box.width);
    return packed;
}

void MarkDeleted(tagLabelingArea& area)
{
    area.pixelCount = 0;
    area.rect = {};
}

} // namespace

void tagLabelingArea::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    ZR_LOG("[Idx:%d L:%d T:%d R:%d B:%d W:%d H:%d #Px:%u]", index, rect.x, rect.y, rect.br().x - 1, rect.br().y - 1,
           rect.width, rect.height, pixelCount);
    Log_puts(suffix);
}

AreaLabeling::AreaLabeling() : minSegmentLength_(gl_nMinLabelingSeg) {}

void AreaLabeling::Release()
{
    labelMat_.release();
    areaMask_.release();
    labelAreasNum_ = 0;
    areaList_ = std::vector<tagLabelingArea>();
}

int AreaLabeling::Exec(const cv::Mat& image, double reduceRatio)
{
    const LogScope trace(__func__, LogExit::None, "%s(reduceRatio:%G) start\n", __func__, reduceRatio);
    CV_Assert(image.type() == CV_8UC1);

    cv::Mat reduced;
    cv::resize(image, reduced, cv::Size(), reduceRatio, reduceRatio, cv::INTER_NEAREST);
    // As ExecPlain(), but only inside the box of the print: outside it there are no runs, and inside it the runs come
    // in the same order with the same lengths and rows (less the box's top), so the areas are numbered the same.
    const cv::Size reducedSize = reduced.size();
    const cv::Rect box = ZR::NonZeroBox(reduced);
    const cv::Mat content = PackedInPlace(reduced, box);
    cv::Mat reducedLabels = ZR::NewLargeImage(reducedSize, CV_16SC1); // as large as the plain form's, for the same heap
    cv::Mat contentLabels(box.size(), CV_16SC1, reducedLabels.data);
    Labeling<unsigned char, short> engine;
    engine.Exec(content.ptr(), contentLabels.ptr<short>(), box.width, box.height, true, 0);

    const cv::Rect labelled = EnlargeFromBox(contentLabels, box, reducedSize, labelMat_, image.size());
    labelAreasNum_ = static_cast<short>(engine.LabeledRegionCount());

    const int result = CalcAreaRectWithin(labelled);
    ZR_LOG("%s(reduceRatio:%G) -> %s (elapsed: %G(s))\n", __func__, reduceRatio, ZR::ResultName(result),
           trace.Elapsed());
    return result;
}

int AreaLabeling::ExecPlain(const cv::Mat& image, double reduceRatio)
{
    CV_Assert(image.type() == CV_8UC1);
    cv::Mat reduced;
    cv::resize(image, reduced, cv::Size(), reduceRatio, reduceRatio, cv::INTER_NEAREST);
    cv::Mat reducedLabels = ZR::NewLargeImage(reduced.size(), CV_16SC1);
    Labeling<unsigned char, short> engine;
    engine.Exec(reduced.ptr(), reducedLabels.ptr<short>(), reduced.cols, reduced.rows, true, 0);

    Enlarge(reducedLabels, labelMat_, image.size());
    labelAreasNum_ = static_cast<short>(engine.LabeledRegionCount());
    return CalcAreaRect();
}

int AreaLabeling::CalcAreaRect()
{
    return CalcAreaRectWithin(cv::Rect(cv::Point(), labelMat_.size()));
}

int AreaLabeling::CalcAreaRectWithin(cv::Rect labelled)
{
    areaList_.assign(labelAreasNum_, {});
    for (int index = 0; index < labelAreasNum_; ++index)
        areaList_[index].index = index;
    MeasureAreasWithin(labelled);
    return areaList_.empty() ? DETECT_NO_DATA : SUCCESS;
}

void AreaLabeling::CalcBoundingRectAndElementNumberOfAreaAndMask()
{
    MeasureAreasWithin(cv::Rect(cv::Point(), labelMat_.size()));
}

void AreaLabeling::MeasureAreasWithin(cv::Rect labelled)
{
    CV_Assert(labelMat_.empty() || labelMat_.type() == CV_16SC1);
    std::ranges::for_each(areaList_, MarkDeleted);
    MeasureRowsInBands(labelMat_, labelled, areaList_);

    // Each band of the mask drawn on its own: the same pixels, whichever band is drawn first.
    Renew(areaMask_, labelMat_.size(), CV_8UC1);
    const auto draw = [&](const cv::Range& band) {
        const cv::Rect rows(0, band.start, areaMask_.cols, band.size());
        areaMask_(rows).setTo(0);
        for (const tagLabelingArea& area : areaList_) {
            if (const cv::Rect inBand = area.rect & rows; !area.IsDeleted() && !inBand.empty())
                areaMask_(inBand).setTo(255);
        }
    };
    cv::parallel_for_(cv::Range(0, areaMask_.rows), draw, ZR::ThreadBands(areaMask_.rows));
}

cv::Mat AreaLabeling::GetMaxArea(unsigned* pixelCount) const
{
    if (pixelCount && !areaList_.empty())
        *pixelCount = areaList_.front().pixelCount;
    return GetArea(0, nullptr);
}

cv::Mat AreaLabeling::GetArea(short index, unsigned* pixelCount) const
{
    cv::Mat mask = cv::Mat::zeros(labelMat_.size(), CV_16SC1);
    if (index < 0 || index >= std::ssize(areaList_) || areaList_[index].IsDeleted())
        return mask;
    if (pixelCount)
        *pixelCount = areaList_[index].pixelCount;
    areacompare_cv16sc1(areaList_[index].rect, labelMat_, index + 1, mask);
    return mask;
}

std::vector<short> AreaLabeling::DeleteLabel(const std::vector<short>& indexes)
{
    const LogScope trace(__func__, LogExit::Timed, "%s(#Labels:%u) start\n", __func__,
                         static_cast<unsigned>(indexes.size()));
    ZR_LOG("labelMat_[rows:%d cols:%d step:%u]\n", labelMat_.rows, labelMat_.cols,
           static_cast<unsigned>(labelMat_.step1()));

    std::vector<short> positions;
    for (const short index : indexes) {
        const auto area = std::ranges::find(areaList_, index, &tagLabelingArea::index);
        if (area != areaList_.end() && !area->IsDeleted())
            positions.push_back(static_cast<short>(area - areaList_.begin()));
    }

    ZR_LOG("Deleting labeling areas:\n");
    for (const short position : positions) {
        tagLabelingArea& area = areaList_[position];
        ZR_LOG("areaList_[%u]: ", static_cast<unsigned>(position));
        area.Dump(nullptr, "\n");
        if (area.IsDeleted()) // it was asked for twice
            continue;
        cv::Mat labels = labelMat_(area.rect);
        labels.setTo(0, labels == area.Label());
        MarkDeleted(area);
    }
    return positions;
}

unsigned short AreaLabeling::NumValidAreas() const
{
    return static_cast<unsigned short>(std::ssize(areaList_) -
                                       std::ranges::count_if(areaList_, &tagLabelingArea::IsDeleted));
}

void AreaLabeling::DumpAreas(const char* title) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("\nLabeling Areas");
    if (title)
        Log_printf(" (%s)", title);
    Log_printf(":\n");
    for (unsigned position = 0; position < areaList_.size(); ++position) {
        Log_printf("[%u] ", position);
        areaList_[position].Dump(nullptr, "\n");
    }
    Log_printf("#ValidAreas: %u\n", NumValidAreas());
}

int RotateLabelingImage(AreaLabeling* labeling, double angle, ZR::PositionT<int> center)
{
    if (!labeling)
        return INVALID_PARAMETER;
    for (cv::Mat* image : {&labeling->labelMat_, &labeling->areaMask_}) {
        if (const int result = ImageTransformation(image).RotateImage(angle, center, cv::INTER_NEAREST);
            result != SUCCESS)
            return result;
    }
    return SUCCESS;
}
