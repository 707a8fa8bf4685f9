#pragma once

#include "Platform/GIKit/GIKit.h"

// A box room for the kit's tests and benchmarks: floor, ceiling, back wall,
// a red left wall and a green right wall, each one chart of a square
// lightmap (32 x 32 unless asked), open at the front.
namespace GIKitTestScene
{
// Albedo colours of the walls, by chart: floor, ceiling, back, left (red), right (green).
extern const float kChartAlbedo[5][3];
// Where each chart lies in the lightmap (u0, v0, u1, v1).
extern const float kChartRects[5][4];
GIKit::PrecomputeScene MakeBoxRoom(int32_t raysPerCluster = 64, int32_t lightmapSize = 32);
// An albedo image (RGBA8, the system's albedo size) painted by chart.
std::vector<uint8_t> PaintAlbedo(const GIKit::PrecomputeScene& scene);
// A point light below the ceiling, at x.
GIKit::InputLight MakeRoomLight(float x, float intensity = 4.0f);
} // namespace GIKitTestScene
