#pragma once

#include "instrument/Message.h"

#include <opencv2/core/mat.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sim {

class Port;

/// The states of the mechanism that the simulator passes through.
enum class Mecha : std::uint32_t {
    Waiting = 2,
    Feeding = 4,
    Fed = 5,
    Capturing = 6,
    Measuring = 7,
    Jammed = 101,
    CoverOpen = 103,
    Broken = 104,
};

/// The words of a status notification.
struct Status {
    std::uint32_t level = 0; ///< 1 while the host may run a job.
    std::uint32_t jobId = 0;
    std::uint32_t connect = 1;
    std::uint32_t stop = 0; ///< 1 after a cancel on the panel; 2 or 3 after a sensor error.
    Mecha mecha = Mecha::Waiting;
    std::uint32_t paper = 0; ///< 2 or 3 with a sheet in the feeder.
    std::uint32_t fatal = 0;
    std::uint32_t warning = 0;
};

/// A sheet as the instrument's two sensors see it.
struct FedSheet {
    cv::Mat scan{}; ///< The whole capture: 8-bit, 3638 columns.
    /// The colour (red first) at a position in the scan's pixels while measuring; mid grey when not given.
    std::function<cv::Vec3b(cv::Point2d)> colourAt{};
    cv::Mat rescan{};  ///< What strip captures see when the sheet has slipped; else they see the scan.
    int firstLine = 0; ///< The instrument's number for the scan's first line.
};

/// The feeder, the line sensor and the head's drive. It sends a new status before the request that causes it is
/// answered, and does its movements on a thread of its own, one after the other.
class Mechanism {
public:
    struct Speed {
        std::chrono::microseconds line{0};  ///< For each scan line.
        std::chrono::microseconds point{0}; ///< For each measured point.
        /// When set, the data of a measurement's last point follow the status that ends it, by so long.
        std::optional<std::chrono::microseconds> lastDataLag{};
    };

    /// The order in which a capture's pixels and lines are sent.
    struct Readout {
        bool mirrored;
        bool backwards;
    };

    Mechanism(Port& port, const Speed& speed, const Readout& readout);

    /// Queues a sheet, which is drawn in as soon as the panel asks for one.
    void Insert(FedSheet sheet);
    /// Puts a sheet straight in, as if it had been fed.
    void Load(FedSheet sheet);
    /// Changes the status and sends it. An error state stops all movement, and holds until Recover.
    void ChangeStatus(const std::function<void(Status&)>& change);
    /// Clears any error and takes the sheet out.
    void Recover();

    Status CurrentStatus() const;
    /// Where the head has measured since the last sheet came in, in the scan's pixels.
    std::vector<cv::Point2d> MeasuredPoints() const;

    // What the host's requests set off. Those that return false need a sheet at rest or in work.

    void AskForSheet();
    void FinishFeeding();
    void Eject();
    /// The scan's end (exclusive) before the whole capture, and its first line afterwards.
    int LinePosition() const;
    bool CaptureWhole();
    bool CaptureStrip(int firstLine, int lastLine);
    /// `points` are scan pixels across, and line numbers along the feed.
    bool Measure(const std::vector<cv::Point2f>& points);
    void Halt();
    /// Measures the point after `pointsBefore` others of this sheet, but its data never leave the instrument.
    void LoseData(std::size_t pointsBefore);

private:
    /// The notifications of one movement, made one at a time.
    struct Movement {
        Mecha state;
        std::chrono::microseconds pause;
        int count;
        std::function<Message(int)> notification;
        int next = 0;
    };

    // These run under mutex_.
    void Enter(Mecha state);
    void FeedIfAsked();
    void Take(FedSheet sheet, Mecha state);
    bool HoldsSheet() const;
    void Begin(Movement movement);
    void Capture(const cv::Mat& image, int firstLine, int lastLine);
    Message MeasureAt(cv::Point2f point);

    void Move(const std::stop_token& stop);

    Port& port_;
    const Speed speed_;
    const Readout readout_;

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    Status status_;
    std::deque<FedSheet> tray_;
    std::optional<FedSheet> sheet_;
    bool asksForSheet_ = false;
    bool captured_ = false;
    std::deque<Movement> movements_;
    std::vector<cv::Point2d> measuredPoints_;
    std::optional<std::size_t> lostPoint_;
    std::jthread thread_;
};

} // namespace sim
