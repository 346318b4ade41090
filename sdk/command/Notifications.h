#pragma once

/// The messages 0x03xx, which the instrument sends unasked: a code and a payload, without a result word.

#include "base/Bytes.h"
#include "command/CommandResult.h"
#include "command/IBaseCommand.h"

#include <kq5/FactoryRecords.h>

#include <atomic>

namespace kq5 {

/// Decodes the notification `Code` into a `Record`. One object serves message after message.
template <std::uint32_t Code, class Record, Numbering Numbers = Numbering{}>
class CNotification : public IBaseCommand {
public:
    static constexpr std::uint32_t kCode = Code;
    using ResultData = Record;

    /// Always fails: a notification is never sent.
    int CreateData(unsigned char*, unsigned*, unsigned) final { return CommandResult(Code, Numbers.notCreated); }

    /// Gives the last message, if it was accepted.
    int GetResult(Record* record) const
    {
        if (!m_parsed)
            return CommandResult(Code, Numbers.notParsed);
        *record = m_record;
        return 0;
    }

    /// The same without a copy: the record of the last message, or null if it was not accepted. It changes with the
    /// next message.
    const Record* Parsed() const { return m_parsed ? &m_record : nullptr; }

protected:
    /// Checks a message for its code and for a payload of `minimum` bytes, and takes as much as the record holds.
    int Take(const unsigned char* message, std::size_t length, std::size_t minimum = sizeof(Record))
    {
        if (const int result = Check(message, length, minimum))
            return result;
        ByteReader reader({message, length});
        reader.Skip(sizeof kCode).ReadInto(m_record);
        m_parsed = true;
        return 0;
    }

    /// Take()'s checks, which forget the last message; a caller that copies the payload itself then sets m_parsed.
    int Check(const unsigned char* message, std::size_t length, std::size_t minimum = sizeof(Record))
    {
        m_parsed = false;
        if (length < sizeof kCode + minimum)
            return CommandResult(Code, Numbers.wrongLength);
        if (ByteReader({message, length}).Read<std::uint32_t>() != Code)
            return CommandResult(Code, Numbers.wrongCode);
        return 0;
    }

    Record m_record{};
    bool m_parsed = false;
};

/// The device status.
class CBaseCommand_0x0300 : public CNotification<0x0300, tZEZ_StatusData> {
public:
    int ParseData(const unsigned char* message, unsigned length) override;
};

/// The job list.
class CBaseCommand_0x0301 : public CNotification<0x0301, tZEZ_JobListData, Numbering{.notParsed = 5}> {
public:
    int ParseData(const unsigned char* message, unsigned length) override;
};

/// The payload of a line notification.
struct CisLine {
    std::uint32_t word;
    std::int16_t lineNumber;
    tZEZ_ImageData image;
};
static_assert(sizeof(CisLine) == 3644);

/// One CIS line.
class CBaseCommand_0x0304 : public CNotification<0x0304, CisLine> {
public:
    /// While 1, each line is mirrored left to right. The core decides it before every capture.
    static inline std::atomic<int> m_CISReverse{1};

    int ParseData(const unsigned char* message, unsigned length) override;

    /// ParseData()'s checks without the copy into the record, which then holds no line: the line's number, and a
    /// copy of its pixels, mirrored as ParseData() would, for the caller to put straight where they are kept.
    struct Pixels {
        std::int16_t lineNumber;
        const unsigned char* message;
        bool mirrored;

        void CopyTo(tZEZ_ImageData& image) const;
    };
    int ParsePixels(const unsigned char* message, unsigned length, Pixels& pixels);
};

/// The measurement of one point.
class CBaseCommand_0x0305 : public CNotification<0x0305, tZEZ_MeasureData::Data> {
public:
    int ParseData(const unsigned char* message, unsigned length) override { return Take(message, length); }
};

} // namespace kq5
