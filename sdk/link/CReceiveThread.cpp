#include "link/CReceiveThread.h"

#include "base/Bytes.h"
#include "base/ErrorCodes.h"

#include <algorithm>

namespace kq5 {

namespace {

bool IsReply(std::uint32_t code)
{
    constexpr std::uint32_t kSensorUnitCodes[] = {0x0200, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206,
                                                  0x0208, 0x020C, 0x0210, 0x0212, 0x0213, 0x0216};
    return code <= 0x0009 || (code >= 0x0010 && code <= 0x0017) || (code >= 0x0100 && code <= 0x0109) ||
           std::ranges::binary_search(kSensorUnitCodes, code);
}

/// Hands a notification's record to `store`, unless the message is refused. What the store makes of it is its own
/// affair.
template <class Notification, class Store>
int Decode(Notification& notification, const unsigned char* message, unsigned length, Store store)
{
    if (const int result = notification.ParseData(message, length))
        return result;
    typename Notification::ResultData record;
    if (const int result = notification.GetResult(&record))
        return result;
    store(record);
    return 0;
}

} // namespace

std::uint32_t CReceiveThread::Run()
{
    if (!m_link)
        return err::kReceiveNoLink;
    if (!m_store)
        return err::kReceiveNoStore;
    Stop();
    m_thread = std::jthread([this](const std::stop_token& stop) { Loop(stop); });
    return 0;
}

std::uint32_t CReceiveThread::Stop()
{
    m_thread = {};
    return 0;
}

void CReceiveThread::Loop(const std::stop_token& stop)
{
    // The link sets the pace: its Receive waits for input, and pauses when the transport has ended.
    while (!stop.stop_requested()) {
        std::span<const unsigned char> message;
        if (m_link->ReceiveInPlace(m_message, message) == 0)
            copyBuffer(message.data(), static_cast<unsigned>(message.size()));
    }
}

int CReceiveThread::copyBuffer(const unsigned char* message, unsigned length)
{
    ByteReader reader({message, length});
    const auto code = reader.Read<std::uint32_t>();
    if (reader.Overrun())
        return err::kUnroutedMessage;

    switch (code) {
    case CBaseCommand_0x0300::kCode:
        return Decode(m_status, message, length, [&](const auto& status) { m_store->WriteStatusBuffer(&status); });
    case CBaseCommand_0x0301::kCode:
        return Decode(m_jobList, message, length, [&](const auto& jobs) { m_store->WriteJobListBuffer(&jobs); });
    case CBaseCommand_0x0304::kCode: {
        // As Decode(), but the pixels go from the message straight to their place in the store.
        CBaseCommand_0x0304::Pixels pixels{};
        if (const int result = m_line.ParsePixels(message, length, pixels))
            return result;
        m_store->WriteImageLine(pixels.lineNumber, [&](tZEZ_ImageData& image) { pixels.CopyTo(image); });
        return 0;
    }
    case CBaseCommand_0x0305::kCode:
        return Decode(m_measurement, message, length, [&](const auto& data) { m_store->AddDataBuffer(&data); });
    default:
        return IsReply(code) ? m_store->WriteSyncReceiveBuffer(message, length) : err::kUnroutedMessage;
    }
}

} // namespace kq5
