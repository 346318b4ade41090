#pragma once

#include "instrument/Mechanism.h"
#include "instrument/Port.h"
#include "instrument/SensorUnit.h"

#include <map>

namespace sim {

/// What goes wrong with a request. The fields combine.
struct Fault {
    int skip = 0;                            ///< Requests of the same code that pass first.
    int times = 1;                           ///< Requests that it then strikes.
    std::function<void()> before{};          ///< Runs first, on the instrument's thread: to jam the sheet, say.
    std::chrono::milliseconds delay{0};      ///< Holds the request, and all behind it, back.
    std::uint32_t refusal = 0;               ///< Not 0: the device result of a reply of full length; nothing is done.
    std::optional<Message> payload{};        ///< Replaces what follows the device result in the reply.
    std::optional<std::size_t> truncateTo{}; ///< Cuts the reply to so many bytes.
    bool unanswered = false;                 ///< The request is swallowed.
};

/// A simulated KQ-5: the far end of the wire. It shares no code with the library, so that one misreading of the
/// protocol cannot hide in both. All operations may be called from any thread.
class Instrument {
public:
    struct Settings {
        Mechanism::Speed speed{};
        std::array<std::uint8_t, 4> serialNumber{0x12, 0x34, 0x56, 0x78};
        bool mirrorsLines = true;    ///< False for the variant whose serial number begins with the mirroring byte.
        bool grantsAuthority = true; ///< Whether a host may run jobs once it has named itself.
        SensorUnit::Date firstMeasurement = SensorUnit::kNeverMeasured;
        bool scansBackwards = false; ///< Whether a capture begins with its last line.
    };

    Instrument() : Instrument(Settings{}) {}
    explicit Instrument(const Settings& settings);
    ~Instrument();

    /// Switches on, as a TCP server at a loopback address, and returns that address.
    std::string Listen(const std::string& address);
    /// Switches on, as a serial device, and returns its path.
    std::string OpenTerminal();

    /// Queues a sheet, which is drawn in as soon as the panel asks for one.
    void Insert(FedSheet sheet) { mechanism_.Insert(std::move(sheet)); }
    /// Puts a sheet straight in, as if it had been fed.
    void Load(FedSheet sheet) { mechanism_.Load(std::move(sheet)); }
    /// Picks a job on the panel; 0 for single sheets.
    void SelectJob(std::uint32_t jobId);
    void PressCancel();
    /// Loses the data of the point measured after `pointsBefore` others of the sheet, as a damaged chunk is lost.
    void LoseData(std::size_t pointsBefore) { mechanism_.LoseData(pointsBefore); }
    /// Enters an error state, which holds until Recover.
    void Fail(Mecha error);
    void ChangeStatus(const std::function<void(Status&)>& change) { mechanism_.ChangeStatus(change); }
    /// Pulls the cable. A TCP host may connect again at once, a serial one after Recover.
    void DropLink();
    /// Answers nothing and sends nothing from now on, over either link, while the connection stays up; until Recover.
    void FallSilent();
    /// Clears errors and faults, takes the sheet out and plugs the cable in again.
    void Recover();

    /// Arms a fault for a command code; for a panel image it counts uploads, not their pieces.
    void Inject(std::uint32_t code, Fault fault);
    /// Sends any message, unasked.
    void Send(const Message& message) { port_.Send(message); }

    Status CurrentStatus() const { return mechanism_.CurrentStatus(); }
    /// The requests received with a command code, oldest first, each with its code.
    std::vector<Message> Requests(std::uint32_t code) const;
    /// Frees the record of requests, which holds every panel image.
    void ForgetRequests();
    /// The pixels of the last panel image.
    Message PanelImage() const;
    /// Where the head has measured since the last sheet came in, in the scan's pixels.
    std::vector<cv::Point2d> MeasuredPoints() const { return mechanism_.MeasuredPoints(); }

private:
    struct Reply {
        std::uint32_t result = 0;
        Message payload{};
    };

    void Serve();
    /// Keeps the request, and tells whether it is due a reply.
    bool Record(std::uint32_t code, const Message& request);
    Fault TakeFault(std::uint32_t code);

    // These run under mutex_, and take the request's payload.
    Reply Execute(std::uint32_t code, const Message& payload);
    Reply Greet();
    Reply ChangeJobs(const Message& payload);
    Reply ShowOnPanel(const Message& payload);
    Reply AccessMemory(const Message& payload);
    Reply Capture(const Message& payload);
    Reply Measure(const Message& payload);
    void SendJobList();

    const bool grantsAuthority_;
    Port port_;
    Mechanism mechanism_;

    mutable std::mutex mutex_;
    SensorUnit sensorUnit_;
    Message factoryData_;
    Message networkSetting_ = Message(36);
    std::map<std::uint32_t, std::uint8_t> memory_;
    std::map<std::uint32_t, Message> jobs_;
    int headPulses_ = 0;
    Message panelImage_;
    std::map<std::uint32_t, std::vector<Message>> requests_;
    std::map<std::uint32_t, std::deque<Fault>> faults_;
    std::jthread thread_;
};

} // namespace sim
