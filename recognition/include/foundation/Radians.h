#pragma once

namespace ZR {

constexpr double Radians(double degrees)
{
    return degrees * 0.017453292519943295;
}

} // namespace ZR
