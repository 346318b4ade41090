#pragma once

#include "foundation/ChartImageBase.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

/// Owns and numbers the chart images of one scan.
/// Indexed operations return SUCCESS, or INVALID_PARAMETER for a bad index or a null image; a refused image stays the
/// caller's.
class ChartImageList {
public:
    ChartImageList() = default;
    ChartImageList(const ChartImageList&) = delete;
    ChartImageList& operator=(const ChartImageList&) = delete;
    ~ChartImageList();

    /// Deletes every image and starts the numbering again.
    void DeleteAll();

    /// Takes the image and gives it the next id. Null is ignored.
    void Append(ChartImageBase* img);

    /// Takes the image, with the id it has, before an existing entry; it cannot append.
    int Insert(unsigned index, ChartImageBase* img);

    /// Takes the image, with the id it has, and deletes the one that stood there.
    int Replace(unsigned index, ChartImageBase* img);

    /// Deletes an image. Deleting the only one starts the numbering again.
    int Delete(unsigned index);

    /// Brings the images into processing order and makes each one's position its id.
    void Sort();

    /// Writes a line for each image to the algorithm log; the stream is not used.
    void Dump(std::ostream* os = nullptr) const;

    std::size_t size() const { return images_.size(); }
    bool empty() const { return images_.empty(); }
    ChartImageBase* operator[](std::size_t index) const { return images_[index].get(); }
    auto begin() const { return images_.begin(); }
    auto end() const { return images_.end(); }

    /// The id that the next `Append` gives, on whichever list.
    static unsigned imageId_;

private:
    std::vector<std::unique_ptr<ChartImageBase>> images_;
};

/// The index of the first chart whose clip range has the largest bounding box; 0 for an empty list.
int DetectMaxAreaIndex(const ChartImageList* list);
