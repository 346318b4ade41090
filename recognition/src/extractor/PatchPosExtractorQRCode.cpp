// The search for a QR symbol among the square areas of the scan.

#include "EntryStamps.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/ImageTransformation.h"
#include "foundation/LargeImage.h"
#include "foundation/TempFile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

/// Puts an image back when it goes out of scope, whatever has taken its place meanwhile.
class ImageRestorer {
public:
    // Both members refer to the same pixels at first, as copying a cv::Mat copies only its header.
    // Replacing the image is undone on destruction, but writing into its pixels would not be.
    explicit ImageRestorer(cv::Mat& image) : image_(image), original_(image) {}
    ~ImageRestorer() { image_ = original_; }
    ImageRestorer(const ImageRestorer&) = delete;
    ImageRestorer& operator=(const ImageRestorer&) = delete;

private:
    cv::Mat& image_;
    cv::Mat original_;
};

/// A new image in which the modules of a symbol have run together into one dark square.
cv::Mat WithModulesMerged(const cv::Mat& image)
{
    constexpr int kBlurSize = 5;
    constexpr int kErosionSize = 7;

    cv::Mat merged = ZR::NewLargeImage(image.size(), image.type());
    cv::blur(image, merged, {kBlurSize, kBlurSize});
    // Erosion takes the minimum of each 7 by 7 neighbourhood, so dark areas grow by 3 pixels on
    // every side and light gaps of up to 6 pixels between them close.
    cv::erode(merged, merged, cv::Mat::ones(kErosionSize, kErosionSize, CV_8UC1));
    return merged;
}

bool MayBeSymbol(const tagLabelingArea& area)
{
    constexpr int kLeastSide = 63;
    constexpr double kLargestAspect = 1.1;

    const auto [shorter, longer] = std::minmax(area.rect.width, area.rect.height);
    // With a shorter side of 63 the longer may reach 69, since the limit is 69.3; 63 by 70 is
    // refused.
    return !area.IsDeleted() && shorter >= kLeastSide && longer <= kLargestAspect * shorter;
}

ZR::RectL WithQuietZone(const cv::Rect& symbol, cv::Size imageSize)
{
    constexpr int kWidening = 10;
    // Subtracting the point moves the corner and adding the size makes up for it on the far side.
    // A 70 by 70 square at (4, 50) becomes 90 by 90 at (-6, 40), which the intersection below cuts
    // to 84 by 90 at (0, 40).
    const cv::Rect widened = symbol - cv::Point(kWidening, kWidening) + cv::Size(2 * kWidening, 2 * kWidening);
    return ZR::RectL::FromCvRect(widened & cv::Rect({}, imageSize));
}

bool WriteEnlarged(const char* path, const cv::Mat& modules, double magnification)
{
    try {
        cv::Mat enlarged;
        // Nearest-neighbour scaling repeats pixels without blending them, so module edges stay
        // sharp.
        cv::resize(modules, enlarged, {}, magnification, magnification, cv::INTER_NEAREST);
        return ZR::WriteTempImage(path, enlarged);
    } catch (const std::exception&) {
        // The caller logs errno after a failure, and an exception need not have set it.
        errno = ENOMEM; // only a magnification beyond all reason gets here
        return false;
    }
}

} // namespace

// Each call resumes the search where the last one stopped, so repeated calls report further hits
// until QRCODE_NOT_FOUND. The parameter set is read only when the candidates are built; later
// calls still need a non-null one.
int PatchPosExtractor::DetectQRCode(const QRCodeDetector::ParameterSet* parameterSet, QRCodeDetector::Parameters* found)
{
    ZR::StampEntry();
    LogScope trace(__func__);
    ClearError();
    ZR_LOG("cisWholeImage_[ColSize:%d RowSize:%d]\n", static_cast<int>(cisWholeImage_.cols_),
           static_cast<int>(cisWholeImage_.rows_));
    ZR_LOG("wholeImage[cols:%d rows:%d]\n", cisWholeImage_.image_.cols, cisWholeImage_.image_.rows);
    Log_flush(true);

    const int result = trace.Leave(CatchExceptions(__func__, [&] {
        if (!parameterSet)
            return INVALID_PARAMETER;
        const int built = qrCandidatesBuilt_ ? SUCCESS : BuildQRCandidates(parameterSet);
        return lastQRResult_ = built == SUCCESS ? SearchQRCandidates(found) : built;
    }));
    ZR::StampExit();
    return result;
}

