#include "PrinterTarget.h"

#include "sheet/Definition.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace test {
namespace {

using sim::Mm;

constexpr int kMargin = 100;
constexpr int kBottomMargin = 420;

/// A folder of its own for the files that the tools write, named "target.*" whatever the target: tests that run side
/// by side would otherwise read each other's. It goes with everything in it.
class ToolFolder {
public:
    ToolFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "kq5-target-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw std::runtime_error("no folder for the target tools in " + name);
        path_ = name;
    }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;
    ~ToolFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    /// The path of one of the tools' files.
    std::string operator/(const char* file) const { return (path_ / file).string(); }

    /// Runs a tool there. The tools print the time of day in the captions beside each run of strips: under a fixed
    /// clock and time zone every run of a test prints the same page.
    void Run(const std::string& command) const
    {
        std::string quoted;
        for (const char c : path_.string())
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        const std::string clock = "TZ=UTC0 LD_PRELOAD='" KQ5_FIXED_CLOCK "' ";
        if (std::system(("cd '" + quoted + "' && " + clock + command + " target > tools.txt 2>&1").c_str()) != 0)
            throw std::runtime_error("\"" + command + "\" failed; has scripts/setup.sh been run?");
    }

private:
    std::filesystem::path path_;
};

/// A box of the recognition file, whose line reads "kind name name _ _ width height left top 0 0", in millimetres.
/// Kind X is a patch, named by its place, and D a mark: a spacer or a bar.
struct Box {
    char kind;
    std::string name;
    cv::Rect2d rect; ///< On the page.
};

std::vector<Box> ReadBoxes(const std::string& path)
{
    std::vector<Box> boxes;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind;
        std::string name;
        std::string skipped;
        cv::Rect2d mm;
        fields >> kind >> name >> skipped >> skipped >> skipped >> mm.width >> mm.height >> mm.x >> mm.y;
        if (fields && (kind == "X" || kind == "D"))
            boxes.push_back(
                {kind[0], name, cv::Rect2d(kMargin + Mm(mm.x), kMargin + Mm(mm.y), Mm(mm.width), Mm(mm.height))});
    }
    return boxes;
}

std::vector<std::vector<cv::Rect2d>> ColumnsOf(const std::vector<Box>& boxes)
{
    std::map<std::pair<double, double>, cv::Rect2d> patches;
    for (const auto& [kind, name, box] : boxes) {
        if (kind == 'X')
            patches[{box.x, box.y}] = box;
    }
    std::vector<std::vector<cv::Rect2d>> columns;
    for (const auto& [corner, box] : patches) {
        if (columns.empty() || box.x > columns.back().front().x)
            columns.emplace_back();
        columns.back().push_back(box);
    }
    return columns;
}

/// The first table of a file of patch values: its lines between BEGIN_DATA and END_DATA, split into words, the names of
/// their fields, and every other line of the file as it stands.
struct PatchValues {
    std::vector<std::string> head;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> tail;
};

PatchValues ReadPatchValues(const std::string& path)
{
    PatchValues values;
    std::ifstream file(path);
    enum class Part { Head, Format, Data, Tail } part = Part::Head;
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (part == Part::Data && first != "END_DATA") {
            values.rows.emplace_back();
            for (std::string word = first; !word.empty(); word.clear(), words >> word)
                values.rows.back().push_back(word);
            continue;
        }
        if (part == Part::Tail || first == "END_DATA") {
            values.tail.push_back(line);
            part = Part::Tail;
            continue;
        }
        values.head.push_back(line);
        if (part == Part::Format && first != "END_DATA_FORMAT")
            for (std::string word = first; !word.empty(); word.clear(), words >> word)
                values.fields.push_back(word);
        if (first == "BEGIN_DATA_FORMAT")
            part = Part::Format;
        else if (first == "END_DATA_FORMAT")
            part = Part::Head;
        else if (first == "BEGIN_DATA")
            part = Part::Data;
    }
    return values;
}

/// The value of a field for a patch of the paper's white: no ink, full light, and the paper's own colour.
std::string PaperWhiteValue(const std::string& field, const std::vector<std::string>& whitePoint)
{
    constexpr const char* kXyz[] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
    for (std::size_t axis = 0; axis < std::size(kXyz); ++axis) {
        if (field == kXyz[axis] && axis < whitePoint.size())
            return whitePoint[axis];
    }
    if (field.starts_with("RGB_"))
        return "100";
    if (field.starts_with("CMY") || field.starts_with("K_"))
        return "0";
    throw std::runtime_error("no paper white for the field " + field);
}

