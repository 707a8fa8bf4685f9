#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

class Mesh;
class PropertyBlock;
class TerrainTreeDatabase;
struct TreeInstance;

// The camera-facing quads of distant mesh trees, four vertices a tree, and
// the camera values their shader reads.

// Where the camera stands around a leaf's box on x/z: 0..8, 4 above it.
int TreeBillboardViewBucket(const Vector3f& minimum, const Vector3f& maximum, float cameraX, float cameraZ);
// The direction in which the quads of a bucket sort back to front.
const Vector3f& TreeBillboardSortDirection(int bucket);

// What a billboard mesh is built from.
struct TreeBillboardSource
{
    const TerrainTreeDatabase* database = nullptr;
    Vector3f terrainSize;
    Vector3f terrainPosition;
    // The atlas rectangle (x, y, width, height) of each prototype.
    const std::vector<Vector4f>* areas = nullptr;
    bool linear = false;
};

// The colour baked into a tree's quad: its colour times its lightmap colour,
// in linear space when the project is.
ColorRGBA32 TreeBillboardColor(const TreeInstance& tree, bool linear);
float GammaToLinearTreeChannel(float c);

// Four vertices a tree (position, colour, two texture coordinates) and the
// bounds; the indices in stored order when asked.
void FillTreeBillboardMesh(Mesh& mesh, const std::vector<int32_t>& instances, const TreeBillboardSource& source, bool withIndices);
// The quads' indices sorted back to front for the bucket (stored order for 4).
void SortTreeBillboardIndices(Mesh& mesh, const std::vector<int32_t>& instances, const TreeInstance* trees, int bucket);

struct TreeBillboardCamera
{
    Vector3f right, up, front;
    // Pitch in degrees, wrapped to (-270, 90].
    float pitch = 0.0f;
};
float TreeBillboardUpFactor(float pitchDegrees);
float TreeBillboardPositionFactor(float pitchDegrees);
void SetTreeBillboardCameraProperties(PropertyBlock& block, const TreeBillboardCamera& camera, const Vector3f& cameraPosition, float treeDistanceSqr);
