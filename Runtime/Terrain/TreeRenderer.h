#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Meshes/AABB.h"

class Camera;
class Mesh;
class TerrainData;

// The trees of one terrain for one camera. For now only mesh trees: each
// instance within the tree distance is drawn with its prototype's mesh and
// materials, turned and scaled as the instance says.
class TreeRenderer
{
public:
    TreeRenderer(PPtr<TerrainData> data, const Vector3f& position);
    void Render(Camera* camera, int layer, float treeDistance);
    // The instances or prototypes changed: read them again.
    void Invalidate();
    int GetDrawnCount() const { return m_Drawn; }

private:
    struct Prototype
    {
        PPtr<Mesh> mesh;
        std::vector<int32_t> materials;
        AABB bounds;
        bool valid = false;
    };
    void BuildPrototypes();

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_Position;
    std::vector<Prototype> m_Prototypes;
    bool m_Dirty = true;
    int m_Drawn = 0;
};
