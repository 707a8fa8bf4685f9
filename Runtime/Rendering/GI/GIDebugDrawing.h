#pragma once

#include <cstdint>

class Object;
class Texture;
struct AABB;
struct ColorRGBAf;
struct Vector4f;
namespace Tintwork
{
struct ChannelBindings;
}

// Realtime GI's debug drawing: one system texture as an overlay in the lower
// left of the viewport inside a one-pixel border, a renderer's lightmap
// charts over it, and a renderer's bounds in the scene. Each material is made
// on first use from its shader and kept; a missing shader draws nothing.
// Main thread, after a camera has rendered.

// "velko_LightmapST" and "velko_DynamicLightmapST" both.
void SetGIDebugLightmapST(const Vector4f& st);
// The passes; null when their shader is missing. `which` charts: 0 baked,
// 1 realtime, -1 none.
const Tintwork::ChannelBindings* ApplyGIDebugTexturePass(Texture* texture, int32_t type, const Vector4f& st);
const Tintwork::ChannelBindings* ApplyGIDebugColorPass(const ColorRGBAf& color);
const Tintwork::ChannelBindings* ApplyGIDebugChartPass(const ColorRGBAf& color, const Vector4f& st, int which);
// The box's twelve edges, a hundredth wider than the bounds, in the current
// view.
void DrawGIDebugBounds(const AABB& bounds);
// The overlay of the texture (a debug texture of `type`) at `scale` of the
// viewport (0: its own size), with the renderer's charts over it.
void DrawGIDebugView(Texture* texture, int whichCharts, Object* renderer, int32_t type, float scale);
// The overlay's size in pixels for a texture on a viewport.
void ComputeGIDebugViewSize(int textureWidth, int textureHeight, int viewWidth, int viewHeight, float scale, int& width, int& height);
