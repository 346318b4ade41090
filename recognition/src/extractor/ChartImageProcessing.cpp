/*
 * Runs patch recognition on each chart of a list and folds the separate results into one code. For
 * every chart, Recognise creates the processor that fits its type, gives it its inputs, runs it
 * and destroys it again. CreateChartProcessor hands over ownership through a bare pointer, which
 * Recognise puts into a unique_ptr at once; a caller that keeps the pointer itself can release it
 * with DeleteChartProcessor.
 */
#include "extractor/ChartImageProcessing.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ChartImageList.h"
#include "patches/ChartProcessors.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

void LogTime()
{
    ZR::WriteToLog([](std::ostream& log) { WriteTime(nullptr, log); });
}

/// The processor's result; nothing for a chart whose type has no processor.
std::optional<int> Recognise(ChartImageBase& chart, ChartImageBase* wholeImage, std::optional<ZR::RectL> paperBox)
{
    const std::unique_ptr<ChartProcessorBase> processor(CreateChartProcessor(chart.type_));
    if (!processor)
        return std::nullopt;

    Log_putc('\n');
    LogTime();
    ZR_LOG("\nProcessing Chart(ID:%u Type:%d Edited:%d) **********\n", static_cast<unsigned>(chart.id_), chart.type_,
           chart.edited_);
    // DoChartRecProcess takes no arguments, so everything it works on has to be set before the
    // call.
    processor->pCisImage_ = wholeImage;
    processor->paperBox_ = paperBox;
    processor->pChartImage_ = &chart;
    processor->chartType_ = chart.type_;
    const int result = processor->DoChartRecProcess();
    ZR_LOG("DoChartRecProcess -> %s\n", ZR::ResultName(result));
    LogTime();
    Log_putc('\n');
    return result;
}

/// A chart without patches is no news, and a bare FAILURE says less than any code that names its cause.
int MoreTelling(int earlier, int later)
{
    // An earlier AREA_NOT_FOUND gives way to a later FAILURE, and FAILURE to a more specific code.
    // An earlier FAILURE followed by DETECT_NO_DATA stays FAILURE.
    const bool namesCause = earlier != AREA_NOT_FOUND && earlier != FAILURE;
    const bool foundNothing = later == AREA_NOT_FOUND || later == DETECT_NO_DATA;
    return namesCause || foundNothing ? earlier : later;
}

} // namespace

int ChartImageProcessing::DoDezozEdadenition(bool edited)
{
    ZR_LOG("%s(edited:%d) start\n", __func__, edited);
    // This is also the final result if the list is empty or no chart has a processor.
    int result = AREA_NOT_FOUND;
    for (const auto& chart : *charts_) {
        // The flag is only ever set here: a chart already marked as edited stays so when the
        // argument is false.
        chart->edited_ = chart->edited_ || edited;
        // One success is enough for the whole list. It replaces any earlier error, and MoreTelling
        // then keeps it against later ones, because SUCCESS is neither of the two codes that give
        // way.
        if (const std::optional<int> own = Recognise(*chart, wholeImage_, paperBox_))
            result = *own == SUCCESS ? SUCCESS : MoreTelling(result, *own);
    }
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    ZR_LOG("Processing Chart Done **********\n\n");
    LogTime();
    Log_putc('\n');
    return result;
}

ChartProcessorBase* CreateChartProcessor(short type)
{
    switch (type) {
    case ZR::ChartType::kStandard:
        return new StdChartProcessor;
    case ZR::ChartType::kVAro:
        return new vAroChartProcessor;
    case ZR::ChartType::kStrip:
        return new StripChartProcessor;
    case ZR::ChartType::kIsolation:
        return new IsolationChartProcessor;
    case ZR::ChartType::kSolid:
        return new SolidChartProcessor;
    default:
        return nullptr;
    }
}

void DeleteChartProcessor(ChartProcessorBase*& processor)
{
    // The caller's pointer is null before the object is destroyed, so a second call deletes a null
    // pointer, which has no effect.
    delete std::exchange(processor, nullptr);
}
