// A simulated instrument with one A4 chart in its tray. It serves a loopback address until it is told to end, and then
// says whether each patch was measured once.

#include "instrument/Instrument.h"
#include "sheet/Sheet.h"

#include <csignal>
#include <cstdio>
#include <set>

namespace {

sim::Sheet PrintedChart()
{
    const auto chart = sim::Chart(28, 21).Patches(sim::Mm(8));
    return sim::Sheet::A4().With(chart).WithMarginText().Tilted(0.7);
}

// Passes when there are as many points as patches and as many distinct patches hit. With 10
// patches, missing one and measuring another twice gives 10 points but 9 patches, and fails; a
// point off the patches adds to the points alone.
bool ReportAccuracy(const sim::Sheet& sheet, const std::vector<cv::Point2d>& points)
{
    std::set<std::pair<int, int>> visited;
    double worst = 0;
    for (const cv::Point2d& point : points) {
        if (const auto patch = sheet.PatchAt(point)) {
            visited.emplace(patch->row, patch->column);
            worst = std::max(worst, cv::norm(point - patch->centre));
        }
    }
    const std::size_t printed = sheet.Patches().size();
    std::printf("Simulator: %zu measurements on %zu of %zu patches, at most %.2f mm from a centre\n", points.size(),
                visited.size(), printed, worst / sim::kPixelsPerMm);
    return points.size() == printed && visited.size() == printed;
}

bool Serve(const std::string& address, const sigset_t& endSignals)
{
    // Declared before the instrument, so destroyed after it: the instrument calls colourAt from
    // another thread, and that refers to this sheet.
    const sim::Sheet sheet = PrintedChart();
    const auto colourAt = [&sheet](cv::Point2d position) {
        const sim::Rgb colour = sheet.ColourAt(position);
        return cv::Vec3b(colour.red, colour.green, colour.blue);
    };

    sim::Instrument instrument;
    instrument.Insert({.scan = sheet.Scan().image, .colourAt = colourAt});
    instrument.Listen(address);
    std::printf("Simulator: listening at %s\n", address.c_str());
    // Output to a pipe is buffered in full, and the thread now blocks; without the flush a reader
    // could wait for this line until the end.
    std::fflush(stdout);

    int received = 0;
    // Either signal ends the wait; which one it was makes no difference.
    sigwait(&endSignals, &received);
    return ReportAccuracy(sheet, instrument.MeasuredPoints());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kq5_simulator 127.x.y.z\n", stderr);
        return 2;
    }

    // Blocked before any thread starts, so that they reach only sigwait.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    try {
        // The exit status is 0 for a complete measurement, 1 for an incomplete one or an
        // exception, and 2 above for wrong usage.
        return Serve(argv[1], endSignals) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kq5_simulator: %s\n", error.what());
        return 1;
    }
}
