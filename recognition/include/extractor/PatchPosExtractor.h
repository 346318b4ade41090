#pragma once

#include "extractor/LocalImageProcessing.h"
#include "extractor/MeasurementSequencer.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ChartImageBase.h"
#include "foundation/ChartImageList.h"
#include "foundation/CommonClass.h"
#include "scan/PaperCutEdges.h"
#include "scan/QRCodeDetector.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct tKQ5_ChartCoordinate;

/// What the caller knows of the one vAro chart that it expects. Only the first two values are read.
struct ChartParamter {
    static constexpr double kUnset = -99999999.0;
    static constexpr std::size_t kColumns = 0;
    static constexpr std::size_t kRows = 1;

    std::array<double, 5> values{kUnset, kUnset, kUnset, kUnset, kUnset};

    double& operator[](std::size_t index) { return values[index]; }
    double operator[](std::size_t index) const { return values[index]; }
};

/// Recognises one whole scan: hand it the scan, look for a QR symbol if one is wanted, then detect the patches or give
/// them. It plans the measuring sequence, and corrects it from the strips that are scanned during the measurement.
/// Results are recognition result codes. One thread at a time may use it.
///
/// Positions are pixels in one of three frames:
/// - scan (or CIS): x is the sensor's column, y the scan line;
/// - whole image: the scan with a white margin of a fifth of its size on every side, turned upright by pre-processing;
/// - paper: from the left-top corner of the paper's frame, along the paper's edges.
class PatchPosExtractor {
public:
    /// The bit of the mode word that has thin spikes cut off the printed areas, unless the paper is given.
    static constexpr std::uint32_t kNoiseReductionMode = 0x80000000;

    /// With `useNoiseFilter`, conditioning includes a 3 x 3 median filter.
    PatchPosExtractor(std::uint32_t mode, bool useNoiseFilter);
    ~PatchPosExtractor();
    PatchPosExtractor(const PatchPosExtractor&) = delete;
    PatchPosExtractor& operator=(const PatchPosExtractor&) = delete;

    // The scan.

    /// Takes an 8-bit scan whose rows are `step` bytes apart (0 if they are packed), saves it to a temporary file,
    /// conditions it unless `edit` says that the caller has, and finds the paper unless one is given or known.
    /// `noPreProcess` only takes the scan and the whole paper record. Without `copyImage` the caller's pixels are
    /// conditioned in place, or, with `noPreProcess` or without a file, left alone and needed for the extractor's life.
    /// Returns SUCCESS (also when no paper is found), CIS_IMAGE_NOT_SET, INVALID_INPUT_IMAGE or an exception's code.
    int SetCisWholeImage(const std::uint8_t* image, std::uint32_t width, std::uint32_t height, std::int32_t step,
                         const ZR::tagChartPaper* chartPaper, bool edit, bool copyImage, bool noPreProcess);

    /// The same for a CV_8UC1 image, to whose pixels the extractor holds a reference for as long as it needs them.
    int SetCisWholeImage(const cv::Mat& image, const ZR::tagChartPaper* chartPaper, bool edit, bool copyImage,
                         bool noPreProcess);

    /// The same for an image file.
    int SetCisWholeImage(const std::string& fileName, const ZR::tagChartPaper* chartPaper, bool edit,
                         bool noPreProcess);

    /// The part that all three share, once the raw scan has been taken.
    int SetCisWholeImageCommon(const ZR::tagChartPaper* chartPaper, bool isEdited, bool noPreProcess);

    /// Finds the paper in a conditioned scan, repairs its dirt lines and keeps a copy of it; then paints `image` white
    /// outside the paper. Returns the paper finder's result.
    int EliminateShading(cv::Mat& image);

    /// Whether a scan has been handed over.
    bool HasScan() const { return rawCols_ != 0; }

    /// The scan as it was handed over, reloaded if it has been released. Throws cv::Exception when that fails.
    cv::Mat& GetRawImage() const;

    /// Writes the raw scan to its temporary file, unless that exists. False also when the scan has been released.
    bool SaveRawImage();

    /// Drops the raw scan from memory if it can be saved.
    bool SaveAndReleaseRawImage();

