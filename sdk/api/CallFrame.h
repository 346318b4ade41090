#pragma once

#include "api/Library.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

namespace kq5 {

/// Runs the body of the exported function `name` and returns its detailed code. No exception reaches the host.
template <typename Body>
int Guarded(const char* name, const Body& body)
{
    try {
        return body();
    } catch (...) {
        ReportCurrentException(name);
        return IsCurrentExceptionOutOfMemory() ? err::kOutOfMemory : err::kUnexpected;
    }
}

/// Guarded, unless the arguments are not valid: then the result is `refusal`, and the body does not run.
template <typename Body>
int Checked(const char* name, bool argumentsValid, int refusal, const Body& body)
{
    return argumentsValid ? Guarded(name, body) : refusal;
}

} // namespace kq5
