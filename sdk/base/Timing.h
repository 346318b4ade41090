#pragma once

#include <chrono>
#include <stop_token>

namespace kq5 {

/// Every period and time-out of the SDK. The defaults are the real values; tests pass shorter ones.
struct Timing {
    using Duration = std::chrono::milliseconds;

    Duration replyStep{100};          ///< Between two looks for a command's reply.
    Duration replyTimeout{30'000};    ///< Until a command counts as unanswered.
    Duration replyGrace{1'000};       ///< The same, once the caller has been told to stop.
    Duration receivePause{10};        ///< After a receive that brought nothing.
    Duration transferTimeout{5'000};  ///< Until a write, or a message that has begun, counts as stalled.
    Duration keepAlivePeriod{2'000};  ///< From one keep-alive command to the next.
    Duration searchTimeout{5'000};    ///< Of silence that ends one pass of the network search.
    Duration searchLimit{15'000};     ///< The longest pass of the network search.
    Duration statusStep{100};         ///< Between two looks at a status, in the framework thread and elsewhere.
    Duration mechanismStep{10};       ///< Between two looks of a worker at a movement or a calibration.
    Duration workerStep{1};           ///< Between two looks of a worker for new lines or data.
    Duration scanLineTimeout{30'000}; ///< Without a new scan line, until a capture is given up.
    Duration lateDataWait{1'000};     ///< For data that follow the head's stop, until a measurement counts as short.
    Duration second{1'000};           ///< The unit of the time limits that callers give in seconds.
};

/// Sleeps for `duration`, or until a stop is requested. Returns false when one was.
bool SleepFor(std::chrono::steady_clock::duration duration, const std::stop_token& stop);

} // namespace kq5
