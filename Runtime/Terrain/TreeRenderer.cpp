/*
 * Submits the mesh trees of one terrain to a camera as intermediate renderers. Invalidate marks
 * the prototype cache stale, the next Render rebuilds it from the terrain data, and each instance
 * then finds its mesh and materials there by index. Positions, turns and scales are not cached but
 * read from the instances on each call.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshIntermediateRenderer.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Terrain/TerrainData.h"

TreeRenderer::TreeRenderer(PPtr<TerrainData> data, const Vector3f& position) : m_TerrainData(data), m_Position(position) {}

void TreeRenderer::Invalidate()
{
    m_Dirty = true;
}

void TreeRenderer::BuildPrototypes()
{
    // Cleared before the data is checked, so null data gives an empty cache that stays empty until
    // Invalidate.
    m_Dirty = false;
    m_Prototypes.clear();
    const TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    for (const TreePrototype& source : data->m_TreeDatabase.m_TreePrototypes)
    {
        Prototype prototype;
        if (GameObject* prefab = source.prefab)
        {
            const MeshFilter* filter = prefab->QueryComponent<MeshFilter>();
            const MeshRenderer* renderer = prefab->QueryComponent<MeshRenderer>();
            Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
            if (mesh != nullptr && renderer != nullptr && renderer->GetMaterialCount() > 0)
            {
                prototype.mesh = mesh;
                for (int i = 0; i < renderer->GetMaterialCount(); ++i)
                    prototype.materials.push_back(renderer->GetMaterialInstanceID(i));
                prototype.bounds = mesh->GetBounds();
                prototype.valid = true;
            }
        }
        // Prototypes without a usable mesh are stored too, with valid left false, so cache
        // positions keep matching tree.index.
        m_Prototypes.push_back(prototype);
    }
}

void TreeRenderer::Render(Camera* camera, int layer, float treeDistance)
{
    m_Drawn = 0;
    if (m_Dirty)
        BuildPrototypes();
    TerrainData* data = m_TerrainData;
    if (data == nullptr || camera == nullptr)
        return;
    const Vector3f size = data->m_Heightmap.GetSize();
    const Transform* eye = camera->QueryComponent<Transform>();
    const Vector3f from = eye != nullptr ? eye->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const float limit = treeDistance * treeDistance;
    for (TreeInstance& tree : data->m_TreeDatabase.m_TreeInstances)
    {
        if (tree.index < 0 || size_t(tree.index) >= m_Prototypes.size())
            continue;
        const Prototype& prototype = m_Prototypes[size_t(tree.index)];
        Mesh* mesh = prototype.mesh;
        if (!prototype.valid || mesh == nullptr || tree.widthScale == 0.0f || tree.heightScale == 0.0f)
            continue;
        // Instance positions are fractions of the terrain size: x 0.5 on a terrain 1000 wide
        // placed at 100 gives 600.
        const Vector3f p(tree.position.x * size.x + m_Position.x, tree.position.y * size.y + m_Position.y,
                         tree.position.z * size.z + m_Position.z);
        const float dx = p.x - from.x, dz = p.z - from.z;
        // Squared distance on the ground plane, so height does not count. Offsets of 30 and 40
        // give 2500, which just passes a tree distance of 50. It is written into the shared
        // terrain data, even for trees then skipped.
        tree.temporaryDistance = dx * dx + dz * dz;
        if (tree.temporaryDistance > limit)
            continue;
        const float c = std::cos(tree.rotation), s = std::sin(tree.rotation);
        Matrix4x4f matrix;
        matrix.SetIdentity();
        // Scales, then turns about the vertical axis by an angle in radians. A quarter turn with
        // width 2 sends local x to (0, 0, -2).
        matrix.Get(0, 0) = c * tree.widthScale;
        matrix.Get(0, 2) = s * tree.widthScale;
        matrix.Get(1, 1) = tree.heightScale;
        matrix.Get(2, 0) = -s * tree.widthScale;
        matrix.Get(2, 2) = c * tree.widthScale;
        matrix.Get(0, 3) = p.x;
        matrix.Get(1, 3) = p.y;
        matrix.Get(2, 3) = p.z;
        // A tree with three materials is submitted three times but counts once in m_Drawn.
        for (size_t m = 0; m < prototype.materials.size(); ++m)
            MeshIntermediateRenderer::Create(matrix, mesh, prototype.materials[m], layer, 1, true, int(m), camera);
        ++m_Drawn;
    }
}
