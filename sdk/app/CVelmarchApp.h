#pragma once

#include "app/CStatusSync.h"
#include "app/PanelImage.h"
#include "core/CVelmarchCore.h"

#include <kq5/Sdk.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kq5 {

class CCaptureThread;
class CFrameworkThread;
class CMeasurementThread;
class CPatchRecognitionThread;
class CPreMeasurementThread;

/// The SDK's state: the SDK status, the threads of a job, and what the host has registered. Each request is let
/// through or refused by the link kind and the SDK status, and is documented at its KQ5_ function in <kq5/Sdk.h>.
/// Pointers have been checked by then. A member that returns int gives 0 or a detailed code.
class CVelmarchApp {
public:
    /// The core must outlive the app, which keeps to the core's Timing.
    explicit CVelmarchApp(CVelmarchCore* core);
    ~CVelmarchApp();
    CVelmarchApp(const CVelmarchApp&) = delete;
    CVelmarchApp& operator=(const CVelmarchApp&) = delete;

    CVelmarchCore& GetCore() { return *m_pCore; }
    CStatusSync& GetStatusSync() { return m_statusSync; }
    /// Where a capture or pre-measurement puts the content of the sheet's QR code, before it reports its outcome.
    tKQ5_BarcodeData& GetBarcodeData() { return m_BarcodeData; }

    /// \name Connection and status
    /// \{
    int Connect(const tKQ5_DeviceData* device, const char* applicationID);
    int PriorityConnect(const tKQ5_DeviceData* device, const char* applicationID);
    int Disconnect();
    /// Disconnects whatever the status, and so ends a running job. Does nothing when not connected.
    void Close();
    /// For a process that has begun to exit: the host's handler is called no more, and the threads end. Waits for a
    /// call of the handler that is under way, unless it comes from that call.
    void EndForProcessExit();
    bool IsProcessExiting() const { return m_processExiting; }
    bool IsConnected() const { return m_linkKind != LinkKind::None; }
    /// The one writer of the SDK status. It raises no event.
    int ChangeSDKStatus(const KQ5_eSDKStatus& status);
    /// The host's status record, the mechanism's state and the instrument's error word, as last announced.
    int GetSDKStatus(tKQ5_Status* status, ZEZ_eMechaStatus* mecha, unsigned* deviceError);
    int RegisterDeviceEventHandler(KQ5_DeviceEventHandler handler);
    int GetSystemInfo(tKQ5_SystemInfo* info);
    int SetNetworkSetting(const tKQ5_NetworkData* setting);
    int GetNetworkSetting(tKQ5_NetworkData* setting);
    /// \}

    /// \name The stages of a sheet
    /// \{
    int StartCapture();
    int GetCaptureResult(KQ5_eBarcodeResult* pBarcodeFound, tKQ5_BarcodeData* pBarcodeData, unsigned* imageSize,
                         tKQ5_Image* image);
    int StartPreMeasurement(const unsigned& preMeasureType, const unsigned& rows, const unsigned& cols);
    int StartPatchRecognition(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* coordinate,
                              const tKQ5_PatchColors* colors, const unsigned& rows, const unsigned& cols);
    int StartMeasurement(unsigned measureType, KQ5_eMeasurementMode measurementMode, unsigned measureNotice);
    int StartMeasurement2(KQ5_eMeasurementMode measurementMode, unsigned measureNotice);
    int StopMeasurement(const bool& bContinueFeeding);
    int ExitMeasurement(const unsigned& viewResult, const tKQ5_DisplayImage* pResultImage);
    /// \}

