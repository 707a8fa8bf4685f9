#pragma once

#include <cstdint>

#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"

// A min/max box grown point by point.
struct LineBounds
{
    Vector3f min, max;
    void Encapsulate(const Vector3f& p);
};

// What a ribbon is built from: where it goes, its widths and colours (from
// five keys when given, else from start to end) and the camera-space matrix.
struct LineParameters
{
    GUIVertex* output = nullptr;
    LineBounds* bounds = nullptr;
    const ColorRGBA32* colorKeys = nullptr;
    ColorRGBA32 startColor{0, 0, 0, 0};
    ColorRGBA32 endColor{0, 0, 0, 0};
    Matrix4x4f matrix;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// Two vertices a point, pushed apart sideways in camera space so that the
// triangle strip faces the camera; count must be at least 2.
void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int count);
// position: an unsigned 16.16 index into the five keys.
ColorRGBA32 SampleColorKeys(const ColorRGBA32* keys, uint32_t position);

struct ChannelAssigns;
class PropertyBlock;
// Builds the ribbon in the camera space of the camera rendering now into a
// chunk of the device's dynamic buffer and draws it as a triangle strip,
// with the renderer's own property values when it has any; false when there
// is no camera or no chunk.
bool DrawCameraFacingStrip(LineParameters& parameters, const Vector3f* points, int count, const ChannelAssigns& channels,
                           const PropertyBlock* properties = nullptr);
