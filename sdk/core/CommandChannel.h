#pragma once

#include "command/CDeviceCommand.h"
#include "link/ICommunication.h"

#include <stop_token>
#include <utility>

namespace kq5 {

/// The core's way to the instrument: its link, if it has one, and the token that ends its waits.
class CommandChannel {
public:
    CommandChannel(ICommunication* link, std::stop_token stop) : m_link(link), m_stop(std::move(stop)) {}

    bool HasLink() const { return m_link != nullptr; }

    /// Sends a command and has it parse the reply.
    int Execute(IBaseCommand& command) const { return m_link->ExecCommand(&command, 0, m_stop); }

    /// Sends a panel image. Gives the link's failure, or else the instrument's verdict.
    int Upload(unsigned request, const tKQ5_DisplayImage& image) const
    {
        return m_link->ExecCommandImage(request, &image, m_stop);
    }

    /// Executes a command and, on success only, fills `reply`. Gives the link's failure, or else the command's result.
    template <typename Command, typename Reply>
    int Exchange(Command&& command, Reply& reply) const
    {
        if (const int failure = Execute(command))
            return failure;
        return command.GetResult(&reply);
    }

    /// The same for a command whose reply is only its result.
    int Exchange(CPlainCommand&& command) const
    {
        CPlainCommand::ResultData reply{};
        return Exchange(command, reply);
    }

private:
    ICommunication* m_link;
    std::stop_token m_stop;
};

} // namespace kq5
