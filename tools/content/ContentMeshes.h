#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// The built-in meshes the content builder makes in code: a mesh described
// without geometry whose name is one of the built-in shapes ("Cube.fbx",
// "Quad.fbx", "New-Plane.fbx", "New-Sphere.fbx", "New-Cylinder.fbx",
// "New-Capsule.fbx", and the light volumes "icosahedron.fbx", "icosphere.fbx"
// and "pyramid.fbx", and the demonstration terrain's "broadleaf-tree", a
// trunk and a crown in two sub-meshes) gets that shape: positions, normals, tangents and one
// uv set, with its bounds.

// Builds the shape of the mesh's name into it; false for other names.
bool BuildBuiltinMesh(Mesh& mesh);

// The quad of "Quad.fbx" with each vertex raised by `slant` times its x:
// its sides stay upright while its top and bottom run up `slant` across
// its width. Scaled to a slope's run and depth, it hangs under a sloping
// line and meets the pieces beside it edge to edge. Its u runs from 0 to
// `uSpan` across, so a short piece shows its texture as large as a long
// one does.
void BuildSlantedQuad(Mesh& mesh, float slant, float uSpan = 1.0f);

// The plane of "New-Plane.fbx" (10 x 10 in the xz plane, facing up) in
// `cells` x `cells` cells: the same corners, normals and texture
// coordinates, so a shader that needs no vertices inside it draws it the
// same with far fewer triangles.
void BuildPlane(Mesh& mesh, int cells);

// A background layer's skyline: per texel column of pictures of one size
// (RGBA, bottom row first), the share of the height from the bottom that
// reaches one texel above the highest texel with any alpha in that column,
// its neighbours (wrapping round) or any of the pictures. What lies above
// is clear in every picture: an alpha-tested layer draws nothing there.
std::vector<float> SkylineHeights(const std::vector<std::vector<uint8_t>>& pictures, int width, int height);

// Per texel column, the share of the height from the bottom over which
// every picture is drawn whole by an alpha test at `cutoff` (0-255):
// every texel the filter reaches there, in the column and its neighbours
// (wrapping round) and a row above, has at least that alpha. 0 where the
// bottom row already falls short.
std::vector<float> SkylineBodyHeights(const std::vector<std::vector<uint8_t>>& pictures, int width, int height, int cutoff);

// A skyline layer in two meshes: the opaque body, drawn without the alpha
// test (so hidden pixels are rejected before they are shaded), and the
// cut-out rest above it and along the bottom texel row, which filtering
// blends with the picture's top when it wraps.
enum class SkylinePart
{
    kCutOut,
    kBody,
};
struct SkylineBody
{
    // The share of the height under the body: the bottom texel row.
    float bottom = 0.0f;
    // Per texel column (SkylineBodyHeights); empty: no body.
    std::vector<float> tops;
    // How far below the picture the body goes on (a share of its height),
    // the bottom texel row drawn on down: a layer standing on the ground
    // far behind it then reaches below the ground's edge from any height
    // the camera looks from. The body then draws the bottom row too, and
    // the cut-out part (given the same skirt) leaves it out. 0: none.
    float skirt = 0.0f;
};

// The quad of "Quad.fbx" cut down to a skyline repeated `tiles` times
// across (as a material tiling its texture that often sees it): runs of
// columns become quads from the bottom to their highest column, less the
// body for the cut-out part; the body part is the body alone. The two
// parts share every edge they meet on. Positions, texture coordinates and
// facing are those of the full quad, so the layer shows the same pixels
// without shading the clear ones above.
void BuildSkylineMesh(Mesh& mesh, const std::vector<float>& heights, int tiles, const SkylineBody& body = SkylineBody(),
                      SkylinePart part = SkylinePart::kCutOut);
