#pragma once

#include "app/CWorkerThread.h"

#include <opencv2/core/mat.hpp>

#include <string>

namespace kq5 {

/// What the two workers share that begin by having the whole sheet scanned.
class CScanThread : public CWorkerThread {
protected:
    using CWorkerThread::CWorkerThread;

    struct Scan {
        cv::Mat image;
        unsigned firstLine = 0; ///< The instrument's number for the image's first row.
    };

    static constexpr unsigned kQrModuleScale = 1;

    /// Has the instrument scan the sheet, and waits for all lines. When the framework thread reports trouble other than
    /// a cancel, the result may be 0 without an image.
    int captureScan(Scan& scan);
    /// The path for the module image of a QR symbol, in the first temporary folder that takes a new file.
    std::string createQrFile();
    /// The status in which a result other than 0 ends the run; a sheet that is too long is recorded as such.
    ePreMeasureStatus statusOfFailure(int result);

private:
    int awaitEndOfCapture();
    int collectLines(Scan& scan, int firstLine, int endLine);
};

} // namespace kq5
