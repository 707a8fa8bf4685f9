/*
 * Turns a row of world-space points into a camera-facing triangle strip and draws it.
 * DrawCameraFacingStrip takes a chunk of the dynamic vertex buffer, sets the output and the camera
 * matrix in the parameters, and lets BuildLineStrip fill the chunk. Colours come from
 * SampleColorKeys when keys are given, else from a blend of the two end colours. The chunk must be
 * filled, released and drawn in that order.
 */
#include "Runtime/Rendering/Sprites/LineStrip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"

// Both corners are updated for every point: the box (0,0,0) to (1,1,1) with the point (2,-1,0.5)
// becomes (0,-1,0) to (2,1,1).
void LineBounds::Encapsulate(const Vector3f& p)
{
    min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

ColorRGBA32 SampleColorKeys(const ColorRGBA32* keys, uint32_t position)
{
    // The upper 16 bits pick the key and the next 8 the blend towards its successor: 0x18000 gives
    // k = 1 and f = 128, halfway between keys 1 and 2. As keys[k + 1] is read, k must stay below
    // the last key.
    const uint32_t k = position >> 16, f = (position >> 8) & 255;
    const uint32_t a = keys[k].GetUInt32(), b = keys[k + 1].GetUInt32();
    // Two channels at a time: r and b, then g and a; the arithmetic shift
    // floors a negative difference.
    const auto blend = [f](uint32_t from, uint32_t to, int shift) {
        const int32_t c0 = int32_t((from >> shift) & 0xFF), c1 = int32_t((to >> shift) & 0xFF);
        // The result stays between c0 and c1, so it cannot spill into a neighbouring channel. From
        // 255 to 0 with f = 128, d is -128 and the channel becomes 127.
        const int32_t d = ((c1 - c0) * int32_t(f)) >> 8;
        return uint32_t(c0 + d) << shift;
    };
    const uint32_t rb = blend(a, b, 0) | blend(a, b, 16);
    const uint32_t ga = blend(a, b, 8) | blend(a, b, 24);
    return ColorRGBA32(rb | ga);
}

void BuildLineStrip(LineParameters& parameters, const Vector3f* points, int count)
{
    GUIVertex* out = parameters.output;
    const float startR = parameters.startColor.r / 255.0f, startG = parameters.startColor.g / 255.0f;
    const float startB = parameters.startColor.b / 255.0f, startA = parameters.startColor.a / 255.0f;
    const float endR = parameters.endColor.r / 255.0f, endG = parameters.endColor.g / 255.0f;
    const float endB = parameters.endColor.b / 255.0f, endA = parameters.endColor.a / 255.0f;
    // Each point is transformed once and carried over to the next turn; the first is read before
    // the loop, so the array must not be empty.
    Vector3f next = parameters.matrix.MultiplyPoint3(points[0]);
    Vector3f direction;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = next;
        if (i + 1 < count)
        {
            next = parameters.matrix.MultiplyPoint3(points[i + 1]);
            direction = p - next;
        }
        // The last point keeps the direction of the segment before it.
        float sx = p.y * direction.z - p.z * direction.y;
        // This is the x and y part of the cross product of the view ray and the segment, hence
        // sideways to both. For p = (0,0,-5) and direction (-1,0,0) it gives (0,5), so a
        // horizontal line widens vertically.
        float sy = p.z * direction.x - p.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        // The length is zero when points coincide or the segment runs along the view ray; both
        // vertices then fall on the point, without a division by zero.
        if (length > 0.0f)
        {
            sx /= length;
            sy /= length;
        }
        else
            sx = sy = 0.0f;
        // Progress goes by point index, not by distance: three points give 0, 0.5 and 1 however
        // they are spaced. The divisor is why one point is not enough.
        const float t = float(i) / float(count - 1);
        const float half = ((1.0f - t) * parameters.startWidth + t * parameters.endWidth) * 0.5f;
        const float ox = half * sx, oy = half * sy;
        ColorRGBA32 color;
        // The factor is just under 4 << 16, so t = 1 gives key 3 with fraction 255 and reads no
        // further than the fifth key.
        if (parameters.colorKeys != nullptr)
            color = SampleColorKeys(parameters.colorKeys, uint32_t(t * 262143.0f));
        else
            color = GUIColorToBytes(ColorRGBAf((1.0f - t) * startR + t * endR, (1.0f - t) * startG + t * endG,
                                               (1.0f - t) * startB + t * endB, (1.0f - t) * startA + t * endA));
        out[2 * i] = GUIVertex{p.x - ox, p.y - oy, p.z, color, t, 1.0f};
        out[2 * i + 1] = GUIVertex{p.x + ox, p.y + oy, p.z, color, t, 0.0f};
        // The box grows by the point as passed in, not by its camera-space position.
        if (parameters.bounds != nullptr)
            parameters.bounds->Encapsulate(points[i]);
    }
}

bool DrawCameraFacingStrip(LineParameters& parameters, const Vector3f* points, int count, const ChannelAssigns& channels,
                           const PropertyBlock* properties)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (camera == nullptr || device == nullptr || count < 2)
        return false;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    // Each point needs two vertices, and the strip uses no indices. On failure the parameters are
    // still untouched.
    if (!vbo.GetChunk(sizeof(GUIVertex), uint32_t(2 * count), 0, kPrimitiveTriangleStrip, &vertices, nullptr))
        return false;
    parameters.output = static_cast<GUIVertex*>(vertices);
    parameters.matrix = camera->GetWorldToCameraMatrix();
    BuildLineStrip(parameters, points, count);
    vbo.ReleaseChunk(uint32_t(2 * count), 0);
    // The vertices are in camera space: the world matrix takes them back.
    device->SetWorldMatrix(camera->GetCameraToWorldMatrix());
    if (properties != nullptr)
        device->ApplyPropertyBlock(*properties);
    vbo.DrawChunk(channels, GetGUIVertexFormat().Get());
    return true;
}
