/*
 * Answers the host's requests the way the device would. One thread runs the loop: it takes a
 * message from the port, records it, applies a fault if one is due for its command code, and
 * otherwise carries the command out and sends the reply. Requests about paper, captures and
 * measurements go on to the mechanism, which works on its own thread and sends its notices over
 * the same port, so these can reach the host before the reply. The mutex guards jobs, memory,
 * faults and the record of requests against calls from other threads; the mechanism has its own
 * lock, which may be taken inside this one.
 */
#include "instrument/Instrument.h"

namespace sim {

namespace {

enum Code : std::uint32_t {
    kInformation = 0x0000,
    kFactoryData = 0x0001,
    kNetworkSetting = 0x0002,
    kApplicationId = 0x0003,
    kJob = 0x0004,
    kPanel = 0x0005,
    kSpeedRate = 0x0006,
    kPriorityApplicationId = 0x0009,
    kLog = 0x0010,
    kMemory = 0x0011,
    kIoPort = 0x0012,
    kHome = 0x0100,
    kSheet = 0x0101,
    kDrive = 0x0103,
    kPosition = 0x0104,
    kCapture = 0x0105,
    kMeasure = 0x0106,
    kWhiteReference = 0x0108,
    kDirt = 0x0109,
    kSensorUnit = 0x0200,
    kJobListNotice = 0x0301,
};

constexpr std::uint32_t kBadArgument = 101;
constexpr std::uint32_t kNotNow = 201;

constexpr std::size_t kFactoryDataSize = 7340;
constexpr std::size_t kMemoryBlockSize = 8172;
constexpr std::uint32_t kMostJobs = 100;
constexpr std::uint32_t kLastPanelPiece = 28;

// The product code, a zero word, the serial number and the MAC address take the first 18 bytes,
// with the serial number at offset 8.
Message FactoryData(const std::array<std::uint8_t, 4>& serialNumber)
{
    const Message productCode{'K', 'Q', '0', '5'};
    const Message macAddress{0x02, 0x00, 0x00, 0x4B, 0x51, 0x05};
    return BytesAt(Pack(productCode, std::uint32_t{0}, serialNumber, macAddress), 0, kFactoryDataSize);
}

/// Mode 0 reads the record, mode 1 writes it.
Message ReadOrWrite(Message& record, const Message& payload)
{
    const std::uint32_t mode = FieldAt(payload, 0);
    // Cut to the record's own size, so a write does not change the length that later reads return;
    // a mode other than 0 or 1 changes nothing and returns nothing.
    if (mode == 1)
        record = BytesAt(payload, 4, record.size());
    return mode == 0 ? record : Message{};
}

/// The length of a reply's payload, which a refusal keeps.
std::size_t RefusalSize(std::uint32_t code, const Message& payload)
{
    // Factory data and network setting return a record only when read: a refused read of the
    // factory data has 7340 bytes, a refused write none.
    const bool reads = FieldAt(payload, 0) == 0;
    const std::map<std::uint32_t, std::size_t> sizes{
        {kInformation, 32},
        {kFactoryData, reads ? kFactoryDataSize : 0},
        {kNetworkSetting, reads ? 36 : 0},
        {kJob, 4},
        {kSpeedRate, 4},
        {kLog, 4},
        {kMemory, 8},
        {kIoPort, 8},
        {kPosition, 20},
        {kDirt, 16},
    };
    if ((code & ~0xFFU) == kSensorUnit)
        return 1;
    return sizes.contains(code) ? sizes.at(code) : 0;
}

} // namespace

Instrument::Instrument(const Settings& settings)
    : grantsAuthority_(settings.grantsAuthority),
      mechanism_(port_, settings.speed, {settings.mirrorsLines, settings.scansBackwards}),
      sensorUnit_(settings.firstMeasurement), factoryData_(FactoryData(settings.serialNumber))
{
}

Instrument::~Instrument()
{
    // Serve watches no stop token and ends only when Receive returns nothing, so the port must
    // shut before the thread's destructor joins.
    port_.Shutdown();
}

std::string Instrument::Listen(const std::string& address)
{
    port_.Listen(address);
    thread_ = std::jthread([this] { Serve(); });
    return address;
}

std::string Instrument::OpenTerminal()
{
    std::string path = port_.OpenTerminal();
    thread_ = std::jthread([this] { Serve(); });
    return path;
}

void Instrument::SelectJob(std::uint32_t jobId)
{
    // The status changes first, because SendJobList reads the selected job back from it; the lock
    // is for the job table that it walks.
    const std::scoped_lock lock(mutex_);
    mechanism_.ChangeStatus([jobId](Status& status) { status.jobId = jobId; });
    SendJobList();
}

void Instrument::PressCancel()
{
    mechanism_.ChangeStatus([](Status& status) { status.stop = 1; });
}

void Instrument::Fail(Mecha error)
{
    mechanism_.ChangeStatus([error](Status& status) { status.mecha = error; });
}

void Instrument::DropLink()
{
    port_.Drop();
    mechanism_.Halt();
}

void Instrument::FallSilent()
{
    port_.Silence();
    mechanism_.Halt();
}

void Instrument::Recover()
{
    const std::scoped_lock lock(mutex_);
    // A fault that Serve has already taken still runs its course.
    faults_.clear();
    mechanism_.Recover();
    port_.Reconnect();
}

void Instrument::Inject(std::uint32_t code, Fault fault)
{
    const std::scoped_lock lock(mutex_);
    faults_[code].push_back(std::move(fault));
}

std::vector<Message> Instrument::Requests(std::uint32_t code) const
{
    const std::scoped_lock lock(mutex_);
    return requests_.contains(code) ? requests_.at(code) : std::vector<Message>{};
}

void Instrument::ForgetRequests()
{
    const std::scoped_lock lock(mutex_);
    requests_.clear();
}

Message Instrument::PanelImage() const
{
    const std::scoped_lock lock(mutex_);
    return panelImage_;
}

void Instrument::Serve()
{
    while (const auto request = port_.Receive()) {
        const std::uint32_t code = FieldAt(*request, 0);
        if (request->size() < sizeof code || !Record(code, *request))
            continue;

        const Fault fault = TakeFault(code);
        // Runs without the lock, as does the delay, so the action may call methods that take it,
        // and other threads are not held up.
        if (fault.before)
            fault.before();
        std::this_thread::sleep_for(fault.delay);
        if (fault.unanswered)
            continue;

        const std::scoped_lock lock(mutex_);
        const Message payload(request->begin() + sizeof code, request->end());
        const Reply reply =
            fault.refusal != 0 ? Reply{fault.refusal, Message(RefusalSize(code, payload))} : Execute(code, payload);
        const Message message = Pack(code, reply.result, fault.payload.value_or(reply.payload));
        // The cut counts from the command code: 6 bytes leave the code and half the result.
        port_.Send(BytesAt(message, 0, std::min(message.size(), fault.truncateTo.value_or(SIZE_MAX))));
    }
}

bool Instrument::Record(std::uint32_t code, const Message& request)
{
    constexpr std::size_t kPieceNumberOffset = 60;
    constexpr std::size_t kPixelsOffset = 64;

    const std::scoped_lock lock(mutex_);
    requests_[code].push_back(request);
    // A panel message of more than 64 bytes carries a piece of an image. Piece 0 starts the image
    // afresh, later ones add to it in order of arrival, and only piece 28 gets a reply; the
    // earlier ones leave Serve before it looks for a fault.
    if (code != kPanel || request.size() <= kPixelsOffset)
        return true;

    const std::uint32_t piece = FieldAt(request, kPieceNumberOffset);
    if (piece == 0)
        panelImage_.clear();
    Append(panelImage_, BytesAt(request, kPixelsOffset, request.size() - kPixelsOffset));
    return piece == kLastPanelPiece;
}

Fault Instrument::TakeFault(std::uint32_t code)
{
    const std::scoped_lock lock(mutex_);
    auto& armed = faults_[code];
    // With skip 2 and times 1, two requests pass and the third is struck, after which the fault
    // leaves the queue. The next fault begins counting only then. While times lasts, skip goes on
    // below zero, which still means strike.
    if (armed.empty() || armed.front().skip-- > 0)
        return {};
    Fault fault = armed.front();
    if (--armed.front().times <= 0)
        armed.pop_front();
    return fault;
}

Instrument::Reply Instrument::Execute(std::uint32_t code, const Message& payload)
{
    if ((code & ~0xFFU) == kSensorUnit)
        return {0, sensorUnit_.Answer(static_cast<std::uint8_t>(code), payload, headPulses_)};

    switch (code) {
    case kInformation:
        return {0, Pack(Message{0x01, 0x30, 0x00, 0x08}, Message(28))}; // firmware 1.30.0008
    case kFactoryData:
        return {0, ReadOrWrite(factoryData_, payload)};
    case kNetworkSetting:
        return {0, ReadOrWrite(networkSetting_, payload)};
    case kApplicationId:
    case kPriorityApplicationId:
        return Greet();
    case kJob:
        return ChangeJobs(payload);
    case kPanel:
        return ShowOnPanel(payload);
    case kSpeedRate:
        return {0, FieldAt(payload, 0) == 0 ? Message{} : Filler(4)};
    case kLog:
        return {0, Pack(std::uint32_t{100}, Filler(100))};
    case kMemory:
        return AccessMemory(payload);
    case kIoPort:
        return {0, Filler(8)};
    case kHome:
        headPulses_ = 0;
        return {};
    case kSheet:
        if (FieldAt(payload, 0) == 1)
            mechanism_.Eject();
        return {};
    case kDrive:
        headPulses_ += FieldAt<std::int32_t>(payload, 4);
        return {};
    case kPosition:
        return {0, Pack(0.0F, 0.0F, 0.0F, headPulses_, mechanism_.LinePosition())};
    case kCapture:
        return Capture(payload);
    case kMeasure:
        return Measure(payload);
    case kWhiteReference:
        return {0, Filler(7276)};
    case kDirt:
        return {0, Filler(16)};
    default:
        return {};
    }
}

Instrument::Reply Instrument::Greet()
{
    // The list and the status notice both go out before the reply, which Serve sends when this
    // returns.
    SendJobList();
    mechanism_.ChangeStatus([this](Status& status) { status.level = grantsAuthority_ ? 1 : 0; });
    return {};
}

Instrument::Reply Instrument::ChangeJobs(const Message& payload)
{
    if (const std::uint32_t deleted = FieldAt(payload, 0); deleted != 0) {
        if (jobs_.erase(deleted) == 0)
            return {kBadArgument};
        SendJobList();
        return {};
    }

    // Takes the lowest free number, so deleted ones are used again: with jobs 1 and 3 the new one
    // is 2. With 1 to 100 taken the search ends at 101 and the job is refused.
    std::uint32_t jobId = 1;
    while (jobs_.contains(jobId))
        ++jobId;
    if (jobId > kMostJobs)
        return {kNotNow, Message(4)};
    jobs_[jobId] = BytesAt(payload, 4, 20); // the name and the sheet count
    SendJobList();
    return {0, Pack(jobId)};
}

Instrument::Reply Instrument::ShowOnPanel(const Message& payload)
{
    enum Screen : std::uint32_t { kInsertSheet = 1, kSheetInserted = 2, kMeasuring = 3 };

    const std::uint32_t screen = FieldAt(payload, 0);
    if (screen == kInsertSheet || screen == kSheetInserted)
        mechanism_.AskForSheet();
    else if (screen == kMeasuring) // by now the host has seen the feeding state, however slowly it looks
        mechanism_.FinishFeeding();
    return {};
}

Instrument::Reply Instrument::AccessMemory(const Message& payload)
{
    const bool writes = FieldAt(payload, 0) % 2 == 1;
    const std::uint32_t address = FieldAt(payload, 4);
    const std::uint32_t size = FieldAt(payload, 8);
    // Checked first, since the size comes from the host and sets how much is allocated.
    if (size > kMemoryBlockSize)
        return {kBadArgument, Message(8)};

    // A read needs no data from the host, so here the call just provides a buffer of `size` bytes
    // to fill; addresses that were not written before read as 0.
    Message data = BytesAt(payload, 12, size);
    for (std::uint32_t i = 0; i < size; ++i) {
        if (writes)
            memory_[address + i] = data[i];
        else
            data[i] = memory_[address + i];
    }
    return {0, writes ? Message{} : Pack(address, size, data)};
}

Instrument::Reply Instrument::Capture(const Message& payload)
{
    const bool started = FieldAt(payload, 0) == 1 ? mechanism_.CaptureWhole()
                                                  : mechanism_.CaptureStrip(FieldAt<std::int32_t>(payload, 8),
                                                                            FieldAt<std::int32_t>(payload, 12));
    return {started ? 0 : kNotNow};
}

Instrument::Reply Instrument::Measure(const Message& payload)
{
    constexpr std::uint32_t kStop = 3;
    constexpr std::size_t kHeadSize = 32;
    constexpr std::size_t kPointSize = 16;

    // Tested before the length, as a stop needs no points.
    if (FieldAt(payload, 0) == kStop) {
        mechanism_.Halt();
        return {};
    }
    // The head's last field, at offset 28, is the number of points: 2 points need 32 + 2 * 16 = 64
    // bytes. A count of 0 passes here, but the mechanism then refuses it and the result is
    // kNotNow.
    if (payload.size() != kHeadSize + kPointSize * FieldAt(payload, kHeadSize - 4))
        return {kBadArgument};

    std::vector<cv::Point2f> points;
    for (std::size_t offset = kHeadSize; offset < payload.size(); offset += kPointSize)
        points.emplace_back(FieldAt<float>(payload, offset), FieldAt<float>(payload, offset + 4));
    return {mechanism_.Measure(points) ? 0 : kNotNow};
}

void Instrument::SendJobList()
{
    const std::uint32_t selected = mechanism_.CurrentStatus().jobId;
    std::uint32_t count = 0;
    std::uint32_t current = 0; // counts from 1
    Message entries;
    // Jobs come in order of their numbers: with 2, 5 and 9 and job 5 selected, count is 3 and
    // current 2. A selection that is not in the table, such as 0, leaves current 0.
    for (const auto& [jobId, nameAndSheets] : jobs_) {
        const std::uint32_t state = 0;
        Append(entries, Pack(state, jobId, nameAndSheets, Message(20)));
        ++count;
        if (jobId == selected)
            current = count;
    }
    port_.Send(Pack(std::uint32_t{kJobListNotice}, count, current, entries));
}

} // namespace sim
