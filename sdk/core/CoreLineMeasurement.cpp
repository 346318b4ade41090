// Sending the measuring head along a run of points.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "command/MechanismCommands.h"
#include "core/CommandChannel.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <vector>

namespace kq5 {
namespace {

using Point = tKQ5_LineMeasurementData::PatchData;

/// Pixels. A point this near to the previous one in X is pushed as much further away.
constexpr float kSameX = 1.0f;
/// Pixels. The head cannot measure points that are closer in X in one run.
constexpr float kClosestInRun = 17.0f;
constexpr int kRunSeconds = 60;

void DumpPoints(std::span<const Point> points)
{
    for (unsigned i = 0; i < points.size(); ++i)
        SDKLOG_printf("[%u] X:%G Y:%G\n", i, points[i].x, points[i].y);
}

/// Lists the steps from point to point, those that will split a run first.
void DumpIntervals(std::span<const Point> points)
{
    std::vector<unsigned> ends(points.size() - 1);
    std::iota(ends.begin(), ends.end(), 1);
    std::ranges::stable_sort(ends, {}, [&](unsigned i) { return std::abs(points[i].x - points[i - 1].x); });

    SDKLOG_printf("\nPoint Intervals (in ascending order of |dX|)\n\n");
    SDKLOG_printf("%s\n", "No. Idx    X1      X2      Y1      Y2      dX      dY   Distance");
    SDKLOG_printf("%s\n", "--- --- ------- ------- ------- ------- ------- ------- --------");
    unsigned row = 0;
    for (const unsigned i : ends) {
        const Point& from = points[i - 1];
        const Point& to = points[i];
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        SDKLOG_printf("%3u %3u %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %8.2f\n", row++, i, from.x, to.x, from.y, to.y, dx,
                      dy, std::max(std::abs(dx), std::abs(dy)));
    }
}

void PushAway(Point& point, unsigned index, const Point& previous)
{
    const float x = point.x >= previous.x ? point.x + kSameX : point.x - kSameX;
    SDKLOG_printf("StartLineMeasurement Warning: Same X coord: Prev:(%G %G) Current[%u]:(%G %G) dx:%G dy:%G\n",
                  previous.x, previous.y, index, point.x, point.y, point.x - previous.x, point.y - previous.y);
    SDKLOG_printf("p[%u].X modified: %G -> %G\n", index, point.x, x);
    point.x = x;
}

void LogSplit(const Point& point, unsigned index, const Point& previous)
{
    SDKLOG_printf("StartLineMeasurement Warning: Too close points: p[%u]:(%G %G) p[%u]:(%G %G) dx:%G dy:%G\n"
                  "Splitting LineMeasurement command...\n",
                  index - 1, previous.x, previous.y, index, point.x, point.y, point.x - previous.x,
                  point.y - previous.y);
}

/// Sends one run. Once a run has reached the instrument, `command` no longer asks for a calibration.
int ExecLineMeasurement(const CommandChannel& channel, CBaseCommand_0x0106::CommandData& command,
                        std::span<Point> points)
{
    command.points = points.data();
    command.count = static_cast<std::uint32_t>(points.size());
    if (SDKLOG_isOpen()) {
        SDKLOG_printf("%s(#Patches:%u calibration:%d) start\n", __func__, command.count,
                      static_cast<int>(command.calibration));
        DumpPoints(points);
    }

    CBaseCommand_0x0106 run(command);
    int result = channel.Execute(run);
    if (result == 0) {
        CBaseCommand_0x0106::ResultData reply{};
        result = run.GetResult(&reply);
        command.calibration = 0;
    }
    return SDKLOG_Result(__func__, result);
}

} // namespace

int CVelmarchCore::StartLineMeasurement(const tKQ5_LineMeasurementData* request)
{
    SDKLOG_printf("%s(request:%u count:%u calibration:%d) start\n", __func__, request->request, request->count,
                  static_cast<int>(request->calibration));
    if (!m_pCommunication)
        return err::kLineMeasurementNoLink;
    const bool stopping = request->request == mode::kStopMeasuring;
    if (request->count == 0 ? !stopping : !request->points)
        return err::kNoMeasurementPoints;

    CBaseCommand_0x0106::CommandData command = *request;
    if (stopping)
        return ExecLineMeasurement(channel(), command, {command.points, command.count});
    return SDKLOG_Result(__func__, measureInRuns(command));
}

int CVelmarchCore::measureInRuns(tKQ5_LineMeasurementData command)
{
    const std::span points(command.points, command.count);
    if (SDKLOG_isOpen()) {
        SDKLOG_printf("%s\n", "Points:");
        DumpPoints(points);
        DumpIntervals(points);
    }

    unsigned runStart = 0;
    for (unsigned i = 0; i < points.size(); ++i) {
        const Point& previous = i == 0 ? m_lastPoint : points[i - 1];
        const float distance = std::abs(points[i].x - previous.x);
        if (distance <= kSameX)
            PushAway(points[i], i, previous);
        if (i > 0 && distance < kClosestInRun) {
            LogSplit(points[i], i, previous);
            if (const int failure = ExecLineMeasurement(channel(), command, points.subspan(runStart, i - runStart)))
                return failure;
            if (const int failure = PollingStatus(MECHA_MEASURING, mode::kUntilLeft, kRunSeconds))
                return failure;
            runStart = i;
        }
    }
    m_lastPoint = points.back();
    return ExecLineMeasurement(channel(), command, points.subspan(runStart));
}

int CVelmarchCore::StopLineMeasurement()
{
    tKQ5_LineMeasurementData request{};
    request.request = mode::kStopMeasuring;
    return StartLineMeasurement(&request);
}

} // namespace kq5
