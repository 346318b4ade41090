/*
 * Builds the four built-in panel pictures from shape predicates and packs a picture with its text
 * into a record for the instrument. Draw samples a predicate once per pixel, and Picture keeps the
 * result in a function-local static, so each shape is drawn once, even when threads race.
 */
#include "app/PanelImage.h"

#include "base/FixedText.h"

#include <cstdlib>
#include <cstring>

namespace kq5 {
namespace {

// Greys look the same whichever end of the pixel the panel takes for red.
constexpr unsigned short kInk = 0x2945;
constexpr unsigned short kBackground = 0xFFFF;

/// Inks the pixels for which `isInk(x, y)` holds, both counted from the panel's centre, y downwards.
PanelPixels Draw(bool (*isInk)(int, int))
{
    constexpr int kWidth = KQ5_PANEL_WIDTH;
    constexpr int kHeight = KQ5_PANEL_HEIGHT;
    PanelPixels pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = isInk(x - kWidth / 2, y - kHeight / 2) ? kInk : kBackground;
    return pixels;
}

bool Arrow(int x, int y)
{
    return y < 0 ? y >= -100 && std::abs(x) <= y + 100 : y <= 100 && std::abs(x) <= 35;
}

bool Ring(int x, int y)
{
    return x * x + y * y >= 70 * 70 && x * x + y * y <= 100 * 100;
}

bool PatchGrid(int x, int y)
{
    // The first test also keeps v + 100 positive, so the remainder never goes negative. The sums 1
    // to 199 give patches at 1-59, 70-129 and 140-199, with gaps of 10.
    const auto onPatch = [](int v) { return std::abs(v) < 100 && (v + 100) % 70 < 60; };
    return onPatch(x) && onPatch(y);
}

bool Tick(int x, int y)
{
    return std::abs(x) <= 100 && std::abs(y - (60 - std::abs(x + 30))) <= 20;
}

template <bool (*kShape)(int, int)>
const PanelPixels& Picture()
{
    static const PanelPixels picture = Draw(kShape);
    return picture;
}

} // namespace

const PanelPixels& g_ImageInsert()
{
    return Picture<Arrow>();
}

const PanelPixels& g_ImageInsertOK()
{
    return Picture<Ring>();
}

const PanelPixels& g_ImageMeasuring()
{
    return Picture<PatchGrid>();
}

const PanelPixels& g_ImageResult()
{
    return Picture<Tick>();
}

PanelImage::PanelImage(const PanelPixels& picture, std::string_view text) : m_pixels(sizeof picture)
{
    SetFieldText(m_record.msg1, text);
    m_record.depth = 16;
    std::memcpy(m_pixels.data(), picture.data(), sizeof picture);
}

tKQ5_DisplayImage* PanelImage::Record()
{
    // Set at each call, since the pixel buffer's address can differ after the object was copied or
    // assigned.
    m_record.data = m_pixels.data();
    return &m_record;
}

} // namespace kq5
