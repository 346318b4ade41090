// Updating the instrument's firmware. It answers no keep-alive meanwhile, so polling is switched off, and stays off
// until the host switches it on or connects again.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "command/SystemCommands.h"
#include "core/CommandChannel.h"
#include "core/ProgramImage.h"

#include <algorithm>

namespace kq5 {
namespace {

constexpr std::size_t kBlockSize = sizeof(CBaseCommand_0x0014::CommandData::data);

int SendBlock(const CommandChannel& channel, const ProgramImage::Block& block)
{
    CBaseCommand_0x0014::CommandData request{block.kind, {}};
    std::ranges::copy(block.bytes, request.data);
    return channel.Exchange(CBaseCommand_0x0014(request));
}

} // namespace

int CVelmarchCore::ControlUpdateProgram(unsigned mode, unsigned value)
{
    if (!m_pCommunication)
        return err::kUpdateProgramNoLink;
    SetLifePolling(0);
    return channel().Exchange(CBaseCommand_0x0013({mode, value}));
}

int CVelmarchCore::NoticeProgramCode(const unsigned char* code, unsigned size)
{
    if (!m_pCommunication)
        return err::kProgramCodeNoLink;
    SetLifePolling(0);
    const ProgramImage image(code, size, kBlockSize);
    for (unsigned index = 0; index < image.BlockCount(); ++index) {
        SDKLOG_printf("Update: %d / %d\n", static_cast<int>(index + 1), static_cast<int>(image.BlockCount()));
        if (const int failure = SendBlock(channel(), image.GetBlock(index)))
            return failure;
    }
    return 0;
}

int CVelmarchCore::NoticeProgramCodeInit(const unsigned char* code, unsigned size)
{
    if (!m_pCommunication)
        return err::kProgramCodeNoLink;
    m_programTransfer = {.blockCount = ProgramImage(code, size, kBlockSize).BlockCount(), .nextBlock = 0};
    SetLifePolling(0);
    return 0;
}

int CVelmarchCore::NoticeProgramCodeExec(const unsigned char* code, unsigned size)
{
    if (!m_pCommunication)
        return err::kProgramCodeNoLink;
    const ProgramImage image(code, size, kBlockSize);
    auto& [blockCount, nextBlock] = m_programTransfer;
    if (!code || image.BlockCount() != blockCount || nextBlock >= blockCount)
        return err::kProgramCodeArgument;
    if (const int failure = SendBlock(channel(), image.GetBlock(nextBlock)))
        return failure;
    return ++nextBlock < blockCount ? 1 : 0;
}

} // namespace kq5
