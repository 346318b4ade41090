#include "sensorunit/CTransferData.h"

#include <algorithm>

namespace kq5 {

void CTransferData::Flash()
{
    m_data.clear();
    m_code = kNoCode;
}

bool CTransferData::SetData(const void* bytes, unsigned size)
{
    if (size > kMaxSize)
        return false;
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    m_data.assign(first, first + size);
    return true;
}

bool CTransferData::GetData(void* bytes, unsigned size) const
{
    if (size > kMaxSize)
        return false;
    std::copy_n(m_data.begin(), std::min(size, GetDataSize()), static_cast<std::uint8_t*>(bytes));
    return true;
}

} // namespace kq5
