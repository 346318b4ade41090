#include "foundation/Rectangles.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace ZR {
namespace {

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

ImageRect ImageRect::FromCvRect(const cv::Rect& r)
{
    return RectL::FromCvRect(r).Corners();
}

RectL ImageRect::BoundingBox() const
{
    return {std::min(LT.x, LB.x), std::min(LT.y, RT.y), std::max(RT.x, RB.x), std::max(LB.y, RB.y)};
}

void ImageRect::GetCvRect(cv::Rect& r) const
{
    r = GetCvRect();
}

cv::Rect ImageRect::GetCvRect() const
{
    return BoundingBox().GetCvRect();
}

PositionT<int> ImageRect::RectSize() const
{
    return Truncated({(RB - LB).Length(), (LB - LT).Length()});
}

void ImageRect::CoordTransform(ImageRect& out, const cv::Mat& m) const
{
    out = {Transformed(LT, m), Transformed(RT, m), Transformed(LB, m), Transformed(RB, m)};
}

void ImageRect::Dump(std::ostream& os, const char* prefix, const char* suffix) const
{
    os << OrEmpty(prefix) << "[LT(" << LT.x << ' ' << LT.y << ") RT(" << RT.x << ' ' << RT.y << ") LB(" << LB.x << ' '
       << LB.y << ") RB(" << RB.x << ' ' << RB.y << ")]" << OrEmpty(suffix);
}

void ImageRect::Dump(const char* prefix, const char* suffix) const
{
    WriteToLog([&](std::ostream& log) { Dump(log, prefix, suffix); });
}

bool RectL::Intersection(const RectL& a, const RectL& b)
{
    top = std::max(a.top, b.top);
    bottom = std::min(a.bottom, b.bottom);
    if (top > bottom)
        return false;
    left = std::max(a.left, b.left);
    right = std::min(a.right, b.right);
    return left <= right;
}

bool RectL::Intersect(const RectL& other)
{
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    return left <= right && top <= bottom;
}

void RectL::CoordTransform(ImageRect& out, const cv::Mat& m) const
{
    Corners().CoordTransform(out, m);
}

int RectL::Dump(char* buf, std::size_t size, const char* prefix, const char* suffix) const
{
    return std::snprintf(buf, size, "%s[L:%d T:%d R:%d B:%d W:%d H:%d]%s", OrEmpty(prefix), left, top, right, bottom,
                         Width(), Height(), OrEmpty(suffix));
}

void RectL::Dump(const char* prefix, const char* suffix) const
{
    if (!IsLogOpen())
        return;
    std::array<char, 86> text{};
    Dump(text.data(), text.size(), nullptr, nullptr);
    Log_puts(prefix);
    Log_puts(text.data());
    Log_puts(suffix);
}

} // namespace ZR
