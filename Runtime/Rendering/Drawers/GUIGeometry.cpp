/*
 * Provides what the screen-space quads share: a vertex declaration cached per device, the rounding
 * of coordinates to whole pixels, the conversion of colours to bytes and the indices of the
 * nine-slice grid.
 */
#include "Runtime/Rendering/Drawers/GUIGeometry.h"

#include <cmath>

#include "Runtime/Device/GfxDevice/GfxDevice.h"

namespace
{
ChannelInfo GUIGeometryChannel(uint8_t offset, uint8_t format, uint8_t dimension)
{
    ChannelInfo info;
    info.stream = 0;
    info.offset = offset;
    info.format = format;
    info.dimension = dimension;
    return info;
}
} // namespace

VertexDeclaration* DefaultVertexFormat::Get()
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    // Declarations belong to the device that made them; the serial tells a
    // new device from an old one that sat at the same address.
    if (m_Cached != nullptr && m_CachedDeviceSerial == device.GetDeviceSerial())
        return m_Cached;
    VertexChannelLayout layout;
    uint8_t offset = 0;
    // Offsets advance only for channels in the mask, so the vertex is packed in the order of the
    // calls below. For the GUI mask that gives position at 0, colour at 12 and the texture
    // coordinate at 16, 24 bytes in all, which must stay equal to GUIVertex.
    const auto add = [&](int channel, uint8_t format, uint8_t dimension, uint8_t bytes) {
        if ((m_ChannelMask & (1u << channel)) == 0)
            return;
        layout.channels[channel] = GUIGeometryChannel(offset, format, dimension);
        offset = uint8_t(offset + bytes);
    };
    add(kShaderChannelVertex, kChannelFormatFloat, 3, 12);
    add(kShaderChannelNormal, kChannelFormatFloat, 3, 12);
    add(kShaderChannelColor, kChannelFormatColor, 4, 4);
    add(kShaderChannelTexCoord0, kChannelFormatFloat, 2, 8);
    add(kShaderChannelTexCoord1, kChannelFormatFloat, 2, 8);
    add(kShaderChannelTexCoord2, kChannelFormatFloat, 2, 8);
    add(kShaderChannelTexCoord3, kChannelFormatFloat, 2, 8);
    add(kShaderChannelTangent, kChannelFormatFloat, 4, 16);
    m_Cached = device.GetVertexDeclaration(layout);
    m_CachedDeviceSerial = device.GetDeviceSerial();
    return m_Cached;
}

DefaultVertexFormat& GetGUIVertexFormat()
{
    static DefaultVertexFormat s_GUIVertexFormat(kGUIVertexChannelMask);
    return s_GUIVertexFormat;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -1.5 gives -1.
int RoundGUICoordinate(float v)
{
    // Truncating v + 0.5 less 0.99999994 when negative misrounds -1.5 in floats.
    return int(std::floor(v + 0.5f));
}

ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color)
{
    return ColorRGBA32::FromColorRGBAf(color);
}

// A cell with first vertex i is the triangles i, i+4, i+1 and i+1, i+4, i+5; nine cells of six
// indices make 54.
const uint16_t kNineSliceIndices[54] = {0, 4, 1, 1, 4, 5,  1, 5,  2,  2,  5,  6,  2,  6,  3,  3,  6,  7,
                                        4, 8, 5, 5, 8, 9,  5, 9,  6,  6,  9,  10, 6,  10, 7,  7,  10, 11,
                                        8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15};
