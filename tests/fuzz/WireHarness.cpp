// The bytes from the instrument: through the framing and the routing into the store, and each reply to every parser.
// The first byte chooses the variant of the commands, and whether a measuring sequence is set.

#include "Harness.h"

#include "command/MechanismCommands.h"
#include "command/SystemCommands.h"
#include "link/CFramedLink.h"
#include "link/CReceiveThread.h"
#include "sensorunit/CBaseCommand_0x02xx.h"
#include "sensorunit/SensorCommands.h"

namespace fuzz {
namespace {

using namespace kq5;

// The top bit of the first byte is the flag and the other seven are the variant: 0x83 sets a
// sequence and gives variant 3.
constexpr std::uint8_t kSequenced = 0x80;

// A link whose incoming bytes are the fuzzer's input, so that the framing of CFramedLink runs
// without an instrument.
class MemoryLink final : public CFramedLink {
public:
    MemoryLink(Input input, CBuffer& store)
        : CFramedLink({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, &store, {}), input_(input)
    {
    }

    // The end is checked after the bytes are taken, so the read that overruns the input is itself
    // reported as incomplete. The same state ends the loop in Exercise.
    int readBlock(unsigned char* block, unsigned size) override
    {
        std::ranges::copy(input_.Take(size), block);
        return HasEnded() ? kIncomplete : 0;
    }
    int writeBlock(const unsigned char*, unsigned) override { return 0; }
    bool HasEnded() const { return input_.Overrun(); }

private:
    int Connect(Descriptor&) override { return 0; }
    void Interrupt() override {}

    ByteReader input_;
};

// The getter's parameter tells which record to make. The record lies alone on the heap, so that a
// sanitizer sees a getter that writes past its end.
template <class Command, class Record>
void ReadResult(const Command& command, int (Command::*get)(Record*) const)
{
    (command.*get)(std::make_unique<Record>().get());
}

// Every command parses the same reply, and then each gives its result. What ParseData returns is
// ignored, so the getters also run after a reply that was refused.
template <class... Commands>
void Answer(Input reply, Commands... commands)
{
    (commands.ParseData(reply.data(), static_cast<unsigned>(reply.size())), ...);
    const auto read = []<class Command>(const Command& command) {
        // A pointer to an inherited GetResult has the type of a CPlainCommand member, which
        // contradicts the derived type of the first argument. Naming the class settles the
        // deduction.
        if constexpr (std::is_base_of_v<CPlainCommand, Command>)
            ReadResult<CPlainCommand>(command, &CPlainCommand::GetResult);
        else
            ReadResult(command, &Command::GetResult);
    };
    (read(commands), ...);
}

void AnswerDeviceCommands(Input reply, std::uint32_t mode)
{
    tZEZ_JobData job{};
    tZEZ_MemoryData memory{};
    tKQ5_IOPortData port{};
    // Each of these records begins with its mode.
    std::memcpy(&job, &mode, sizeof mode);
    std::memcpy(&memory, &mode, sizeof mode);
    std::memcpy(&port, &mode, sizeof mode);

    Answer(reply, CBaseCommand_0x0000(), CBaseCommand_0x0001({mode, {}}), CBaseCommand_0x0002({mode, {}}),
           CBaseCommand_0x0003("host"), CBaseCommand_0x0004(job),
           CBaseCommand_0x0005(CBaseCommand_0x0005::CommandData{}), CBaseCommand_0x0006(mode),
           CBaseCommand_0x0007(mode), CBaseCommand_0x0008({mode, 0}), CBaseCommand_0x0009("host"),
           CBaseCommand_0x0010(mode), CBaseCommand_0x0011(memory), CBaseCommand_0x0012(port),
           CBaseCommand_0x0013({mode, 0}), CBaseCommand_0x0014({mode, {}}), CBaseCommand_0x0015({0, 0}),
           CBaseCommand_0x0016(), CBaseCommand_0x0017());
    Answer(reply, CBaseCommand_0x0100(), CBaseCommand_0x0101(mode), CBaseCommand_0x0102(tZEZ_PixelCoordinateData{}),
           CBaseCommand_0x0103(tZEZ_PulseCoordinateData{}), CBaseCommand_0x0104(mode),
           CBaseCommand_0x0105(tZEZ_CaptureControlData{}), CBaseCommand_0x0106(tKQ5_LineMeasurementData{}),
           CBaseCommand_0x0107(tZEZ_PositionCalibrationData{}), CBaseCommand_0x0108(), CBaseCommand_0x0109());
}

// Returns the command after parsing, so that the caller can go on to its other getters. These too
// are called whether or not the reply was accepted.
template <class Command>
Command Answered(Command command, CTransferData& reply)
{
    command.ParseData(reply);
    command.GetResult();
    return command;
}

// The kind serves twice: as an argument of the commands and as the choice of the buffer's size.
void AnswerSensorCommands(CTransferData& reply, std::uint8_t kind)
{
    // Of just the size announced, so that the sanitizer sees a getter that writes more.
    const unsigned count = 1U << (kind % 13);
    // Some getters take the room as a number of values, others take this size in bytes. Kind 3
    // gives 8 values and 32 bytes; the largest buffer has 4096 values.
    const unsigned size = count * sizeof(float);
    std::vector<float> buffer(count);
    float* const values = buffer.data();

    const auto status = Answered(CSensorCommand0x00(), reply);
    status.GetControlStatus();
    status.GetCalcStatus();
    status.GetMeasurementDataSumNumber();
    status.GetFatalError();
    status.GetWarning();
    status.GetCalibrationResult();

    const auto data = Answered(CSensorCommand0x05(kind, 0), reply);
    data.GetSumNumber();
    data.GetDataCount();
    data.GetMeasurementResult();
    data.GetBasicSpectrumData(values, count);
    data.GetSpectrumReflectionData(values, count);
    data.GetColorData(values, count);

    const auto individual = Answered(CSensorCommand0x06(CSensorCommand0x06::kRead, kind), reply);
    individual.GetDataKind();
    individual.GetIndividualData(values, size);

    Answered(CSensorCommand0x02(kind), reply);
    Answered(CSensorCommand0x03(kind, 1), reply);
    Answered(CSensorCommand0x04(kind), reply).GetMesurementData(values, size);
    Answered(CSensorCommand0x08(CSensorCommand0x08::kRead), reply).GetSupportRecordData(values, size / 2);
    Answered(CSensorCommand0x0C(kind, 0), reply).GetMeasurementData(values, size);
    Answered(CSensorCommand0x10(kind), reply).GetLogData(values, size);
    Answered(CSensorCommand0x12(0), reply);
    Answered(CSensorCommand0x13(kind, &kind, 1), reply);
    Answered(CSensorCommand0x16(), reply).GetSensorUnitUniqueData(values, size);
}

// Gives the raw reply to the device commands first. The sensor commands expect what lies inside
// the envelope, so they run only if it can be unpacked.
void AnswerAll(Input reply, std::uint8_t variant)
{
    AnswerDeviceCommands(reply, variant);
    CTransferData transfer;
    CBaseCommand_0x02xx envelope(transfer);
    envelope.ParseData(reply.data(), static_cast<unsigned>(reply.size()));
    if (envelope.GetResult(&transfer) == 0)
        AnswerSensorCommands(transfer, variant);
}

/// One patch of two samples.
void SetSequence(CBuffer& store)
{
    // A reference into the store, so the assignments below change the store itself.
    tZEZ_PatchPositionData& record = store.GetPatchPositionData();
    record.patchCount = record.areaCount = 1;
    record.patches[0] = {};
    record.areas[0].rowCount = record.areas[0].columnCount = record.areas[0].patchCount = 1;
    record.areas[0].samplesPerPatch = 2;
    // The same patch is appended twice, once for each of its two samples.
    store.AppendPatchSequence(record.patches[0]);
    store.AppendPatchSequence(record.patches[0]);
}

/// Reads what has arrived, and empties the store for the next input.
void Drain(CBuffer& store, bool hasMeasured)
{
    tZEZ_JobListData jobs;
    store.ReadJobListBuffer(&jobs);
    Require(jobs.count <= JOB_MAX, "the job count fits the list");

    // A first line beyond the last means that no lines are stored.
    if (const auto [first, last] = store.GetLineRange(); first <= last) {
        Require(first >= 0 && last < CBuffer::kMaxLines, "the lines lie in the store");
        // Room for four lines, however many are stored. The size is passed along, so the store has
        // to keep within it.
        Bytes lines(4 * CBuffer::kLineWidth);
        unsigned start = 0, width = 0, height = 0, size = 0;
        store.ReadImageBuffer(lines.data(), &start, &width, &height, &size, static_cast<unsigned>(lines.size()));
        store.ClearImageBuffer();
    }
    // Set by Exercise once a message with the code of CBaseCommand_0x0305 has come in, whether or
    // not a sequence was set.
    if (hasMeasured) {
        tZEZ_MeasureData record;
        store.ReadDataBufferIndex(&record, 0);
        store.ReadDataBufferPosition(&record, 0, 0, 0);
        store.ClearDataBuffer();
    }
    // Done for every input, or the sequence of one would still be there for the next, which may
    // not want any.
    store.ClearPatchSequence();
}

/// A message of a code and zeros, in two chunks.
void AppendMessage(Bytes& stream, std::uint32_t code, std::size_t zeros)
{
    constexpr std::uint8_t kToHost = 1;
    // Each chunk is a direction byte, a flag that is true if more follows, a 16-bit length and the
    // content. With 4 zeros the message takes 8 + 8 = 16 bytes. The count of zeros must fit 16
    // bits, or the length would no longer match the content.
    Append(stream, kToHost, true, std::uint16_t{sizeof code}, code, kToHost, false, static_cast<std::uint16_t>(zeros));
    stream.resize(stream.size() + zeros);
}

} // namespace

// Sends the input through the link message by message. The router puts each message into the
// store, and if that yields a reply, all the parsers get it. Drain then checks and empties the
// store.
void Exercise(Input input)
{
    // The store outlives the call, so every input that gets this far must end in Drain, or it
    // would affect the next one.
    static CBuffer store;
    static Bytes buffer(CBuffer::kMaxMessageSize);
    if (input.empty())
        return;
    if (input[0] & kSequenced)
        SetSequence(store);

    MemoryLink link(input.subspan(1), store);
    CReceiveThread router(&link, &store);
    bool hasMeasured = false;
    while (!link.HasEnded()) {
        // Small enough for an input to overrun.
        constexpr unsigned kCapacity = 12000;
        unsigned length = 0;
        // A bad message does not end the input, as sound ones may follow. The loop relies on
        // Receive to read on until the link has ended.
        if (link.Receive(buffer.data(), kCapacity, &length) != 0)
            continue;
        Require(length <= kCapacity, "a message fits its buffer");
        // A copy of exactly the message's length lets a sanitizer see a read beyond it. It also
        // keeps the message when ReadSyncReceiveBuffer overwrites the buffer below.
        const Bytes message(buffer.begin(), buffer.begin() + length);
        router.copyBuffer(message.data(), length);
        hasMeasured |= ByteReader(message).Read<std::uint32_t>() == CBaseCommand_0x0305::kCode;
        if (store.ReadSyncReceiveBuffer(buffer.data(), &length) == 0)
            AnswerAll(message, input[0] & ~kSequenced);
    }
    Drain(store, hasMeasured);
}

std::vector<Bytes> Seeds()
{
    std::vector<Bytes> seeds;
    // The codes step from 0x0009 to 0x0010, hence a group for each. Four groups of ten codes in
    // three sizes make 120 streams, each with a first byte of 0: variant 0 and no sequence.
    for (const std::uint32_t group : {0x0000, 0x0010, 0x0100, 0x0200})
        for (std::uint32_t number = 0; number < 10; ++number)
            for (const std::size_t size : {4, 100, 8100})
                AppendMessage(seeds.emplace_back(1), group + number, size);

    for (const std::uint8_t first : {std::uint8_t{0}, kSequenced}) {
        Bytes& stream = seeds.emplace_back(1, first);
        AppendMessage(stream, CBaseCommand_0x0300::kCode, sizeof(tZEZ_StatusData));
        AppendMessage(stream, CBaseCommand_0x0301::kCode, 2 * sizeof(tKQ5_JobEntry));
        AppendMessage(stream, CBaseCommand_0x0304::kCode, sizeof(CisLine));
        // One sample more than the sequence of SetSequence has room for, so that the seed also
        // goes past its end.
        for (int sample = 0; sample < 3; ++sample)
            AppendMessage(stream, CBaseCommand_0x0305::kCode, sizeof(tZEZ_MeasureData::Data));
    }
    return seeds;
}

} // namespace fuzz
