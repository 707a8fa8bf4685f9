/*
 * Builds a scene file's occlusion data from its areas, portals and renderers, all taken as
 * axis-aligned world boxes. A first pass over the file sorts the objects into cells, portals and a
 * list of renderers; a second keeps the renderers that lie whole in one cell, which needs all
 * cells to be known. The settings' object and portal arrays are filled in step with the user IDs
 * in the data, and this shared numbering links the two. The data is written out only after the
 * portals have their cells.
 */
#include "tools/content/ContentOcclusion.h"

#include <cmath>
#include <vector>

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"

namespace
{
// The world box around a box of an object's space.
bool WorldBoxOf(const Component& component, const Vector3f& center, const Vector3f& size, OcclusionKit::Box& out)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return false;
    const Matrix4x4f m = transform->GetLocalToWorldMatrix();
    const Vector3f c = m.MultiplyPoint3(center);
    for (int k = 0; k < 3; ++k)
    {
        // Half the world box's width along axis k is the sum of what each local axis adds to it. A
        // 2 x 2 x 2 box turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 to each side in x.
        // The absolute values keep mirrored scales and negative sizes from shrinking it.
        float reach = 0.0f;
        for (int j = 0; j < 3; ++j)
            reach += std::fabs(m.Get(k, j)) * std::fabs(size[j]) * 0.5f;
        out.min[k] = c[k] - reach;
        out.max[k] = c[k] + reach;
    }
    return true;
}

// Faces that touch count as held, so an object exactly as large as its cell is still inside.
bool HeldBy(const OcclusionKit::Box& outer, const OcclusionKit::Box& inner)
{
    for (int k = 0; k < 3; ++k)
        if (inner.min[k] < outer.min[k] || inner.max[k] > outer.max[k])
            return false;
    return true;
}
} // namespace

bool BakeSceneOcclusion(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error)
{
    (void)error;
    for (const auto& [path, objects] : objectsByFile)
        for (const auto& [pathID, object] : objects)
        {
            SceneSettings* settings = dynamic_cast<SceneSettings*>(object);
            if (settings == nullptr || settings->HasContent())
                continue;
            OcclusionKit::Data data;
            std::vector<OcclusionPortal*> portals;
            std::vector<Renderer*> renderers;
            for (const auto& [otherID, other] : objects)
            {
                OcclusionKit::Box box;
                if (const OcclusionArea* area = dynamic_cast<const OcclusionArea*>(other))
                {
                    if (WorldBoxOf(*area, area->m_Center, area->m_Size, box))
                        data.cells.push_back({box});
                }
                else if (OcclusionPortal* portal = dynamic_cast<OcclusionPortal*>(other))
                {
                    if (WorldBoxOf(*portal, portal->m_Center, portal->m_Size, box))
                    {
                        // Both lists grow together, so one index names the same portal in
                        // `portals` and in data.portals. The user ID is set further down, when the
                        // number of objects is known.
                        data.portals.push_back({box, 0, 0, 0});
                        portals.push_back(portal);
                    }
                }
                else if (Renderer* renderer = dynamic_cast<Renderer*>(other))
                    renderers.push_back(renderer);
            }
            // This leaves before the arrays are cleared, so settings in a file without a usable
            // area are not touched.
            if (data.cells.empty())
                continue;
            settings->m_PVSObjectsArray.clear();
            settings->m_PVSPortalsArray.clear();
            for (Renderer* renderer : renderers)
            {
                OcclusionKit::StaticObject staticObject;
                // A mesh's bounds through its object's placement; what has no mesh is not static.
                const GameObject* gameObject = renderer->GetGameObjectPtr();
                const MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
                const Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
                // The mesh keeps half sizes in m_Extent while WorldBoxOf wants full ones, hence
                // the doubling.
                if (mesh == nullptr || !WorldBoxOf(*renderer, mesh->GetBounds().m_Center, mesh->GetBounds().m_Extent * 2.0f, staticObject.box))
                    continue;
                // One cell has to hold the whole box: a renderer that straddles two adjoining
                // cells is held by neither and stays out of the static objects.
                bool held = false;
                for (const OcclusionKit::Cell& cell : data.cells)
                    held = held || HeldBy(cell.box, staticObject.box);
                if (!held || !renderer->GetEnabled())
                    continue;
                // The ID is the slot the renderer is about to take in m_PVSObjectsArray, so it
                // must be read before the push. Skipped renderers leave no gaps.
                staticObject.userID = int32_t(settings->m_PVSObjectsArray.size());
                settings->m_PVSObjectsArray.push_back(PPtr<Renderer>(renderer));
                data.objects.push_back(staticObject);
            }
            // Portals count on from the objects.
            for (size_t i = 0; i < portals.size(); ++i)
            {
                // With 5 static objects, the first portal gets ID 5 and the second ID 6. This
                // works only once the object loop has ended and the array no longer grows.
                data.portals[i].userID = int32_t(settings->m_PVSObjectsArray.size() + i);
                settings->m_PVSPortalsArray.push_back(PPtr<OcclusionPortal>(portals[i]));
            }
            OcclusionKit::AssignPortalCells(data);
            const std::vector<uint8_t> bytes = OcclusionKit::Write(data);
            settings->SetOcclusionData(bytes.data(), bytes.size());
        }
    return true;
}
