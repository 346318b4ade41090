#pragma once

#include "base/SdkLog.h"

#include <opencv2/core.hpp>

namespace kq5 {

/// What a recognition flow returns when an exception ends it.
struct ExceptionCodes {
    int outOfMemory; ///< Of the standard library or of OpenCV.
    int imageLibrary;
    int other;
};

/// Runs the body of the flow `name` and returns its result; an exception is reported, and gives one of the codes.
template <typename Body>
int GuardFlow(const char* name, const ExceptionCodes& codes, const Body& body)
{
    const auto fail = [&](int code) {
        ReportCurrentException(name);
        return IsCurrentExceptionOutOfMemory() ? codes.outOfMemory : code;
    };
    try {
        return body();
    } catch (const cv::Exception&) {
        return fail(codes.imageLibrary);
    } catch (...) {
        return fail(codes.other);
    }
}

} // namespace kq5