    // The paper and the whole image.

    /// Labels the printed areas, takes the tilt from them, turns everything upright and computes the matrices.
    /// A success is final, except in `qrMode`, which leaves the paper record to be turned by a later call.
    /// A blank sheet gives DETECT_NO_DATA, with the matrices of an untilted paper.
    int PreProcess(bool qrMode);

    /// Computes the four matrices from the paper record.
    void CalcWholeCisTransforms();

    /// Makes a padded copy of `image` the whole image, whose rotation record stays.
    void SetWholeImage(cv::Mat& image, bool edited);

    /// Rebuilds the whole image from the conditioned scan and turns it upright.
    void ResetWholeImage();

    /// The conditioned scan in which the confidence without a definition judges the print under the lists.
    const cv::Mat& WholeImage() const { return wholeImage_; }

    /// The paper record, whose rectangles pre-processing has turned upright about the scan's rotation centre.
    const ZR::tagChartPaper& GetChartPaper() const;

    /// Where the scan's left-top pixel lies in the whole image.
    ZR::PositionT<int> GetMargins() const { return Margins(rawCols_, rawRows_); }

    /// The paper record with its rectangles in scan coordinates. Returns SUCCESS.
    int GetPaperRect(ZR::tagChartPaper& paper) const;

    /// The paper's cut edges, found again at the paper's edges in the scan (PaperFromCutEdges): the map from paper
    /// coordinates counted from them, as a host measures its sheet, to scan coordinates, and the paper's size
    /// between them. The map is empty while no paper is known.
    CutPaper PaperFromItsCutEdges() const;

    /// The size of the upright paper's image at a scale in (0, 1], and its box in the whole image. Pre-processes if
    /// need be. The pointers may be null.
    int GetChartPaperImageSize(std::uint32_t& bytes, double scale, std::uint32_t* width, std::uint32_t* height,
                               ZR::RectL* box);

    /// Writes that image as packed rows. `bytes` is the buffer's size on entry and the image's on return, also with
    /// BUFFER_TOO_SMALL.
    int GetChartPaperImage(std::uint8_t* buffer, std::uint32_t& width, std::uint32_t& height, std::uint32_t& bytes,
                           double scale);

    /// The labelled areas of the upright whole image. Throws cv::Exception while there are none.
    const AreaLabeling& GetAreaLabeling() const;

    // The QR symbol.

    /// Finds the next reading of a QR symbol: each call goes on from the area and the pair of `parameterSet` at which
    /// the last one stopped. The set must outlive the search. `found`, which may be null, receives the pair.
    /// Search before detecting patches or pre-processing, since both turn the whole image for good.
    /// Returns SUCCESS, QRCODE_NOT_FOUND, INVALID_PARAMETER without a set, or the failure of the pre-processing.
    int DetectQRCode(const QRCodeDetector::ParameterSet* parameterSet, QRCodeDetector::Parameters* found);

    /// Writes the symbol just found, with modules of `magnification` pixels (0 counts as 1), and drops it.
    /// Returns SUCCESS, the last search's failure, THERE_IS_NO_DATA, INVALID_PARAMETER or FILE_WRITE_ERROR.
    int SaveQRImage(const char* path, unsigned int magnification);

    // The patch lists.

    /// Finds the patch lists of the best `maxAreas` charts (0 for all) and plans the sequence. Lists below
    /// `minConfidence` are dropped if another reaches it. `imageType` ZR::ChartType::kVAro asks for vAro charts only,
    /// of the size in `chartParameter`. Both pointers may be null. One list makes a SUCCESS. The raw scan then goes to
    /// its temporary file, or stays in memory when no folder takes it.
    int DetectPatchForWholeImage(std::uint32_t maxAreas, int minConfidence, const MeasurementSequencerOptions* options,
                                 std::int16_t imageType, const ChartParamter* chartParameter);

    /// Makes lists that were found elsewhere the result, and plans the sequence. Returns SUCCESS, THERE_IS_NO_DATA for
    /// no lists, or TM_MISMATCH when one cannot be arranged or leaves the image; the sequence is then empty.
    int SetWholePatchLists(const std::vector<ZR::PatchList>& lists, bool inPaperCoordinates,
                           const MeasurementSequencerOptions* options);

