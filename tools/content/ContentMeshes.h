#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// The built-in meshes the content builder makes in code: a mesh described
// without geometry whose name is one of the built-in shapes ("Cube.fbx",
// "Quad.fbx", "New-Plane.fbx", "New-Sphere.fbx", "New-Cylinder.fbx",
// "New-Capsule.fbx") gets that shape: positions, normals, tangents and one
// uv set, with its bounds.

// Builds the shape of the mesh's name into it; false for other names.
bool BuildBuiltinMesh(Mesh& mesh);

// A background layer's skyline: per texel column of pictures of one size
// (RGBA, bottom row first), the share of the height from the bottom that
// reaches one texel above the highest texel with any alpha in that column,
// its neighbours (wrapping round) or any of the pictures. What lies above
// is clear in every picture: an alpha-tested layer draws nothing there.
std::vector<float> SkylineHeights(const std::vector<std::vector<uint8_t>>& pictures, int width, int height);

// The quad of "Quad.fbx" cut down to a skyline repeated `tiles` times
// across (as a material tiling its texture that often sees it): runs of
// columns become quads from the bottom to their highest column. Positions,
// texture coordinates and facing are those of the full quad, so the layer
// shows the same pixels without shading the clear ones above.
void BuildSkylineMesh(Mesh& mesh, const std::vector<float>& heights, int tiles);
