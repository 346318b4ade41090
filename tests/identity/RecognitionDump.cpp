// Prints everything that the recognition of a set of scans puts out, with every number to the last bit, so that two
// builds can be compared with diff:
//
//   recognition_dump [--threads N] [--repeat N] [--only NAME] > out.txt
//
// The sheets are those of the benchmarks and the extractor's tests, in several tilts and on both scanners.
// --repeat runs each recognition again, unprinted, and reports the fastest time: a steady load for a profiler.

#include "extractor/PatchPosExtractor.h"
#include "sheet/Chart.h"
#include "sheet/QrSymbol.h"
#include "sheet/Scanner.h"
#include "sheet/Sheet.h"
#include "support/AlignedSheet.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

namespace {

using sim::Chart;
using sim::Scanner;
using sim::Sheet;

// The scan is a function, so that a sheet is scanned only when its turn comes and one scan at a
// time is held.
struct Case {
    std::string name;
    std::function<sim::ScannedSheet()> scan;
    bool searchQR = false;
};

// The names head the output and are what --only compares. std::to_string writes six decimals, so
// the first case is "a4 tilt 1.000000".
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    // The inner function keeps its own copy of the sheet, as it is called after Cases has
    // returned.
    const auto add = [&](std::string name, const Sheet& sheet, bool searchQR = false) {
        cases.push_back({std::move(name), [sheet] { return sheet.Scan(); }, searchQR});
    };
    const Sheet a4 = Sheet::A4().With(Chart(28, 22).Patches(100)).WithMarginText();
    for (const double tilt : {1.0, 0.0, -2.0, 3.0})
        add("a4 tilt " + std::to_string(tilt), a4.Tilted(tilt));
    add("a4 shadow line", a4.Tilted(1.5).On(Scanner::ShadowLine()));
    add("separate patches", Sheet::A4().With(Chart::Isolation(25, 20).Patches(66)).Tilted(1));
    add("separate patches, shadow",
        Sheet::A4().With(Chart::Isolation(25, 20).Patches(66)).Tilted(-1.5).On(Scanner::ShadowLine()));
    add("longest", Sheet(2480, 18650).With(Chart(178, 22).Patches(100)).Tilted(1));
    // The only case with the QR search. The patches are then recognised by the same extractor, so
    // the dump shows whether the search affects them.
    add("after QR search", Sheet::A4().With(Chart(18, 16).At(280, 700)).WithQr(sim::QrSymbol(), 1800, 200).Tilted(1),
        true);
    add("gaps", Sheet::A4().With(Chart(10, 12).Gaps(12)).Tilted(1.5).On(Scanner::ShadowLine()));
    add("target colours", Sheet::A4().With(Chart(6, 30).Patches(sim::Mm(6)).Coloured(sim::Palette::Target)).Tilted(-1));
    add("small", Sheet::Small().With(Chart(4, 6).At(200, 200)).Tilted(1.5));
    add("small, straight", Sheet::Small().With(Chart(4, 8)));
    add("mixed", Sheet::Small().With(Chart(3, 3).At(100, 200)).With(Chart::Isolation(3, 3).At(600, 220)).Tilted(2));
    add("two charts", Sheet(2000, 1400).With(Chart(4, 4).At(150, 200)).With(Chart(6, 6).At(1050, 200)).Tilted(-1));
    add("varo", Sheet::A4().With(Chart::Varo(6, 20)).Tilted(0.7));
    add("stretched", Sheet::A4().With(Chart(26, 20).Patches(94)).Tilted(2).Stretched(1.02));
    add("weak column", a4.WithWeakColumn(900, 0.8).WithDirtLine(1500).Tilted(-0.5));
    // With no print on the paper, this case records what the recognition puts out when there is
    // nothing to find.
    add("blank", Sheet::A4().Tilted(1));
    return cases;
}

/// The processor time of all the process's threads.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Calls the detection with the same parameters until it reports something other than success. The
// symbols found are not printed.
void SearchQRSymbol(PatchPosExtractor& extractor)
{
    static constexpr std::uint8_t kContrasts[]{128, 96, 85, 80, 72, 64};
    static constexpr float kTolerances[]{0.25F, 0.5F, 0.75F, 1.0F, 1.25F};
    // The last two numbers match the lengths of the two lists above and must change with them.
    static constexpr QRCodeDetector::ParameterSet kSet{kContrasts, kTolerances, 6, 5};
    while (extractor.DetectQRCode(&kSet, nullptr) == SUCCESS) {
    }
}

// Hexadecimal floats keep every bit.
void Print(const char* name, double value)
{
    std::printf(" %s=%a", name, value);
}
template <typename T>
void Print(const char* name, ZR::PositionT<T> p)
{
    std::printf(" %s=(", name);
    Print("x", p.x);
    Print("y", p.y);
    std::printf(")");
}
// Preferred to the template for whole numbers, which need no hexadecimal form.
void Print(const char* name, ZR::PositionT<int> p)
{
    std::printf(" %s=(%d,%d)", name, p.x, p.y);
}
void Print(const char* name, const ZR::ImageRect& r)
{
    std::printf(" %s=[", name);
    Print("LT", r.LT);
    Print("RT", r.RT);
    Print("LB", r.LB);
    Print("RB", r.RB);
    std::printf("]");
}

// Leaves the line open, so that the caller can set its own word in front and end the line.
void PrintPatch(const ZR::Patch& p)
{
    Print("c", p.center);
    Print("r", p.rect);
    std::printf(" row=%u col=%u area=%u flags=%#x sample=%u", p.row, p.column, p.area, p.flags, p.sampleId);
    Print("corr", p.correction);
}