    /// Replaces the lists and nothing else, but for emptying the sequence, which points into them.
    void ReplacePatchLists(std::vector<ZR::PatchList> lists);

    /// Copies the lists, which are in scan coordinates. DETECT_NO_DATA when there are none.
    int GetWholePatchListAsCISCoord(std::vector<ZR::PatchList>& lists) const;

    /// The same into a new vector, to be freed with DeletePatchListVector().
    int GetWholePatchListAsCISCoord(std::vector<ZR::PatchList>*& lists) const;

    /// Collects the lists of the recognised charts, in processing order and in scan coordinates.
    void MakePatchLists();

    /// Flags the lists whose charts overlap; true when none do.
    bool CheckPatchAreaOverlap();

    /// Invalidates the patches that the head cannot reach, or that lie within `margin` pixels of that limit.
    /// Returns how many of them were valid.
    std::uint32_t CheckPatchListForMargins(ZR::PatchList& list, std::uint8_t margin) const;

    /// Whether a patch of the lists set aside as beyond the head's reach comes within 2 px of the paper's found edge,
    /// or crosses it. Printers leave paper round their print, so such an edge was found along the print, and the
    /// patches beyond it would go unmeasured.
    bool SetsAsidePrintOnPapersEdge(const std::vector<ZR::PatchList>& lists) const;

    /// Plans the sequence again, with the last options if `options` is null. Null when there is nothing to measure.
    std::vector<ZR::Patch*>* OptimizePatchSequence(const MeasurementSequencerOptions* options);

    /// Gives every list the mode's grid of samples. A value that is no mode counts as the normal one.
    void SetResolutionMode(ResolutionMode mode);
    ResolutionMode GetResolutionMode() const { return resolutionMode_; }

    /// The chart type asked of the last detection; -1 before the first.
    std::int16_t GetImageType() const { return imageType_; }

    /// Judges the spread of each list's intervals, and sets `flags` to the flags of all lists together.
    /// `thresholds` may be null for the defaults, and `observed` too. THERE_IS_NO_DATA without lists.
    int EvaluateConfidence(ConfidenceFlags& flags, const EvaluateConfidenceParameters* thresholds,
                           EvaluateConfidenceParameters* observed);

    /// Also compares the number of areas, and their patch counts, sizes and intervals, with the host's definition.
    /// A mismatch shows in `flags` only: the result is still SUCCESS. The print under the lists is judged in `scan`,
    /// 8-bit grey in the lists' coordinates, where given, else in the extractor's own.
    int EvaluateConfidence(ConfidenceFlags& flags, const tKQ5_ChartCoordinate& definition,
                           const EvaluateConfidenceParameters* thresholds, EvaluateConfidenceParameters* observed,
                           const cv::Mat* scan = nullptr);

    /// Adds a list of one patch for each cell that the short line of a lattice of separate patches, each a chart of its
    /// own, lacks to reach the line beside it, as a chart read whole fills up its short last line: a paper-white patch
    /// there is measured so. Returns how many were added. Only where no definition gives the charts, and their charts
    /// are made again from the lists afterwards (`SetWholePatchLists`).
    unsigned FillShortLineOfSeparatePatches();

    /// Outlines the charts and the areas of their lists on a colour image of the scan.
    void DrawChartRects(cv::Mat& image, int thickness) const;

    // The strips that are scanned during the measurement.

