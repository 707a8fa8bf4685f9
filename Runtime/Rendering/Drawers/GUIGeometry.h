#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Color.h"

class GfxDevice;

// The vertex of the screen-space quads: position, byte colour, one texture
// coordinate (24 bytes).
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the GUI vertex is 24 bytes");

// A vertex format by channel mask (bit per shader channel), asked of the
// device once and kept while that device lives.
class DefaultVertexFormat
{
public:
    explicit DefaultVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask) {}
    VertexDeclaration* Get();
    uint32_t GetChannelMask() const { return m_ChannelMask; }

private:
    uint32_t m_ChannelMask;
    VertexDeclaration* m_Cached = nullptr;
    uint32_t m_CachedDeviceSerial = 0;
};

// Position, colour and the first texture coordinate.
constexpr uint32_t kGUIVertexChannelMask = 13;
DefaultVertexFormat& GetGUIVertexFormat();

// floor(v + 0.5), for negative values too.
int RoundGUICoordinate(float v);
// Each component clamped to [0, 1], times 255, plus 0.5, truncated.
ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color);

// Triangles over 16 vertices numbered row by row (4 * row + column).
extern const uint16_t kNineSliceIndices[54];
