/*
 * Plays the paper path and the measuring head. Calls from outside change the state under the lock
 * and queue movements; a thread of its own works through the queue, asking the front movement for
 * one notification at a time and sending it over the port. Sheets wait in the tray until one is
 * asked for while the mechanism is in its waiting state. Taking a sheet, ejecting, halting or an
 * error state empties the queue. Ordinary changes of state go through one function, which reports
 * them but does not leave an error state.
 */
#include "instrument/Mechanism.h"

#include "instrument/Port.h"
#include "instrument/Spectrum.h"

namespace sim {

namespace {

constexpr std::uint32_t kStatusNotice = 0x0300;
constexpr std::uint32_t kLineNotice = 0x0304;
constexpr std::uint32_t kMeasurementNotice = 0x0305;

constexpr int kNotificationsPerTurn = 32;

// Rests on the order of the enumeration: states from Jammed on count as errors.
bool IsError(Mecha state)
{
    return state >= Mecha::Jammed;
}

} // namespace

// The thread starts here, so thread_ must be initialised after the members that Move uses.
Mechanism::Mechanism(Port& port, const Speed& speed, const Readout& readout)
    : port_(port), speed_(speed), readout_(readout), thread_([this](const std::stop_token& stop) { Move(stop); })
{
}

void Mechanism::Insert(FedSheet sheet)
{
    const std::scoped_lock lock(mutex_);
    tray_.push_back(std::move(sheet));
    FeedIfAsked();
}

void Mechanism::Load(FedSheet sheet)
{
    const std::scoped_lock lock(mutex_);
    Take(std::move(sheet), Mecha::Fed);
}

void Mechanism::ChangeStatus(const std::function<void(Status&)>& change)
{
    const std::scoped_lock lock(mutex_);
    // Runs under the lock, so the function must not call back into the mechanism.
    change(status_);
    if (IsError(status_.mecha))
        movements_.clear();
    port_.Send(Pack(kStatusNotice, status_));
}

void Mechanism::Recover()
{
    {
        const std::scoped_lock lock(mutex_);
        // Set directly, because Enter would keep the error; the inner scope frees the lock, which
        // Eject takes itself.
        status_.mecha = Mecha::Waiting;
    }
    Eject();
}

Status Mechanism::CurrentStatus() const
{
    const std::scoped_lock lock(mutex_);
    return status_;
}

std::vector<cv::Point2d> Mechanism::MeasuredPoints() const
{
    const std::scoped_lock lock(mutex_);
    return measuredPoints_;
}

void Mechanism::AskForSheet()
{
    const std::scoped_lock lock(mutex_);
    asksForSheet_ = true;
    FeedIfAsked();
}

void Mechanism::FinishFeeding()
{
    const std::scoped_lock lock(mutex_);
    if (status_.mecha == Mecha::Feeding)
        Enter(Mecha::Fed);
}

void Mechanism::Eject()
{
    const std::scoped_lock lock(mutex_);
    movements_.clear();
    sheet_.reset();
    asksForSheet_ = false;
    status_.stop = 0;
    Enter(Mecha::Waiting);
}

int Mechanism::LinePosition() const
{
    const std::scoped_lock lock(mutex_);
    if (!sheet_)
        return 0;
    return sheet_->firstLine + (captured_ ? 0 : sheet_->scan.rows);
}

bool Mechanism::CaptureWhole()
{
    const std::scoped_lock lock(mutex_);
    if (!HoldsSheet() || sheet_->scan.empty())
        return false;
    captured_ = true;
    Capture(sheet_->scan, sheet_->firstLine, sheet_->firstLine + sheet_->scan.rows - 1);
    return true;
}

bool Mechanism::CaptureStrip(int firstLine, int lastLine)
{
    const std::scoped_lock lock(mutex_);
    // Lines travel as signed 16-bit numbers, hence the upper limit; lines beyond the sheet's end
    // are allowed.
    if (!HoldsSheet() || sheet_->scan.empty() || firstLine < 0 || lastLine < firstLine || lastLine > INT16_MAX)
        return false;
    Capture(sheet_->rescan.empty() ? sheet_->scan : sheet_->rescan, firstLine, lastLine);
    return true;
}

bool Mechanism::Measure(const std::vector<cv::Point2f>& points)
{
    const std::scoped_lock lock(mutex_);
    if (!HoldsSheet() || points.empty())
        return false;
    // The points are copied into the function, which can run after this call has returned.
    Begin({Mecha::Measuring, speed_.point, static_cast<int>(points.size()),
           [this, points](int index) { return MeasureAt(points[index]); }});
    return true;
}

void Mechanism::Halt()
{
    const std::scoped_lock lock(mutex_);
    movements_.clear();
    if (sheet_)
        Enter(Mecha::Fed);
}

void Mechanism::LoseData(std::size_t pointsBefore)
{
    const std::scoped_lock lock(mutex_);
    lostPoint_ = pointsBefore;
}

void Mechanism::Enter(Mecha state)
{
    if (!IsError(status_.mecha))
        status_.mecha = state;
    port_.Send(Pack(kStatusNotice, status_));
}

void Mechanism::FeedIfAsked()
{
    // Tried both when a sheet arrives and when one is asked for, so either may come first.
    if (!asksForSheet_ || tray_.empty() || status_.mecha != Mecha::Waiting)
        return;
    Take(std::move(tray_.front()), Mecha::Feeding);
    tray_.pop_front();
}

void Mechanism::Take(FedSheet sheet, Mecha state)
{
    movements_.clear();
    sheet_ = std::move(sheet);
    asksForSheet_ = false;
    captured_ = false;
    measuredPoints_.clear();
    Enter(state);
}

bool Mechanism::HoldsSheet() const
{
    return sheet_ && status_.mecha != Mecha::Feeding && !IsError(status_.mecha);
}

void Mechanism::Begin(Movement movement)
{
    // A host may order the next movement as soon as it has the data of this one, and must not see the mechanism rest.
    if (movements_.empty())
        Enter(movement.state);
    movements_.push_back(std::move(movement));
    wake_.notify_one();
}

void Mechanism::Capture(const cv::Mat& image, int firstLine, int lastLine)
{
    const auto scanLine = [this, image, firstLine, lastLine, origin = sheet_->firstLine](int index) {
        const int line = readout_.backwards ? lastLine - index : firstLine + index;
        // Beyond either end of the sheet the sensor goes on seeing the backing.
        const uchar* row = image.ptr(std::clamp(line - origin, 0, image.rows - 1));
        // Takes one byte per pixel, so the image must have a single 8-bit channel.
        Message pixels(row, row + image.cols);
        if (readout_.mirrored)
            std::ranges::reverse(pixels);
        return Pack(kLineNotice, std::uint32_t{0}, static_cast<std::int16_t>(line), pixels);
    };
    Begin({Mecha::Capturing, speed_.line, lastLine - firstLine + 1, scanLine});
}

Message Mechanism::MeasureAt(cv::Point2f point)
{
    const cv::Point2d position(point.x, static_cast<double>(point.y) - sheet_->firstLine);
    // LoseData(2) strikes the third point of the sheet: it is still recorded as measured, but the
    // empty message keeps its data from being sent.
    const bool isLost = lostPoint_ == measuredPoints_.size();
    measuredPoints_.push_back(position);
    if (isLost) {
        lostPoint_.reset();
        return {};
    }
    const cv::Vec3b colour = sheet_->colourAt ? sheet_->colourAt(position) : cv::Vec3b::all(128);
    return Pack(kMeasurementNotice, std::uint64_t{0}, FactorsOf(colour));
}

void Mechanism::Move(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return !movements_.empty(); }))
            return;

        Movement& movement = movements_.front();
        // Copied, because the movement may be removed below, or by other threads once the lock is
        // free.
        const auto pause = movement.pause;
        const Message notification = movement.notification(movement.next++);
        const bool yields = movement.next % kNotificationsPerTurn == 0;
        const bool ends = movement.next == movement.count;
        // The last measurement can be held back: the state that follows is then reported first,
        // and the data go out after the pause and the lag, even if the sheet has been ejected by
        // then.
        const bool lags = ends && movement.state == Mecha::Measuring && speed_.lastDataLag;
        if (!lags && !notification.empty())
            port_.Send(notification);
        if (ends) {
            movements_.pop_front();
            Enter(movements_.empty() ? Mecha::Fed : movements_.front().state);
        }

        // Requests get their turn between two notifications; but on a busy machine every yield costs milliseconds.
        lock.unlock();
        std::this_thread::sleep_for(pause);
        if (lags) {
            std::this_thread::sleep_for(*speed_.lastDataLag);
            if (!notification.empty())
                port_.Send(notification);
        }
        if (yields)
            std::this_thread::yield();
    }
}

} // namespace sim
