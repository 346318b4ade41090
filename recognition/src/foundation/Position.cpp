#include "foundation/Position.h"

#include "foundation/AlgorithmLog.h"

namespace ZR {

template <typename T>
void PositionT<T>::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    if constexpr (std::is_integral_v<T>)
        ZR_LOG("(%d %d)", x, y);
    else
        ZR_LOG("(%G %G)", x, y);
    Log_puts(suffix);
}

template void PositionT<int>::Dump(const char*, const char*) const;
template void PositionT<float>::Dump(const char*, const char*) const;
template void PositionT<double>::Dump(const char*, const char*) const;

} // namespace ZR