    /// Compares the unpadded raw lines from startY to endY with the scan, moves the patches that they cover to where
    /// those now lie, and makes `points` what the head is to measure of them, in order. No patch is given twice.
    /// A strip read upwards (endY < startY) is turned in the caller's buffer. `flags` may hold
    /// LocalImageProcessing::kMeasureOnly. Returns SUCCESS, THERE_IS_NO_DATA without a buffer or a scan, or an
    /// exception's code.
    int MeasureLocalImageMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                                      std::vector<ZR::Patch>& points, unsigned flags);

    /// The same for those lines of an image file; with a negative endY the whole file is the strip from startY on.
    /// FAILURE when the file cannot be read, INVALID_PARAMETER when it lacks the lines.
    int MeasureLocalImageMisalignment(const char* path, int startY, int endY, std::vector<ZR::Patch>& points,
                                      unsigned flags);

    /// The same two into a new vector, to be freed with DeletePatchVector().
    int MeasureLocalImageMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                                      std::vector<ZR::Patch>*& points, unsigned flags);
    int MeasureLocalImageMisalignment(const char* path, int startY, int endY, std::vector<ZR::Patch>*& points,
                                      unsigned flags);

    /// Replays lines of a stored scan (to its end if endY <= startY) as strips of `height` lines that overlap by 70,
    /// and appends the results to LocalImage.csv in the working directory. Returns the last strip's result, FAILURE
    /// when the file cannot be read, or INVALID_PARAMETER when it lacks the lines or the strips are too low to get on.
    int MeasureLocalImageMisalignmentRepeat(const char* path, unsigned height, int startY, int endY, unsigned flags);

    // The record of the last exception.

    void ClearError();

    /// Report an exception as the free functions of this name do, and record it.
    int ExceptionHandler(const std::exception* e, const char* where);
    int ExceptionHandler(const cv::Exception& e, const char* where);

private:
    int ReplayStrips(const cv::Mat& scan, unsigned height, int startY, int endY, unsigned flags);

    /// Runs the body of an entry point and returns its result code, or ExceptionHandler()'s if it throws.
    template <typename Body>
    int CatchExceptions(const char* where, Body&& body)
    {
        try {
            return body();
        } catch (...) {
            return HandleCurrentException(where);
        }
    }

    int HandleCurrentException(const char* where);
    void RecordError(const std::exception* e, int code);

    int TakeScan(const cv::Mat& image, const ZR::tagChartPaper* chartPaper, bool edit, bool copyImage,
                 bool noPreProcess);
    int PrepareWholeImage(const ZR::tagChartPaper* chartPaper, bool isEdited);
    /// Whether the raw scan's file is written on a thread of its own while the scan is conditioned.
    static bool WritesRawImageAside();
    /// Save the raw scan, then condition it and find the paper; `working` is what the whole image is made of.
    int ConditionAfterWrite(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working);
    /// The same with the file written meanwhile: the same file, pixels and state afterwards, written or not. It takes
    /// a copy of the scan for as long as the write lasts.
    int ConditionBesideWrite(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working);
    int ConditionAndFindPaper(const ZR::tagChartPaper* chartPaper, bool isEdited, cv::Mat& working);

    /// What became of the encoding and writing of the raw scan's file.
    struct RawImageWrite {
        std::optional<std::string> path; ///< Empty when no folder took the file.
        bool encoded = false;
        int error = 0; ///< errno as the write left it
        double seconds = 0;
        std::exception_ptr exception;
    };
    /// Encodes a raw scan as PNG, in `bytes`, into a new temporary file. It touches nothing of an extractor's, so that
    /// it may run on a thread of its own.
    static RawImageWrite EncodeAndWriteRawImage(const cv::Mat& raw, const std::function<std::string(unsigned)>& nameOf,
                                                std::vector<unsigned char>& bytes);
    /// Logs the outcome of a write and keeps the file's path; false when no file was written.
    bool KeepRawImageFile(const RawImageWrite& write, const std::string& firstName);
    bool WriteRawImageFile();
    void RemoveRawImageFile();

    class LapTimes;
    int SegmentAndTurnUpright(bool qrMode, LapTimes& laps);
    int TurnLabelsUpright(bool qrMode, LapTimes& laps);
    void AssumeUntiltedPaper();
    int FindPaperBox(ZR::RectL& box);
    ZR::tagChartPaper PaperInScan() const;
    ZR::PositionT<int> RotationCenterInScan() const;

    /// The whole image's margins round a scan of this size.
    static ZR::PositionT<int> Margins(std::uint32_t cols, std::uint32_t rows);
    static constexpr double kMarginRatio = 0.2;

    int BuildQRCandidates(const QRCodeDetector::ParameterSet* parameterSet);
    int SearchQRCandidates(QRCodeDetector::Parameters* found);
    const cv::Mat& QRUprightImage();

    int DetectPatches(const MeasurementSequencerOptions* options);
    int ExtractCharts();
    std::vector<ZR::PatchList> SelectPatchLists();
    void KeepOnPaper(ZR::PatchList& list);
    int PlaceGivenLists(bool inPaperCoordinates);
    int AppendChartImage(const ZR::PatchList& list);

    ZR::LogHolder logHolder_; ///< First, since the other members write to the log as they are destroyed.