/// Rewrites the patch values that `printtarg` has laid out so that the patches that `paperWhite` names print the
/// paper's white. Their places come from the recognition file and the file of laid out values.
void Whiten(const ToolFolder& folder, const PrinterTarget::PaperWhite& paperWhite)
{
    const std::vector<Box> boxes = ReadBoxes(folder / "target.cht");
    std::map<std::pair<double, double>, std::string> places;
    for (const auto& [kind, name, box] : boxes) {
        if (kind == 'X')
            places[{box.x, box.y}] = name;
    }
    std::set<std::string> whitePlaces;
    const auto columns = ColumnsOf(boxes);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        for (std::size_t row = 0; row < columns[column].size(); ++row) {
            if (paperWhite({column, row, columns.size(), columns[column].size()}))
                whitePlaces.insert(places.at({columns[column][row].x, columns[column][row].y}));
        }
    }
    // Each laid-out line reads "sample place values...", the place quoted.
    std::set<std::string> whiteSamples;
    for (const auto& row : ReadPatchValues(folder / "target.ti2").rows) {
        if (row.size() > 1 && whitePlaces.contains(row[1].substr(1, row[1].size() - 2)))
            whiteSamples.insert(row[0]);
    }

    PatchValues values = ReadPatchValues(folder / "target.ti1");
    std::vector<std::string> whitePoint;
    for (const std::string& line : values.head) {
        if (line.starts_with("APPROX_WHITE_POINT")) {
            std::istringstream words(line.substr(line.find('"') + 1));
            for (std::string word; words >> word;)
                whitePoint.push_back(word.ends_with('"') ? word.substr(0, word.size() - 1) : word);
        }
    }
    for (auto& row : values.rows) {
        if (row.empty() || !whiteSamples.contains(row[0]))
            continue;
        for (std::size_t field = 1; field < row.size() && field < values.fields.size(); ++field)
            row[field] = PaperWhiteValue(values.fields[field], whitePoint);
    }
    std::ofstream file(folder / "target.ti1");
    for (const std::string& line : values.head)
        file << line << '\n';
    for (const auto& row : values.rows) {
        for (const std::string& word : row)
            file << word << ' ';
        file << '\n';
    }
    for (const std::string& line : values.tail)
        file << line << '\n';
}

/// Runs of neighbouring columns that one grid describes: equal patches, equal tops and one pitch. Some instruments'
/// targets have a first column of another width. Each run is (first column, number of columns).
std::vector<std::pair<std::size_t, std::size_t>> UniformRuns(const std::vector<std::vector<cv::Rect2d>>& columns)
{
    constexpr double kSame = 0.5; // pixels
    const auto near = [](double a, double b) { return std::abs(a - b) < kSame; };
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        const cv::Rect2d& box = columns[column].front();
        if (!runs.empty()) {
            auto& [first, count] = runs.back();
            const cv::Rect2d& start = columns[first].front();
            const double pitch = count > 1 ? columns[first + 1].front().x - start.x : box.x - start.x;
            const bool fits = near(box.width, start.width) && near(box.height, start.height) && near(box.y, start.y) &&
                              near(box.x - columns[column - 1].front().x, pitch) &&
                              columns[column].size() <= columns[first].size();
            if (fits) {
                ++count;
                continue;
            }
        }
        runs.emplace_back(column, 1);
    }
    return runs;
}

/// Where the patches lie in the raster. Each edge that a patch shares with a plain neighbour of another colour shows
/// how much of its pixel the patch covers, which places the edge to a fraction of a pixel; the median of those places
/// against the stated ones gives each axis its offset.
std::vector<std::vector<cv::Rect2d>> AsRasterised(const std::vector<std::vector<cv::Rect2d>>& columns,
                                                  const cv::Mat& page)
{
    constexpr int kContrast = 40;
    constexpr int kSearch = 2;      // pixels either side of the stated edge
    std::vector<double> offsets[2]; // x, y
    const cv::Rect whole({}, page.size());
    for (const auto& column : columns) {
        for (const cv::Rect2d& box : column) {
            const cv::Point middle(cvFloor(box.x + box.width / 2), cvFloor(box.y + box.height / 2));
            const cv::Vec3b inside = page.at<cv::Vec3b>(middle);
            // (axis, stated place, the step outwards)
            const std::tuple<int, double, int> edges[] = {
                {0, box.x, -1}, {0, box.br().x, 1}, {1, box.y, -1}, {1, box.br().y, 1}};
            for (const auto& [axis, stated, outwards] : edges) {
                const auto sample = [&](int at) {
                    const cv::Point point = axis == 0 ? cv::Point(at, middle.y) : cv::Point(middle.x, at);
                    return whole.contains(point) ? page.at<cv::Vec3b>(point) : cv::Vec3b();
                };
                // The first pixel, going outwards from within the patch, that is not wholly the patch's.
                const int from = cvFloor(stated) - outwards * kSearch;
                int at = from;
                while (std::abs(at - from) <= 2 * kSearch && sample(at) == inside)
                    at += outwards;
                const cv::Vec3b outside = sample(at + outwards);
                if (std::abs(at - from) > 2 * kSearch || sample(at - outwards) != inside ||
                    outside != sample(at + 2 * outwards))
                    continue;
                int channel = 0;
                for (int c = 1; c < 3; ++c) {
                    if (std::abs(inside[c] - outside[c]) > std::abs(inside[channel] - outside[channel]))
                        channel = c;
                }
                const int contrast = inside[channel] - outside[channel];
                if (std::abs(contrast) < kContrast)
                    continue;
                const double covered = static_cast<double>(sample(at)[channel] - outside[channel]) / contrast;
                if (covered < 0 || covered > 1)
                    continue;
                offsets[axis].push_back((outwards < 0 ? at + 1 - covered : at + covered) - stated);
            }
        }
    }
    cv::Point2d shift;
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<double>& found = offsets[axis];
        if (found.empty())
            continue;
        std::ranges::nth_element(found, found.begin() + std::ssize(found) / 2);
        (axis == 0 ? shift.x : shift.y) = found[found.size() / 2];
    }
    std::vector<std::vector<cv::Rect2d>> printed = columns;
    for (auto& column : printed) {
        for (cv::Rect2d& box : column)
            box += shift;
    }
    return printed;
}

} // namespace

