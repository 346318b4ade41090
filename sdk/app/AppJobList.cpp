#include "app/CVelmarchApp.h"

#include "base/ErrorCodes.h"
#include "base/FixedText.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace kq5 {
namespace {

constexpr unsigned kPanelBytes = sizeof(PanelPixels);
constexpr std::uint32_t kLastJobState = 2;

bool IsAllZeroForm(const tKQ5_DisplayImage& image)
{
    return image.width == 0 && image.height == 0 && image.depth == 0;
}

bool IsAcceptedForm(const tKQ5_DisplayImage& image)
{
    if (image.width != KQ5_PANEL_WIDTH || image.height != KQ5_PANEL_HEIGHT)
        return IsAllZeroForm(image);
    return image.depth == 0 || ((image.depth == 16 || image.depth == 24) && image.data);
}

void CopyTexts(tKQ5_DisplayImage& destination, const tKQ5_DisplayImage& source)
{
    SetFieldText(destination.msg1, FieldText(source.msg1));
    SetFieldText(destination.msg2, FieldText(source.msg2));
}

int ReplaceImage(PanelImage& image, const tKQ5_DisplayImage* source, const PanelPixels& builtIn)
{
    if (source)
        return CVelmarchApp::copyImage(image.Record(), source, builtIn.data());
    image = PanelImage(builtIn, "DEFAULT");
    return 0;
}

/// A sheet without a picture keeps only its texts: which picture goes with them is decided when it is fed.
PanelImage CopySheetImage(const tKQ5_DisplayImage& source)
{
    if (source.depth == 0) {
        PanelImage texts;
        CopyTexts(*texts.Record(), source);
        return texts;
    }
    PanelImage image(g_ImageInsert());
    CVelmarchApp::copyImage(image.Record(), &source, g_ImageInsert().data());
    return image;
}

} // namespace

int CVelmarchApp::copyImage(tKQ5_DisplayImage* destination, const tKQ5_DisplayImage* source,
                            const unsigned short* defaultPixels)
{
    if (!IsAcceptedForm(*source))
        return err::kBadDisplayImage;
    CopyTexts(*destination, *source);
    if (IsAllZeroForm(*source)) {
        std::memcpy(destination->data, defaultPixels, kPanelBytes);
        return 0;
    }

    destination->width = source->width;
    destination->height = source->height;
    if (source->depth == 0)
        return 0;
    destination->depth = 16;
    if (source->depth == 16)
        std::memcpy(destination->data, source->data, kPanelBytes);
    else
        convert24to16(destination->data, source->data, kPanelBytes);
    return 0;
}

void CVelmarchApp::convert24to16(unsigned char* destination, const unsigned char* source, const unsigned& size)
{
    for (unsigned pixels = size / 2; pixels > 0; --pixels, source += 3, destination += 2) {
        const unsigned packed = source[0] >> 3 | (source[1] >> 2) << 5 | (source[2] >> 3) << 11;
        destination[0] = static_cast<unsigned char>(packed);
        destination[1] = static_cast<unsigned char>(packed >> 8);
    }
}

int CVelmarchApp::RegisterDisplayImage(const tKQ5_DisplayImage* insertPaper, const tKQ5_DisplayImage* insertOK,
                                       const tKQ5_DisplayImage* measuring)
{
    if (IsConnected())
        return err::kDisplayImageWhileConnected;
    if (const int result = ReplaceImage(m_insertPaperImage, insertPaper, g_ImageInsert()))
        return result;
    if (const int result = ReplaceImage(m_measuringImage, measuring, g_ImageMeasuring()))
        return result;
    return ReplaceImage(m_insertOKImage, insertOK, g_ImageInsertOK());
}

int CVelmarchApp::RegisterJob(unsigned* jobID, const char* name, const unsigned& sheetCount,
                              const tKQ5_DisplayImage* images)
{
    if (const int refusal = gate(!isJobRunning(), err::kRegisterJobNotConnected, err::kRegisterJobWrongStatus))
        return refusal;
    const std::span sources(images, images ? sheetCount : 0);
    if (!std::ranges::all_of(sources, IsAcceptedForm))
        return err::kBadSheetImage;
    // Copied first, so that a lack of memory leaves no job on the instrument.
    std::vector<PanelImage> sheets(sources.size());
    std::ranges::transform(sources, sheets.begin(), CopySheetImage);

    tZEZ_JobData job{.jobID = 0, .name = {}, .sheetCount = sheetCount};
    SetFieldText(job.name, name);
    // The instrument may start the job before it answers; its first feed then waits here for the images.
    const std::scoped_lock lock(m_jobMutex);
    if (const int result = m_pCore->SetJobList(&job))
        return result;
    *jobID = job.jobID;
    // The instrument may hand out again the identifier of a job that it has dropped by itself.
    m_jobs.remove_if([&](const JobImage& old) { return old.jobID == job.jobID; });
    if (images)
        m_jobs.push_back({job.jobID, std::move(sheets)});
    return 0;
}

int CVelmarchApp::DeleteJob(const unsigned& jobID)
{
    if (const int refusal = gate(!isJobRunning(), err::kDeleteJobNotConnected, err::kDeleteJobWrongStatus))
        return refusal;
    tZEZ_JobData job{.jobID = jobID, .name = {}, .sheetCount = 0};
    if (const int result = m_pCore->SetJobList(&job))
        return result;
    const std::scoped_lock lock(m_jobMutex);
    m_jobs.remove_if([&](const JobImage& entry) { return entry.jobID == jobID; });
    return 0;
}

int CVelmarchApp::GetJobList(tKQ5_JobList* list)
{
    if (const int refusal = gate(!isJobRunning(), err::kJobListNotConnected, err::kJobListWrongStatus))
        return refusal;
    tZEZ_JobListData device{};
    if (const int result = m_pCore->GetJobList(&device))
        return result;

    int result = 0;
    list->count = std::min(device.count, JOB_MAX);
    for (unsigned i = 0; i < list->count; ++i) {
        tKQ5_JobEntry& entry = list->jobs[i] = device.jobs[i];
        if (entry.state > kLastJobState)
            result = err::kUnknownJobState;
        else
            entry.state = 2 * entry.state + (result == 0 && i + 1 == device.currentJob ? 1 : 0);
    }
    return result;
}

std::optional<PanelImage> CVelmarchApp::ChangeImageInsertPaper(const int& jobID, const int& sheetNo)
{
    SDKLOG_printf("%s jobID=%d, sheetNo=%d start\n", __func__, jobID, sheetNo);
    std::optional<PanelImage> image;
    const std::scoped_lock lock(m_jobMutex);
    const auto job = std::ranges::find(m_jobs, static_cast<unsigned>(jobID), &JobImage::jobID);
    if (job != m_jobs.end() && sheetNo >= 0 && sheetNo < std::ssize(job->sheets))
        image = job->sheets[sheetNo];
    SDKLOG_printf("%s found=%d end\n", __func__, image.has_value());
    return image;
}

void CVelmarchApp::clearMyJob()
{
    const std::scoped_lock lock(m_jobMutex);
    m_jobs.clear();
}

} // namespace kq5