    /// \name Results of a recognition
    /// \{
    int GetPatchRecognitionResult2(unsigned* pReliability, tKQ5_ChartLayout* pChartLayout,
                                   tKQ5_ChartCoordinate* pChartCoordinate);
    int GetPatchRecogResult(unsigned* pBarcodeDetected, tKQ5_BarcodeData* pBarcodeData, tKQ5_ChartLayout* pChartLayout,
                            tKQ5_ChartCoordinate* pChartCoordinate);
    int ClippingChart(const tKQ5_ClipRects* pClipRects);
    int MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, unsigned count,
                      const tKQ5_ChartCoordinate* definition, bool checkDensity);
    int GetChartImage(tKQ5_Image* pImage, tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length);
    int GetMeasurePoint(tKQ5_PatchMeasurePoint* points, const unsigned& count);
    /// \}

    /// \name QR content: each is true when the content breaks a rule
    /// \{
    static bool IsError_QRString(const char* text, unsigned length);
    /// The rules for the maker's own codes, and those for all others.
    static bool IsError_VOQRCode(const tKQ5_BarcodeData* content);
    static bool IsError_QRCode(const tKQ5_BarcodeData* content);
    /// \}

    /// \name Panel images and jobs
    /// \{
    int RegisterDisplayImage(const tKQ5_DisplayImage* insertPaper, const tKQ5_DisplayImage* insertOK,
                             const tKQ5_DisplayImage* measuring);
    int RegisterJob(unsigned* jobID, const char* name, const unsigned& sheetCount, const tKQ5_DisplayImage* images);
    int DeleteJob(const unsigned& jobID);
    int GetJobList(tKQ5_JobList* list);
    /// A copy of the image registered for a sheet of a job, counted from 0. It may hold texts only.
    std::optional<PanelImage> ChangeImageInsertPaper(const int& jobID, const int& sheetNo);

    /// Copies a host's image into one that has room for a whole panel. The all-zero form takes `defaultPixels`; depth 0
    /// changes only the texts.
    static int copyImage(tKQ5_DisplayImage* destination, const tKQ5_DisplayImage* source,
                         const unsigned short* defaultPixels);
    /// Packs pixels of three bytes into two, the first byte lowest, until `size` bytes are written.
    static void convert24to16(unsigned char* destination, const unsigned char* source, const unsigned& size);
    /// \}

    /// \name Options and measured values
    /// \{
    int SetOption(const unsigned& kind, const unsigned& value);
    int GetOption(const unsigned& kind, unsigned* value);
    int RegisterUserIlluminant(const tKQ5_UserIlluminant* illuminant);
    int GetData(tKQ5_PatchPosition* position, float* values, const unsigned& length, const tKQ5_PatchPosition& wanted);
    int CalculateData(float* values, const unsigned& length, const float* input, const unsigned& inputLength);
    /// \}

private:
    friend class CFrameworkThread; // the other half of the status machine

    enum class LinkKind { None, Network, Usb };

    /// The images of a job's sheets.
    struct JobImage {
        unsigned jobID;
        std::vector<PanelImage> sheets;
    };

    int connect(const tKQ5_DeviceData& device, const char* applicationID, unsigned identifierMode);
    int checkFirstMeasurementDate();
    static bool isOver(const tKQ5_Date* first);
    static bool isWritten(const tKQ5_Date* date);
    static void getCurrentDate(tKQ5_Date* date);

    bool isStatus(std::initializer_list<KQ5_eSDKStatus> statuses) const;
    bool isJobRunning() const { return m_SDKStatus > SDK_WAIT_AUTHORITY; }
    /// 0 for a request that may go on, else the one of its two codes that applies.
    int gate(bool statusAccepted, int notConnected, int wrongStatus) const;

    // These need m_workerMutex.
    int gateStart(std::initializer_list<KQ5_eSDKStatus> statuses, int notConnected, int wrongStatus);
    template <typename Worker>
    Worker& worker(std::unique_ptr<Worker>& slot);
    void joinWorkers();
    void clearSheet();
    int runMeasurement(unsigned measureNotice);

    void beginSheet();
    void abandonSheet();
    void startSensorForCapture();
    int chooseNextFeed(unsigned viewResult, const tKQ5_DisplayImage* resultImage);
    bool hasBarcode() const;
    void clearMyJob();

    CVelmarchCore* const m_pCore;
    KQ5_DeviceEventHandler m_eventHandler = nullptr; ///< Like the three images, changes only while not connected.
    PanelImage m_insertPaperImage;
    PanelImage m_insertOKImage;
    PanelImage m_measuringImage;
    std::array<std::atomic<unsigned>, 4> m_options{}; ///< By KQ5_eOption.

    std::atomic<LinkKind> m_linkKind = LinkKind::None;
    std::mutex m_statusMutex;
    std::atomic<KQ5_eSDKStatus> m_SDKStatus = SDK_WAIT_AUTHORITY;
    std::atomic<unsigned> m_page = 0;
    std::atomic<bool> m_stopAPI = false;
    std::atomic<bool> m_bContinueFeeding = false;
    std::atomic<bool> m_nextFeedNeedsOK = true; ///< The feeder waits for the user before it draws the next sheet in.
    std::atomic<bool> m_processExiting = false;
    tKQ5_BarcodeData m_BarcodeData{};

    std::mutex m_jobMutex;
    std::list<JobImage> m_jobs;

    CStatusSync m_statusSync;
    std::unique_ptr<CFrameworkThread> m_pFrameworkThread;

    /// Serialises starting and joining workers, and the clean-up after a sheet. Never held during an event.
    std::mutex m_workerMutex;
    std::unique_ptr<CPreMeasurementThread> m_pPreMeasurementThread;
    std::unique_ptr<CMeasurementThread> m_pMeasurementThread;
    std::unique_ptr<CCaptureThread> m_pCaptureThread;
    std::unique_ptr<CPatchRecognitionThread> m_pPatchRecognitionThread;
};

} // namespace kq5
