#include "foundation/RecordText.h"

#include <locale>

namespace {

/// Keeps the host's decimal comma and digit grouping out of a stream for as long as it lives.
class ClassicLocale {
public:
    explicit ClassicLocale(std::ios& stream) : stream_(stream), previous_(stream.imbue(std::locale::classic())) {}
    ~ClassicLocale() { stream_.imbue(previous_); }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    std::ios& stream_;
    std::locale previous_;
};

template <typename... Values>
void Write(std::ostream& os, const Values&... values)
{
    const ClassicLocale classic(os);
    ((os << values << '\n'), ...) << std::flush;
}

template <typename... Values>
void Read(std::istream& is, Values&... values)
{
    const ClassicLocale classic(is);
    (is >> ... >> values);
}

template <typename Record>
void SaveCounted(std::ofstream& os, const std::vector<Record>& records, void (*save)(std::ofstream&, const Record&))
{
    Write(os, records.size());
    for (const Record& record : records)
        save(os, record);
}

/// The count may be damaged, so the vector grows only by records that were really there.
template <typename Record>
void AppendCounted(std::ifstream& is, std::vector<Record>& records, void (*read)(std::ifstream&, Record&))
{
    unsigned count = 0;
    Read(is, count);
    for (; is && count > 0; --count) {
        Record record;
        read(is, record);
        if (is)
            records.push_back(record);
    }
}

} // namespace

void SaveImageRect(std::ofstream& os, const ZR::ImageRect& r)
{
    Write(os, r.LT.x, r.LT.y, r.RT.x, r.RT.y, r.LB.x, r.LB.y, r.RB.x, r.RB.y);
}

void ReadImageRect(std::ifstream& is, ZR::ImageRect& r)
{
    Read(is, r.LT.x, r.LT.y, r.RT.x, r.RT.y, r.LB.x, r.LB.y, r.RB.x, r.RB.y);
}

void SaveChartPaper(std::ofstream& os, const ZR::tagChartPaper& paper)
{
    SaveImageRect(os, paper.PaperRect);
    Write(os, paper.Angle, paper.RotCenter.x, paper.RotCenter.y);
}

void ReadChartPaper(std::ifstream& is, ZR::tagChartPaper& paper)
{
    ReadImageRect(is, paper.PaperRect);
    Read(is, paper.Angle, paper.RotCenter.x, paper.RotCenter.y);
}

void SaveVecImageRect(std::ofstream& os, const std::vector<ZR::ImageRect>& rects)
{
    SaveCounted(os, rects, SaveImageRect);
}

void ReadVecImageRect(std::ifstream& is, std::vector<ZR::ImageRect>& rects)
{
    AppendCounted(is, rects, ReadImageRect);
}

void SavePatch(std::ofstream& os, const ZR::Patch& patch)
{
    Write(os, patch.center.x, patch.center.y);
    SaveImageRect(os, patch.rect);
    Write(os, patch.row, patch.column, patch.area);
}

void ReadPatch(std::ifstream& is, ZR::Patch& patch)
{
    Read(is, patch.center.x, patch.center.y);
    ReadImageRect(is, patch.rect);
    Read(is, patch.row, patch.column, patch.area);
}

void SavePatchList(std::ofstream& os, const ZR::PatchList& list)
{
    SaveCounted(os, list.patches_, SavePatch);
    // Stored files hold the confidence as one raw byte, not as digits.
    Write(os, list.rows_, list.cols_, list.confidence_);
}

void ReadPatchList(std::ifstream& is, ZR::PatchList& list)
{
    AppendCounted(is, list.patches_, ReadPatch);
    Read(is, list.rows_, list.cols_, list.confidence_);
}

void SaveVecPatchList(std::ofstream& os, const std::vector<ZR::PatchList>& lists)
{
    SaveCounted(os, lists, SavePatchList);
}

void ReadVecPatchList(std::ifstream& is, std::vector<ZR::PatchList>& lists)
{
    unsigned count = 0;
    Read(is, count);
    std::size_t complete = 0;
    while (is && complete < count) {
        ReadPatchList(is, complete < lists.size() ? lists[complete] : lists.emplace_back());
        if (is)
            ++complete;
    }
    lists.resize(complete);
}
