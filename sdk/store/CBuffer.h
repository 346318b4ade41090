#pragma once

#include "store/ZeroPages.h"

#include <kq5/FactoryRecords.h>
#include <kq5/Records.h>

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace kq5 {

/// The key table: pairs of a recognised patch (first) and the patch of the chart definition that it stands for
/// (second).
using PatchPosConvert = std::vector<std::pair<tZEZ_PatchPositionData::PatchKey, tZEZ_PatchPositionData::PatchKey>>;

/// The data store, where the receive thread, the link, the core and the workers meet.
/// Each region has a mutex of its own, and no operation holds two. Operations that return int give 0 or a 60xx code.
class CBuffer {
public:
    using PatchKey = tZEZ_PatchPositionData::PatchKey;
    using PatchPosition = tZEZ_PatchPositionData::PatchPosition;
    using AreaData = tZEZ_PatchPositionData::AreaData;

    static constexpr unsigned kMaxMessageSize = 65535;
    static constexpr unsigned kLineWidth = KQ5_SCAN_WIDTH;
    static constexpr int kMaxLines = KQ5_SCAN_LINES_MAX;

    /// The lowest and highest CIS line held; {kMaxLines, -1} while there is none.
    struct LineRange {
        int first = kMaxLines;
        int last = -1;
    };

    /// Puts a reply into the reply slot, in place of what it held.
    int WriteSyncReceiveBuffer(const unsigned char* message, unsigned length);
    /// Takes the reply out of the slot into `message` (room for kMaxMessageSize bytes); `length` is 0 when there is
    /// none.
    int ReadSyncReceiveBuffer(unsigned char* message, unsigned* length);
    /// Drops whatever the reply slot holds.
    void ClearSyncReceiveBuffer();

    /// Stores a CIS line. A line beyond the buffer makes every read fail until ClearImageBuffer.
    int WriteImageBuffer(const tZEZ_ImageData* line, int lineNumber);
    /// The same, with `fill(line)` writing the pixels straight into the line's place, which spares a copy on the way.
    template <class Fill>
    int WriteImageLine(int lineNumber, Fill&& fill)
    {
        if (lineNumber < 0)
            return NegativeLine();
        const std::lock_guard lock(m_lineMutex);
        if (lineNumber >= kMaxLines)
            return LineBeyondBuffer();
        fill(m_lines[lineNumber]);
        m_lineRange = {std::min(m_lineRange.first, lineNumber), std::max(m_lineRange.last, lineNumber)};
        // Lines come in order: asking now for the next one's place, a hint that writes nothing, spares the wait for
        // memory while that line is copied under the lock.
        if (lineNumber + 1 < kMaxLines)
            PrefetchLine(m_lines[lineNumber + 1]);
        return 0;
    }
    /// Bytes from the first line held to the last; 0 without a line.
    unsigned GetImageSize() const;
    LineRange GetLineRange() const;
    /// Forgets all lines and the cached scan.
    void ClearImageBuffer();
    /// Copies every line from the first held to the last; lines that never came are zero. `size` is set even when
    /// `capacity` is too small.
    int ReadImageBuffer(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height, unsigned* size,
                        unsigned capacity) const;
    /// Copies lines `start` to `end`, inclusive, as soon as both lie within the range held.
    int ReadImageBufferSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start, unsigned end,
                               unsigned capacity) const;
    /// The whole scan as last assembled; empty after ClearImageBuffer. It shares its pixels with the cache, and keeps
    /// them alive.
    cv::Mat GetCisImage() const;
    void SetCisImage(const cv::Mat& image);

    /// Forgets all measurement data. The measuring sequence stays.
    void ClearDataBuffer();
    /// Stores the data of one point: under the patch of the next sequence entry or, without a sequence, in order of
    /// arrival.
    int AddDataBuffer(const tZEZ_MeasureData::Data* data);
    /// Copies out the record of the `index`th patch that was finished (without a sequence: of the `index`th point).
    int ReadDataBufferIndex(tZEZ_MeasureData* record, unsigned index) const;
    /// Gives the order number of a patch that has received data. Only the low 16 bits of each coordinate count.
    int GetMeasureIndexByPosition(unsigned* index, unsigned area, unsigned row, unsigned column) const;
    /// Copies out the record of a finished patch, and never that of another.
    int ReadDataBufferPosition(tZEZ_MeasureData* record, unsigned area, unsigned row, unsigned column) const;
    /// Sets the key of a record; an index beyond the records is ignored.
    int WriteDataPosition(unsigned index, unsigned area, unsigned row, unsigned column);
    /// The number of patches whose samples have all been measured.
    unsigned GetMeasuredCount() const;
    /// How far the data have come: the notifications taken in, and the patches finished.
    struct DataMark {
        unsigned received = 0;
        unsigned measured = 0;
    };
    DataMark MarkData() const;
    /// Forgets the data taken in since `mark`, whose order is lost. Patches finished before the mark keep theirs. With
    /// a measuring sequence, it refuses any data that follow until the next ClearDataBuffer.
    void WithdrawDataSince(const DataMark& mark);
    /// Their indices in the patch position record, in the order in which they were finished.
    std::vector<std::uint16_t> ReadMeasuredPatchIndices() const;

    /// Empties the corrected measuring sequence.
    void ClearPatchSequence();
    /// Appends a corrected sample to the measuring sequence and adds it to its patch's entry, which after its last
    /// sample holds their mean position, kCorrected and the next order number. False, with nothing appended, when the
    /// record has no such patch.
    bool AppendPatchSequence(const PatchPosition& sample);
    /// A copy of the measuring sequence from entry `first` on.
    std::vector<PatchPosition> ReadPatchSequence(std::size_t first = 0) const;
    /// The measuring sequence itself, for the one thread that appends to it.
    const std::vector<PatchPosition>& GetPatchSequence() const { return m_patchSequence; }

    int WritePatchPositionData(const tZEZ_PatchPositionData* record);
    int ReadPatchPositionData(tZEZ_PatchPositionData* record) const;
    /// Zeroes the patch position record, and empties the measuring sequence and the list of measured patches.
    void ClearPatchPositionData();
    /// The stored record itself, for the flows that build it in place while no measurement runs.
    tZEZ_PatchPositionData& GetPatchPositionData() { return *m_positions; }
    /// Calls `use(record)` with the stored record locked, and returns its result. Of the store, `use` may call only
    /// FindPatch.
    template <class Use>
    auto WithPatchPositionData(Use&& use)
    {
        const std::lock_guard lock(m_dataMutex);
        return use(*m_positions);
    }
    /// The stored entry of a patch, or null; `index` and `area` may be null.
    /// Takes no lock: keys and areas do not change during a measurement, but the entry's other fields do.
    PatchPosition* FindPatch(const PatchKey& key, unsigned short* index, const AreaData** area) const;

    int WriteStatusBuffer(const tZEZ_StatusData* status);
    int ReadStatusBuffer(tZEZ_StatusData* status) const;
    int WriteJobListBuffer(const tZEZ_JobListData* jobs);
    int ReadJobListBuffer(tZEZ_JobListData* jobs) const;

    /// Stores whichever of the two is given. Of a coordinate, only the sheet size, the counts and the areas are kept.
    int WriteLayoutCoordinate(const tKQ5_ChartLayout* layout, const tKQ5_ChartCoordinate* coordinate);
    /// Fills whichever of the two is given; the coordinate's mode, clipping rectangles and image stay as they are.
    int ReadLayoutCoordinate(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate) const;

    /// Replace the key table, and copy it out. Null does nothing.
    int WritePatchPosConvert(const PatchPosConvert* table);
    int ReadPatchPosConvert(PatchPosConvert* table) const;
    /// Maps a recognised key to its key in the chart definition; 1 when the table has it, else 0.
    int GetChartDefPosition(PatchKey* defined, const PatchKey& recognised) const;
    /// Maps a key of the chart definition to its recognised key; 1 when the table has it, else 0.
    int GetDezozEdadePosition(PatchKey* recognised, const PatchKey& defined) const;

private:
    /// Has the cache fetch a line's place for writing.
    static void PrefetchLine(const tZEZ_ImageData& line)
    {
        constexpr std::size_t kCacheLine = 64;
        const auto* bytes = reinterpret_cast<const char*>(&line);
        for (std::size_t at = 0; at < sizeof line; at += kCacheLine)
            __builtin_prefetch(bytes + at, 1);
        __builtin_prefetch(bytes + sizeof line - 1, 1);
    }
    unsigned ImageSize() const;
    static int NegativeLine();
    /// Notes the overflow; with the lines locked.
    int LineBeyondBuffer();
    int AddUnsequencedData(const tZEZ_MeasureData::Data& data);
    int AddSequencedData(const tZEZ_MeasureData::Data& data);
    void AddSample(PatchPosition& patch, std::uint16_t index, unsigned samplesPerPatch,
                   const tZEZ_MeasureData::Data& data);
    int ReadRecord(tZEZ_MeasureData& record, unsigned index) const;

    mutable std::mutex m_replyMutex;
    std::vector<unsigned char> m_reply;

    mutable std::mutex m_lineMutex;
    ZeroPages<tZEZ_ImageData> m_lines{kMaxLines};
    LineRange m_lineRange;
    bool m_overflow = false;
    cv::Mat gCisImage;

    // Incoming data counts its samples in the patch entries, so the position record shares the mutex of the
    // measurements.
    mutable std::mutex m_dataMutex;
    ZeroPages<tZEZ_MeasureData> m_records{PATCH_MAX};
    ZeroPages<tZEZ_PatchPositionData> m_positions{1};
    std::vector<PatchPosition> m_patchSequence;
    std::vector<std::uint16_t> m_MeasuredPatchIndices;
    unsigned m_ReceivedDataCount = 0;
    unsigned m_measuringPatchCount = 0;

    mutable std::mutex m_statusMutex;
    tZEZ_StatusData m_status{};

    mutable std::mutex m_jobListMutex;
    tZEZ_JobListData m_jobList{};

    mutable std::mutex m_layoutMutex;
    tKQ5_ChartLayout m_layout{};
    tKQ5_ChartCoordinate m_coordinate{};

    mutable std::mutex m_keyTableMutex;
    PatchPosConvert m_keyTable;
};

} // namespace kq5