int PatchPosExtractor::BuildQRCandidates(const QRCodeDetector::ParameterSet* parameterSet)
{
    ZR_ASSERT(qrCandidateAreas_.empty());
    // Pre-processing would leave an image rebuilt from the scan, in which the backing is no longer painted white.
    const ImageRestorer restorer(cisWholeImage_.image_);
    cisWholeImage_.image_ = WithModulesMerged(cisWholeImage_.image_);
    if (const int result = PreProcess(true); result != SUCCESS)
        return result;

    ZR_LOG("#LabeledAreas: %u\n", static_cast<unsigned>(labelingImage_.areaList_.size()));
    for (const tagLabelingArea& area : labelingImage_.areaList_) {
        if (MayBeSymbol(area)) {
            qrCandidateAreas_.push_back(WithQuietZone(area.rect, cisWholeImage_.image_.size()));
            qrCandidateAreas_.back().Dump("QRArea", "\n");
        }
    }
    // Set only after pre-processing has succeeded, so a failed call leaves the list empty and the
    // next one builds it again.
    qrCandidatesBuilt_ = true;
    qrParameterIterator_ = QRCodeDetector::ParameterIterator(parameterSet);
    ZR_LOG("qrCandidateAreas_.size: %u\n", static_cast<unsigned>(qrCandidateAreas_.size()));
    Log_flush(true);
    return SUCCESS;
}

int PatchPosExtractor::SearchQRCandidates(QRCodeDetector::Parameters* found)
{
    QRCodeDetector detector;
    while (!qrCandidateAreas_.empty()) {
        ZR_LOG("%s(%d): qrCandidateAreas_.size: %u\n", __FILE_NAME__, __LINE__,
               static_cast<unsigned>(qrCandidateAreas_.size()));
        // Tested before the detection, not after it: a hit with the last parameters returns at
        // once, and the next call drops that candidate here.
        if (qrParameterIterator_.IsDone()) {
            qrCandidateAreas_.pop_back();
            if (qrCandidateAreas_.empty())
                break;
            qrParameterIterator_.Restart();
        }

        const cv::Mat area = QRUprightImage()(qrCandidateAreas_.back().GetCvRect());
        // Candidates are taken from the back, so the index stays the same for all parameters tried
        // on one area: with three left it is 2.
        const int areaId = static_cast<int>(qrCandidateAreas_.size()) - 1;
        const bool read = detector.DetectQRCode(qrModuleImage_, area, areaId, qrParameterIterator_, 0) == SUCCESS;
        if (read && found)
            *found = qrParameterIterator_.Current();
        // Moves on even after a hit, or the next call would report the same pair again. The
        // parameters found must be copied out before this.
        qrParameterIterator_.Next();
        if (read)
            return SUCCESS;
    }
    qrUprightImage_.release();
    return QRCODE_NOT_FOUND;
}

/// One symbol is reported up to once for every pair of parameters, so the image is turned once and kept.
const cv::Mat& PatchPosExtractor::QRUprightImage()
{
    if (qrUprightImage_.empty()) {
        cv::Mat image = ZR::CloneLargeImage(cisWholeImage_.image_);
        RotateImage(&image, cisWholeImage_.rotationAngle_, cisWholeImage_.rotationCenter_, 0);
        // Stored only once turned, so an exception on the way leaves no unturned image to be taken
        // for the finished one.
        qrUprightImage_ = image;
    }
    return qrUprightImage_;
}

// Saves the modules of the last symbol read. A successful save releases them, so a second one
// before another detection gets THERE_IS_NO_DATA; a failed write keeps them for another try.
int PatchPosExtractor::SaveQRImage(const char* path, unsigned int magnification)
{
    if (!path)
        return INVALID_PARAMETER;
    if (lastQRResult_ != SUCCESS)
        return lastQRResult_;
    if (qrModuleImage_.empty())
        return THERE_IS_NO_DATA;
    if (!WriteEnlarged(path, qrModuleImage_, std::max(magnification, 1U))) {
        ZR_LOG("%s: imwrite failed. (errno:%d \"%s\")\n", __func__, errno, std::strerror(errno));
        return FILE_WRITE_ERROR;
    }
    qrModuleImage_.release();
    return SUCCESS;
}