PrinterTarget::PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions)
    : PrinterTarget(colourOptions, layoutOptions, nullptr)
{
}

PrinterTarget::PrinterTarget(const std::string& colourOptions, const std::string& layoutOptions,
                             const PaperWhite& paperWhite)
{
    const std::string print = "printtarg -S -t300 -R1 -M2 " + layoutOptions;
    const ToolFolder folder;
    folder.Run("targen " + colourOptions);
    folder.Run(print);
    // Laid out again, a shuffled layout may move patches, since their values take part in the shuffle: the page and
    // the places read below are those of the second layout, and the whitened patches lie where it puts them, not
    // always at the places named.
    if (paperWhite) {
        Whiten(folder, paperWhite);
        folder.Run(print);
    }
    const cv::Mat picture = cv::imread(folder / "target.tif", cv::IMREAD_COLOR);
    const auto boxes = ReadBoxes(folder / "target.cht");
    columns = ColumnsOf(boxes);
    for (const auto& [kind, name, box] : boxes) {
        if (kind == 'D')
            marks.push_back(box);
    }
    if (picture.empty() || columns.empty())
        throw std::runtime_error("the target is not one page");

    const cv::Scalar paper = cv::Scalar::all(255);
    cv::copyMakeBorder(picture, page, kMargin, kBottomMargin, kMargin, kMargin, cv::BORDER_CONSTANT, paper);
    // The caption to the right of the patches is left out, as it always was; those between runs of strips stay.
    page.colRange(cvCeil(columns.back().front().br().x), page.cols).setTo(paper);
    printed = AsRasterised(columns, page);
}

tKQ5_ChartCoordinate PrinterTarget::Definition() const
{
    tKQ5_ChartCoordinate chart{};
    chart.mode = CHART_BY_IMAGE;
    chart.sheetWidth = sim::Hundredths(page.cols);
    chart.sheetHeight = sim::Hundredths(page.rows);
    chart.image = {static_cast<unsigned>(page.cols), static_cast<unsigned>(page.rows), 24, page.data};

    for (const auto& [first, count] : UniformRuns(columns)) {
        const auto area = chart.allAreaCount++;
        const std::vector<cv::Rect2d>& column = columns[first];
        const auto rowCount = static_cast<unsigned>(column.size());
        const auto columnCount = static_cast<unsigned>(count);
        chart.layouts[area] = {rowCount, columnCount, rowCount * columnCount};

        const cv::Rect2d& corner = column.front();
        tKQ5_AreaPosition& position = chart.positions[area];
        position.left = sim::Hundredths(corner.x);
        position.top = sim::Hundredths(corner.y);
        position.patchWidth = sim::Hundredths(corner.width);
        position.patchHeight = sim::Hundredths(corner.height);
        position.intervalX = sim::Hundredths(count > 1 ? columns[first + 1].front().x - corner.x : corner.width);
        position.intervalY = sim::Hundredths(rowCount > 1 ? column[1].y - corner.y : corner.height);

        const std::uint32_t right = sim::Hundredths(columns[first + count - 1].front().br().x);
        const std::uint32_t bottom = sim::Hundredths(column.back().br().y);
        chart.clipRects.rects[chart.clipRects.rectCount++] = {
            {position.left, position.top}, {right, position.top}, {position.left, bottom}, {right, bottom}};
    }
    return chart;
}

} // namespace test
