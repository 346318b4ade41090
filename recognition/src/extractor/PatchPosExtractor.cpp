/*
 * Manages the life of the single extractor, its resolution mode and its record of the last error.
 * Creation opens the log and deletion closes it, so the two calls belong in pairs. In between,
 * gPatchPosExtractor points to the live instance. The error handlers take their result from the
 * global ExceptionHandler and then keep the exception's type, text and code until ClearError or
 * the next error.
 */
#include "extractor/PatchPosExtractor.h"

#include "foundation/Parameters.h"

#include <typeinfo>
#include <utility>

// Set by the constructor and reset by the destructor; it does not own the extractor.
constinit PatchPosExtractor* gPatchPosExtractor = nullptr;

namespace {

// Eight bits wide: after 255 comes 0, so numbers repeat after 256 instances.
constinit std::uint8_t gNextInstanceId = 1;

} // namespace

PatchPosExtractor* CreatePatchPosExtractor(std::uint32_t mode)
{
    Log_open_(__FILE_NAME__, __LINE__);
    ZR_LOG("%s(mode:0x%X(%u)\n", __func__, mode, mode);
    try {
        return new PatchPosExtractor(mode, false);
    } catch (const std::exception& e) {
        ExceptionHandler(&e, __func__);
        // Nobody will delete an extractor that was not made, so the log is closed here.
        Log_close_(__FILE_NAME__, __LINE__, false);
        return nullptr;
    }
}

void DeletePatchPosExtractor(PatchPosExtractor*& extractor)
{
    ZR_LOG("%s(%p)\n", __func__, static_cast<void*>(extractor));
    if (!extractor)
        return;
    // The caller's pointer is already null when the destructor runs.
    delete std::exchange(extractor, nullptr);
    Log_close_(__FILE_NAME__, __LINE__, false);
}

PatchPosExtractor::PatchPosExtractor(std::uint32_t mode, bool useNoiseFilter)
    : processingMode_(mode), bUseNoiseFilter_(useNoiseFilter), instanceId_(gNextInstanceId++)
{
    ZR_LOG("%s(mode:0x%X useNoiseFilter:%d this:%p)\n", __func__, mode, useNoiseFilter, static_cast<void*>(this));
    ZR_ASSERT_AS(!gPatchPosExtractor, "gPatchPosExtractor == NULL");
    gPatchPosExtractor = this;
    ZR::ResetWorkingMaxima();
}

PatchPosExtractor::~PatchPosExtractor()
{
    ZR_LOG("%s\n", __func__);
    ZR_ASSERT(gPatchPosExtractor == this);
    gPatchPosExtractor = nullptr;
    RemoveRawImageFile();
}

void PatchPosExtractor::SetResolutionMode(ResolutionMode mode)
{
    ZR_LOG("%s(%d)\n", __func__, static_cast<int>(mode));
    if (IsLowResolutionMode(mode)) {
        ZR_LOG("gl_MinSampleInterval[HV]_mm: (H:%G V:%G)\n", gl_MinSampleIntervalH_mm, gl_MinSampleIntervalV_mm);
        ZR_LOG("gl_MinMeasurementDistanceX_px: %G\n", gl_MinMeasurementDistanceX_px);
        resolutionMode_ = mode;
    } else {
        // A mode that is not a low one is stored as Normal.
        resolutionMode_ = ResolutionMode::Normal;
    }
    for (ZR::PatchList& list : cisPatchLists_)
        list.SetResolutionMode(resolutionMode_);
}

const AreaLabeling& PatchPosExtractor::GetAreaLabeling() const
{
    CV_Assert(labelingImage_.LabelingImage().data != nullptr);
    return labelingImage_;
}

void PatchPosExtractor::ClearError()
{
    lastErrorType_.clear();
    lastErrorMessage_.clear();
    lastErrorCode_ = 0;
}

int PatchPosExtractor::ExceptionHandler(const std::exception* e, const char* where)
{
    // The :: reaches the global function; without it the member would call itself.
    const int result = ::ExceptionHandler(e, where);
    RecordError(e, 0);
    return result;
}

int PatchPosExtractor::ExceptionHandler(const cv::Exception& e, const char* where)
{
    const int result = ::ExceptionHandler(e, where);
    RecordError(&e, e.code);
    return result;
}

// Call it only inside a catch block: a bare throw without a current exception ends the program.
// cv::Exception derives from std::exception, so it must be caught first or its code would be lost.
int PatchPosExtractor::HandleCurrentException(const char* where)
{
    try {
        throw;
    } catch (const cv::Exception& e) {
        return ExceptionHandler(e, where);
    } catch (const std::exception& e) {
        return ExceptionHandler(&e, where);
    } catch (...) {
        return ExceptionHandler(nullptr, where);
    }
}

void PatchPosExtractor::RecordError(const std::exception* e, int code)
{
    lastErrorType_ = e ? typeid(*e).name() : "";
    lastErrorMessage_ = e ? e->what() : "";
    lastErrorCode_ = code;
}
