/*
 * Turns a caught exception into a text report and a result code. Both ExceptionHandler overloads
 * build the report with ExceptionReport, then pass it to Publish, which writes it out and hands
 * the code back for the caller to return.
 */
#include "foundation/AlgorithmLog.h"

#include <iostream>
#include <new>
#include <sstream>
#include <typeinfo>

namespace {

int Publish(const std::string& report, const char* where, int result)
{
    // The report goes to stderr as well, whatever the state of the log.
    std::cerr << report;
    ZR::WriteToLog([&](std::ostream& log) {
        log << report;
        Log_printf("%s(%s) -> %s\n\n", "ExceptionHandler", ZR::Printable(where), ZR::ResultName(result));
        Log_flush(true);
    });
    return result;
}

int ResultOf(const cv::Exception& e)
{
    switch (e.code) {
    case cv::Error::StsBadArg:
        return INVALID_PARAMETER;
    case cv::Error::StsNoMem:
        return OUT_OF_MEMORY;
    default:
        return EXCEPTION;
    }
}

} // namespace

std::string ZR::ExceptionReport(const std::exception* e, const char* where)
{
    std::ostringstream report;
    report << "\n########## Exception!! ##########\n";
    report << "In:" << Printable(where) << '\n';
    // A null e stands for something thrown that is not a std::exception. Otherwise typeid gives
    // the dynamic type, not the base.
    if (e)
        report << "Type: \"" << typeid(*e).name() << "\"\n"
               << "What: " << e->what() << '\n';
    else
        report << "Type: "
               << "other" << '\n';
    return report.str();
}

std::string ZR::ExceptionReport(const cv::Exception& e, const char* where)
{
    std::ostringstream report;
    report << "\n########## OpenCV Exception!! ##########\n";
    report << "In: " << Printable(where) << '\n';
    report << "Type: \"" << typeid(e).name() << "\"\n";
    report << "Code: " << e.code << '\n';
    report << "What: " << e.what() << '\n';
    return report.str();
}

int ExceptionHandler(const std::exception* e, const char* where)
{
    // This matches the exact type only, so a class derived from std::bad_alloc gives EXCEPTION.
    const bool outOfMemory = e && typeid(*e) == typeid(std::bad_alloc);
    return Publish(ZR::ExceptionReport(e, where), where, outOfMemory ? OUT_OF_MEMORY : EXCEPTION);
}

// OpenCV error codes are translated only in this overload, so cv::Exception must be caught ahead
// of std::exception, its base.
int ExceptionHandler(const cv::Exception& e, const char* where)
{
    return Publish(ZR::ExceptionReport(e, where), where, ResultOf(e));
}
