// The files that the library reads. The first byte chooses the reader, and the rest is the file.

#include "Harness.h"

#include "chart/CBmpFile.h"
#include "core/CVelmarchCore.h"
#include "foundation/Parameters.h"
#include "foundation/RecordText.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

using namespace kq5;

// A file that Open refuses is a normal end. One that it accepts must also deliver its pixels into
// a buffer of the file's own size.
void ReadBmp(const char* path)
{
    CBmpFile file;
    if (file.Open(path) != 0)
        return;
    Bytes pixels(std::filesystem::file_size(path));
    unsigned width = 0;
    unsigned height = 0;
    Require(file.OutputData(pixels.data(), &width, &height, static_cast<unsigned>(pixels.size())) == 0,
            "an image has no more pixels than its file has bytes");
}

// The three readers share one stream, and each starts where the one before stopped. Their order is
// that in which WriteSoundFiles saves the records.
void ReadRecords(const char* path)
{
    std::ifstream file(path);
    ZR::tagChartPaper paper{};
    std::vector<ZR::ImageRect> rects;
    std::vector<ZR::PatchList> lists;
    ReadChartPaper(file, paper);
    ReadVecImageRect(file, rects);
    ReadVecPatchList(file, lists);
}

/// Connecting reads the thresholds, even when there is no such device.
void ReadConfidenceLevels(const char*)
{
    // One core serves all inputs. The Disconnect at the end lets the next input connect afresh.
    static CVelmarchCore core;
    core.Connect(LINK_USB, "absent", 0);
    Require(core.GetConfidenceParamFromFile() != nullptr, "the thresholds are read");
    core.Disconnect();
}

// The first byte modulo 4 is the index, so byte 5 selects the records. WriteSoundFiles uses the
// same indices. The paths are relative to the working directory, and the last two readers ignore
// the path they get, so those names must stay as the library expects them.
constexpr struct {
    const char* path;
    void (*read)(const char* path);
} kReaders[] = {
    {"image.bmp", ReadBmp},
    {"records.txt", ReadRecords},
    {"DezozEdade.ini", [](const char*) { ImportIniFile(); }},
    {"ConfidenceParam.ini", ReadConfidenceLevels},
};

void WriteSoundFiles()
{
    // Three columns by two rows, one byte for each pixel.
    const std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
    CBmpFile image;
    image.Create(kReaders[0].path);
    image.InputData(3, 2, sizeof pixels, pixels);
    image.Save();

    // One list with two patches and one with none, so that the seed holds both kinds.
    std::vector<ZR::PatchList> lists(2);
    lists[0].patches_.resize(2);
    std::ofstream records(kReaders[1].path);
    SaveChartPaper(records, {});
    SaveVecImageRect(records, std::vector<ZR::ImageRect>(1));
    SaveVecPatchList(records, lists);

    std::ofstream(kReaders[2].path) << "// Sizes\ngl_dPatchHeightMin_mm\n5.5\ngl_dPatchWidthMax_mm\n30\n";
    std::ofstream(kReaders[3].path) << "patchWidthDeviationLevel 0.1 +0.2\nareaSizeMismatchLevel\t1e-2\t3\n";
}

} // namespace

void Exercise(Input input)
{
    if (input.empty())
        return;
    const auto& [path, read] = kReaders[input[0] % std::size(kReaders)];
    {
        // The block closes the file, which flushes it, before the reader opens it.
        std::ofstream file(path, std::ios::binary);
        std::ranges::copy(input.subspan(1), std::ostreambuf_iterator(file));
    }
    read(path);
    std::filesystem::remove(path);
}

std::vector<Bytes> Seeds()
{
    WriteSoundFiles();
    std::vector<Bytes> seeds;
    for (std::uint8_t reader = 0; reader < std::size(kReaders); ++reader) {
        std::ifstream file(kReaders[reader].path, std::ios::binary);
        Bytes& seed = seeds.emplace_back(std::istreambuf_iterator(file), std::istreambuf_iterator<char>());
        // Puts the reader's index in front, which Exercise takes off again.
        seed.insert(seed.begin(), reader);
        std::filesystem::remove(kReaders[reader].path);
    }
    return seeds;
}

} // namespace fuzz