public:
    // The results, which the sequencer, the strip measurement and the core work on.
    std::vector<ZR::PatchList> cisPatchLists_; ///< In scan coordinates. Add or remove only by ReplacePatchLists().
    ChartImageBase cisWholeImage_;
    ChartImageList wholeChartList_;                                 ///< In the whole image, whose pixels they share.
    ZR::tagChartPaper chartPaper_{{}, {}, ZR::kUnsetPosition<int>}; ///< Its centre is in the whole image.

    // Matrices of doubles, empty until they are computed. They are replaced, never written to, so copies may share.
    cv::Mat wholeToCisMatrix_; ///< 2 x 3
    cv::Mat cisToWholeMatrix_; ///< 2 x 3
    cv::Mat paperToCisMatrix_; ///< 2 x 3
    cv::Mat cisToPaperMatrix_; ///< 3 x 3

    LocalImageProcessing localImageProcessing_{*this};
    MeasurementSequencer sequencer_{this};
    MeasurementSequencerOptions sequencerOptions_;

    std::string lastErrorType_;
    std::string lastErrorMessage_;
    int lastErrorCode_ = 0; ///< OpenCV's; 0 for other exceptions.

private:
    mutable cv::Mat rawImage_; ///< Empty while it is in its file only.
    std::uint32_t rawCols_ = 0;
    std::uint32_t rawRows_ = 0;
    std::string rawImageFile_;
    cv::Mat wholeImage_; ///< The conditioned scan, neither padded nor turned.
    AreaLabeling labelingImage_;

    std::uint32_t processingMode_;
    bool bUseNoiseFilter_;
    std::uint8_t instanceId_;
    bool chartPaperGiven_ = false;
    bool preProcessDone_ = false;
    int cachedPreProcessResult_ = FAILURE;

    std::vector<ZR::RectL> qrCandidateAreas_; ///< In the upright whole image; the last is being searched.
    bool qrCandidatesBuilt_ = false;
    QRCodeDetector::ParameterIterator qrParameterIterator_;
    cv::Mat qrUprightImage_; ///< Held only while the search goes on.
    cv::Mat qrModuleImage_;
    int lastQRResult_ = FAILURE;

    ResolutionMode resolutionMode_ = ResolutionMode::Normal;
    std::int8_t minConfidence_ = 0;
    bool printTakenForBar_ = false; ///< print cut out with a bar that had too few markers beside it
    std::uint32_t maxAreas_ = 0;
    std::int16_t imageType_ = -1;
    const ChartParamter* chartParameter_ = nullptr; ///< Not owned.
};

/// The extractor made last; null once any has been destroyed. Nothing is reached through it.
extern PatchPosExtractor* gPatchPosExtractor;

/// A new extractor without the noise filter, to be destroyed by DeletePatchPosExtractor().
PatchPosExtractor* CreatePatchPosExtractor(std::uint32_t mode);

/// Destroys the extractor, if any, and clears the pointer.
void DeletePatchPosExtractor(PatchPosExtractor*& extractor);

/// Makes `image` a colour copy of the raw scan, faded by `ratio`, with the charts, the paper and the patches on it.
void CreateOverlayImage(cv::Mat& image, const PatchPosExtractor& extractor, float ratio);

/// Saves that overlay as a numbered debug image while the algorithm log is open.
void DBG_EXPORT_RESULT(const PatchPosExtractor* extractor, const char* name, float ratio);

/// Outlines the paper, and in `colour` its frame and the frame's measurable part, on an image of the scan or, with
/// `inWholeImage`, of the whole image.
void DrawPaperRect(cv::Mat& image, bool inWholeImage, const PatchPosExtractor& extractor, cv::Scalar colour,
                   int thickness);
