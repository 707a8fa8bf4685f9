/*
 * Builds the fixture the kit's tests share: a box room as precompute input, an albedo image to
 * match it and a point light to put inside. The chart index ties these together: it selects a
 * wall's rectangle in kChartRects, its colour in kChartAlbedo and its material, so the tables and
 * the order of the AddQuad calls have to stay in step. MakeBoxRoom comes first, because
 * PaintAlbedo takes its image size from the scene's first system.
 */
#include "tests/Platform/GIKit/GIKitTestScene.h"

namespace GIKitTestScene
{
const float kChartAlbedo[5][3] = {{0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, {0.85f, 0.1f, 0.1f}, {0.1f, 0.85f, 0.1f}};
// At 32 x 32 the floor covers texels 0..15 both ways and the red wall x 16..23, y 16..31. The cuts
// at 0.5 and 0.75 fall on texel edges only if the lightmap size is a multiple of 4.
const float kChartRects[5][4] = {
    {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.75f, 1.0f}, {0.75f, 0.5f, 1.0f, 1.0f}};

namespace
{
// A quad a, b, c, d (counter-clockwise seen from its lit side) on a chart.
void AddQuad(GIKit::PrecomputeSystem& system, uint32_t chart, const float a[3], const float b[3], const float c[3], const float d[3])
{
    const float* r = kChartRects[chart];
    // The rectangles' edges lie on texel edges, so charts never share texels.
    const float inset = 0.0f;
    // Corners a, b, c, d take (u0, v0), (u1, v0), (u1, v1), (u0, v1). For the floor, a to b runs
    // along z and b to c along x, so u follows z and v follows x.
    const float uv[4][2] = {
        {r[0] + inset, r[1] + inset}, {r[2] - inset, r[1] + inset}, {r[2] - inset, r[3] - inset}, {r[0] + inset, r[3] - inset}};
    const float* corners[4] = {a, b, c, d};
    // Both triangles start at a and share the diagonal a-c, which keeps the quad's winding.
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris)
    {
        GIKit::PrecomputeTriangle tri;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                tri.position[k][j] = corners[t[k]][j];
        for (int k = 0; k < 3; ++k)
        {
            tri.uv[k][0] = uv[t[k]][0];
            tri.uv[k][1] = uv[t[k]][1];
        }
        tri.chart = chart;
        tri.material = chart;
        system.triangles.push_back(tri);
    }
}
} // namespace

GIKit::PrecomputeScene MakeBoxRoom(int32_t raysPerCluster, int32_t lightmapSize)
{
    GIKit::PrecomputeScene scene;
    scene.raysPerCluster = raysPerCluster;
    scene.raysPerProbe = 64;
    GIKit::PrecomputeSystem system;
    system.guid = {0x1111, 0x2222};
    system.outputWidth = system.outputHeight = lightmapSize;
    system.clusterSize = 1.0f;
    // The room spans x -3..3, y 0..4, z -3..3; walls face inwards.
    const float f0[3] = {-3, 0, -3}, f1[3] = {-3, 0, 3}, f2[3] = {3, 0, 3}, f3[3] = {3, 0, -3};
    AddQuad(system, 0, f0, f1, f2, f3);
    const float c0[3] = {-3, 4, -3}, c1[3] = {3, 4, -3}, c2[3] = {3, 4, 3}, c3[3] = {-3, 4, 3};
    AddQuad(system, 1, c0, c1, c2, c3);
    const float b0[3] = {-3, 0, 3}, b1[3] = {-3, 4, 3}, b2[3] = {3, 4, 3}, b3[3] = {3, 0, 3};
    AddQuad(system, 2, b0, b1, b2, b3);
    const float l0[3] = {-3, 0, -3}, l1[3] = {-3, 4, -3}, l2[3] = {-3, 4, 3}, l3[3] = {-3, 0, 3};
    AddQuad(system, 3, l0, l1, l2, l3);
    const float r0[3] = {3, 0, -3}, r1[3] = {3, 0, 3}, r2[3] = {3, 4, 3}, r3[3] = {3, 4, -3};
    AddQuad(system, 4, r0, r1, r2, r3);
    // Pushed in chart order, so the material index AddQuad stores finds its own wall: the red
    // wall, chart 3, gets {0xAA03, 3}.
    for (uint64_t m = 0; m < 5; ++m)
        system.materials.push_back({0xAA00 + m, m});
    scene.systems.push_back(system);
    GIKit::PrecomputeProbeSet probes;
    probes.guid = {0x3333, 0x4444};
    // Two probes packed as x, y, z: the first near the red wall, the second near the green one.
    probes.positions = {-2.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f};
    scene.probeSets.push_back(probes);
    return scene;
}

std::vector<uint8_t> PaintAlbedo(const GIKit::PrecomputeScene& scene)
{
    const GIKit::PrecomputeSystem& system = scene.systems[0];
    std::vector<uint8_t> image(size_t(system.outputWidth) * size_t(system.outputHeight) * 4, 0);
    for (int32_t y = 0; y < system.outputHeight; ++y)
        for (int32_t x = 0; x < system.outputWidth; ++x)
        {
            // Texel centres decide the chart: at width 32, x = 15 gives u = 0.484 and x = 16 gives
            // 0.516, on either side of the cut at 0.5.
            const float u = (float(x) + 0.5f) / float(system.outputWidth), v = (float(y) + 0.5f) / float(system.outputHeight);
            for (int chart = 0; chart < 5; ++chart)
            {
                const float* r = kChartRects[chart];
                if (u < r[0] || u >= r[2] || v < r[1] || v >= r[3])
                    continue;
                uint8_t* texel = &image[(size_t(y) * size_t(system.outputWidth) + size_t(x)) * 4];
                // Adding 0.5 rounds to nearest: 0.85 * 255 = 216.75 becomes 217.
                for (int c = 0; c < 3; ++c)
                    texel[c] = uint8_t(kChartAlbedo[chart][c] * 255.0f + 0.5f);
                texel[3] = 255;
            }
        }
    return image;
}

GIKit::InputLight MakeRoomLight(float x, float intensity)
{
    GIKit::InputLight light;
    light.type = 1;
    light.position[0] = x;
    light.position[1] = 3.5f;
    light.position[2] = 0.0f;
    light.position[3] = 1.0f;
    for (int c = 0; c < 3; ++c)
        light.color[c] = intensity;
    light.color[3] = 1.0f;
    // Longer than the room's diagonal of about 9.4, so the range reaches any wall from any place
    // inside.
    light.range = 12.0f;
    return light;
}
} // namespace GIKitTestScene
