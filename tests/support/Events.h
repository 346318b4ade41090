#pragma once

#include "base/FixedText.h"
#include "base/Timing.h"
#include "support/Eventually.h"

#include <kq5/Records.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace test {

/// Short periods, with time-outs that a busy machine still does not reach.
inline kq5::Timing QuickTiming()
{
    using namespace std::chrono_literals;
    return {.replyStep = 1ms,
            .replyTimeout = 5s,
            .replyGrace = 100ms,
            .receivePause = 1ms,
            .keepAlivePeriod = 20ms,
            .statusStep = 2ms,
            .second = 100ms};
}

/// The record for a terminal's path or a network address.
inline tKQ5_DeviceData DeviceAt(std::string_view address)
{
    tKQ5_DeviceData device{};
    device.linkType = address.starts_with('/') ? LINK_USB : LINK_NETWORK;
    kq5::SetFieldText(device.address, address);
    return device;
}

/// Collects what the SDK tells Events::Handler. Only one may exist at a time, and it must outlive the connection.
class Events {
public:
    struct Event {
        unsigned status;
        unsigned jobID;
        unsigned page;
        unsigned measured;
    };

    Events() { current_ = this; }
    ~Events() { current_ = nullptr; }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    static void Handler(KQ5_eSDKStatus status, unsigned jobID, unsigned page, unsigned measured)
    {
        Events& self = *current_;
        if (self.react)
            self.react(status);
        const std::scoped_lock lock(self.mutex_);
        self.events_.push_back({status, jobID, page, measured});
    }

    std::vector<Event> All() const
    {
        const std::scoped_lock lock(mutex_);
        return events_;
    }

    std::vector<unsigned> Statuses() const
    {
        std::vector<unsigned> statuses;
        for (const Event& event : All())
            statuses.push_back(event.status);
        return statuses;
    }

    /// Waits for an event that comes after the one last awaited.
    [[nodiscard]] bool Await(unsigned status)
    {
        return Eventually([&] {
            const auto statuses = Statuses();
            const auto found = std::find(statuses.begin() + awaited_, statuses.end(), status);
            if (found != statuses.end())
                awaited_ = found - statuses.begin() + 1;
            return found != statuses.end();
        });
    }

    /// Runs inside the handler, before the event is recorded. Set it before connecting.
    std::function<void(KQ5_eSDKStatus)> react;

private:
    static inline Events* current_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::ptrdiff_t awaited_ = 0;
};

} // namespace test
