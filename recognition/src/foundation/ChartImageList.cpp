/*
 * Owns a sequence of charts and keeps their ids in step with their positions. Append numbers a
 * chart from a counter, while Insert and Replace leave its id as it is, so Sort is what brings ids
 * back to 0, 1, 2 and so on. The index-taking methods reject an index outside the list before they
 * touch it.
 */
#include "foundation/ChartImageList.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>

// Static, so the count is shared by all lists and not kept per list.
constinit unsigned ChartImageList::imageId_ = 0;

ChartImageList::~ChartImageList()
{
    DeleteAll();
}

void ChartImageList::DeleteAll()
{
    while (!images_.empty())
        images_.pop_back();
    imageId_ = 0;
}

void ChartImageList::Append(ChartImageBase* img)
{
    if (!img)
        return;
    img->id_ = static_cast<int>(imageId_++);
    images_.push_back(std::unique_ptr<ChartImageBase>(img));
}

int ChartImageList::Insert(unsigned index, ChartImageBase* img)
{
    // An index equal to the size is refused too, so only Append can add at the end. On refusal the
    // caller still owns img.
    if (!img || index >= images_.size())
        return INVALID_PARAMETER;
    images_.insert(images_.begin() + index, std::unique_ptr<ChartImageBase>(img));
    return SUCCESS;
}

int ChartImageList::Replace(unsigned index, ChartImageBase* img)
{
    if (!img || index >= images_.size())
        return INVALID_PARAMETER;
    // Resetting a unique_ptr to the pointer it already holds would delete the chart and leave the
    // entry dangling.
    if (images_[index].get() != img)
        images_[index].reset(img);
    return SUCCESS;
}

int ChartImageList::Delete(unsigned index)
{
    if (index >= images_.size())
        return INVALID_PARAMETER;
    images_.erase(images_.begin() + index);
    if (images_.empty())
        imageId_ = 0;
    return SUCCESS;
}

void ChartImageList::Sort()
{
    const LogScope trace(__func__, LogExit::Plain);
    std::ranges::stable_sort(images_, ChartImageBase::Precedes, [](const auto& chart) { return chart.get(); });
    for (unsigned i = 0; i < images_.size(); ++i) {
        // Charts ordered with ids 2, 0, 1 become 0, 1, 2; only ids that differ are logged and
        // rewritten.
        if (const auto id = static_cast<unsigned>(images_[i]->id_); id != i) {
            ZR_LOG("[%u] ID changed: %u -> %u\n", i, id, i);
            images_[i]->id_ = static_cast<int>(i);
        }
    }
}

void ChartImageList::Dump(std::ostream* /*os*/) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("ChartImageList:\n");
    for (unsigned i = 0; i < images_.size(); ++i) {
        const ChartImageBase* chart = images_[i].get();
        ZR_ASSERT_AS(chart != nullptr, "chart != NULL");
        if (!chart)
            continue;
        Log_printf("[%u] ID:%d Type:%d Confidence:%d ", i, chart->id_, chart->type_, chart->patchList_.confidence_);
        chart->clipRange_.BoundingBox().Dump("BBox", "\n");
    }
}

int DetectMaxAreaIndex(const ChartImageList* list)
{
    const auto area = [](const auto& chart) { return chart->clipRange_.GetCvRect().area(); };
    // Ties give the first chart. An empty list also gives 0, so callers must check for that before
    // indexing.
    return static_cast<int>(std::ranges::max_element(*list, {}, area) - list->begin());
}