// Prints the list's own values on one line, then a line for each sample offset and one for each
// patch, so that diff points to the patch that changed.
void PrintList(const ZR::PatchList& list)
{
    std::printf("list rows=%u cols=%u", list.rows_, list.cols_);
    Print("rect", list.rect_);
    Print("dir", list.direction_);
    // The braces allow only a conversion that cannot narrow, so no bit of the value is lost before
    // it is printed.
    Print("size.w", double{list.patchSize_.width});
    Print("size.h", double{list.patchSize_.height});
    Print("mean", list.meanInterval_);
    Print("min", list.minInterval_);
    Print("max", list.maxInterval_);
    Print("area.w", double{list.areaSize_.width});
    Print("area.h", double{list.areaSize_.height});
    Print("step", list.sampleStep_);
    std::printf(" res=%u nx=%u ny=%u sc=%u sr=%u conf=%d flags=%#x\n", list.resolutionMode_, list.nx_, list.ny_,
                list.sampleCols_, list.sampleRows_, list.confidence_, list.confidenceFlags_);
    for (const auto& offset : list.sampleOffsets_) {
        Print(" offset", offset);
        std::printf("\n");
    }
    for (const auto& patch : list.patches_) {
        std::printf(" patch");
        PrintPatch(patch);
        std::printf("\n");
    }
}

// Takes a scan through the whole recognition: the image is set, the QR symbols are searched if
// asked, and then the patches are detected. Printing comes last and can be left out.
int Recognise(const sim::ScannedSheet& scan, bool searchQR, bool print)
{
    // A new extractor for each run, so that a repeated run does not build on the state of the one
    // before.
    PatchPosExtractor extractor(PatchPosExtractor::kNoiseReductionMode, false);
    extractor.SetCisWholeImage(scan.image, nullptr, false, true, false);
    if (searchQR)
        SearchQRSymbol(extractor);
    const int result =
        extractor.DetectPatchForWholeImage(50, 3, &kMeasurementSequencerOptions, ZR::ChartType::kNone, nullptr);
    // Timed runs leave here, so they include neither the output nor the evaluation of the
    // confidence.
    if (!print)
        return result;
    std::printf("result=%d type=%d\n", result, extractor.GetImageType());
    for (const auto& list : extractor.cisPatchLists_)
        PrintList(list);
    // The same patch format again, now in the order of the sequencer.
    for (const ZR::Patch* patch : extractor.sequencer_.Sequence()) {
        std::printf("seq");
        PrintPatch(*patch);
        std::printf("\n");
    }
    ConfidenceFlags flags = 0;
    EvaluateConfidenceParameters observed{};
    const int confidence = extractor.EvaluateConfidence(flags, nullptr, &observed);
    std::printf("confidence result=%d flags=%#x\n", confidence, flags);
    return result;
}

// Aligns two scans with a colour and a grey reference, which makes four results. The blank sheet
// has the same tilt and stretch, so it differs from the other only in its missing print.
void Align(bool print)
{
    const auto sheet = Sheet::A4().With(Chart(26, 20).Patches(94));
    const cv::Mat scan = sheet.Tilted(2).Stretched(1.02).Scan().image;
    const cv::Mat blank = Sheet::A4().Tilted(2).Stretched(1.02).Scan().image;
    for (const auto& [name, reference] :
         {std::pair{"colour", test::Reference::Colour(sheet)}, std::pair{"grey", test::Reference::Grey(sheet)}}) {
        for (const cv::Mat* image : {&scan, &blank}) {
            const test::AlignedSheet aligned(reference, *image);
            if (!print)
                continue;
            // The loop runs over pointers, so the address tells which of the two scans this is.
            std::printf("== align %s%s\nresult=%d\n", name, image == &blank ? " on blank" : "", aligned.result);
            for (const auto& list : aligned.lists)
                PrintList(list);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    int threads = 1;
    int repeat = 0;
    std::string only;
    bool alignment = true;
    // Options come in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped along with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--threads")
            threads = std::stoi(argv[i + 1]);
        else if (option == "--repeat")
            repeat = std::stoi(argv[i + 1]);
        else if (option == "--only")
            only = argv[i + 1];
        else if (option == "--align")
            alignment = std::string(argv[i + 1]) != "no";
    }
    cv::setNumThreads(threads);

    for (const Case& c : Cases()) {
        // The whole name must match, not a part of it.
        if (!only.empty() && c.name != only)
            continue;
        // Scanned once and outside the timing; the printed run and all the repeats share it.
        const sim::ScannedSheet scan = c.scan();
        std::printf("== %s\n", c.name.c_str());
        Recognise(scan, c.searchQR, true);
        double fastest = 0;
        double leastCpu = 0;
        for (int i = 0; i < repeat; ++i) {
            const double cpuBefore = CpuMilliseconds();
            cv::TickMeter meter;
            meter.start();
            Recognise(scan, c.searchQR, false);
            meter.stop();
            const double cpu = CpuMilliseconds() - cpuBefore;
            // The first run sets the value, since a minimum taken with the initial 0 would stay 0.
            fastest = i == 0 ? meter.getTimeMilli() : std::min(fastest, meter.getTimeMilli());
            leastCpu = i == 0 ? cpu : std::min(leastCpu, cpu);
        }
        // The times go to stderr, because they differ from run to run and would spoil the
        // comparison of the output.
        if (repeat > 0)
            std::fprintf(stderr, "%s: fastest of %d runs %.1f ms, least processor time %.1f ms\n", c.name.c_str(),
                         repeat, fastest, leastCpu);
        // Flushed after each case, so that the finished ones are kept if a later one ends the
        // process.
        std::fflush(stdout);
    }
    // No case is called "align", so --only align skips them all and runs just this part; --align
    // no leaves it out.
    if (alignment && (only.empty() || only == "align"))
        Align(true);
}
