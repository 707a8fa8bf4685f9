/*
 * Implements the occlusion service on top of the OcclusionKit functions. LoadTome reads the baked
 * data, CreateVisibility makes a result record, QueryPortalVisibility fills one per job and
 * CombineVisibility merges them. The merged buffer then answers the box tests for lights, shadow
 * casters and objects. Visibilities and shadow caster maps keep a plain pointer to their tome, so
 * the tome must outlive their use.
 */
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"

#include <algorithm>
#include <string>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/AABB.h"

namespace
{
// Null before CreateOcclusionKitModule and again after DestroyOcclusionKitModule, so users of the
// pointer have to test it.
OcclusionKitModule* s_OcclusionKitModule = nullptr;

OcclusionKit::Box KitBox(const AABB& box)
{
    OcclusionKit::Box out;
    const Vector3f lo = box.GetMin(), hi = box.GetMax();
    for (int k = 0; k < 3; ++k)
    {
        out.min[k] = lo[k];
        out.max[k] = hi[k];
    }
    return out;
}
} // namespace

// The caller owns the result and gives it back through UnloadTome.
OcclusionKitTome* OcclusionKitModule::LoadTome(const uint8_t* bytes, int32_t size)
{
    if (bytes == nullptr || size <= 0)
        return nullptr;
    auto* tome = new OcclusionKitTome();
    std::string error;
    bool deprecated = false;
    if (!OcclusionKit::Read(bytes, size_t(size), tome->data, error, &deprecated))
    {
        if (deprecated)
            WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        else
            ErrorString(("The scene's occlusion data is refused: " + error).c_str());
        delete tome;
        return nullptr;
    }
    // Keeps a copy of the input, whose length GetTomeSize reports.
    tome->bytes.assign(bytes, bytes + size);
    return tome;
}

void OcclusionKitModule::UnloadTome(OcclusionKitTome* tome)
{
    delete tome;
}

int32_t OcclusionKitModule::GetTomeSize(const OcclusionKitTome* tome)
{
    return tome != nullptr ? int32_t(tome->bytes.size()) : 0;
}

int32_t OcclusionKitModule::GetStaticObjectCount(const OcclusionKitTome* tome)
{
    return tome != nullptr ? int32_t(tome->data.objects.size()) : 0;
}

// User IDs number the static objects and portals of the scene settings; -1 marks a missing tome or
// an index out of range.
int32_t OcclusionKitModule::GetStaticObjectUserID(const OcclusionKitTome* tome, int32_t index)
{
    if (tome == nullptr || index < 0 || size_t(index) >= tome->data.objects.size())
        return -1;
    return tome->data.objects[size_t(index)].userID;
}

OcclusionKitShadowCasterMap* OcclusionKitModule::CreateShadowCasterMap()
{
    return new OcclusionKitShadowCasterMap();
}

void OcclusionKitModule::DestroyShadowCasterMap(OcclusionKitShadowCasterMap* map)
{
    delete map;
}

// The buffer is part of the visibility and goes with it.
const OcclusionKitBuffer* OcclusionKitModule::GetOcclusionBuffer(const OcclusionKitVisibility* visibility)
{
    return visibility != nullptr ? &visibility->buffer : nullptr;
}

OcclusionKitVisibility* OcclusionKitModule::CreateVisibility(const OcclusionKitTome* tome, std::vector<int32_t>* indexBuffer, MemLabelIdentifier)
{
    auto* visibility = new OcclusionKitVisibility();
    // A vector allocated here has to be freed by passing ownsIndexBuffer as true to
    // DestroyVisibility; for a caller's vector that flag must be false.
    visibility->objects = indexBuffer != nullptr ? indexBuffer : new std::vector<int32_t>();
    visibility->objects->reserve(tome != nullptr ? tome->data.objects.size() : 0);
    visibility->buffer.tome = tome;
    if (tome != nullptr)
        visibility->buffer.visibility.cellList.reserve(tome->data.cells.size() + 1);
    return visibility;
}

void OcclusionKitModule::DestroyVisibility(OcclusionKitVisibility* visibility, bool ownsIndexBuffer, MemLabelIdentifier)
{
    if (visibility == nullptr)
        return;
    if (ownsIndexBuffer)
        delete visibility->objects;
    delete visibility;
}

void OcclusionKitModule::SetPortalState(const OcclusionKitTome* tome, OcclusionKitGateStates* gates, int32_t portalIndex, bool open)
{
    if (tome == nullptr || gates == nullptr)
        return;
    // The index is checked against the tome, so the gates must have been made for the same tome's
    // portals.
    if (portalIndex < 0 || size_t(portalIndex) >= tome->data.portals.size())
    {
        ErrorString("Invalid portal index");
        return;
    }
    gates->gates.Set(portalIndex, open);
}

// Null means there are no portal states to apply; otherwise the caller frees the result with
// FreeOcclusionKitGateStates.
OcclusionKitGateStates* OcclusionKitModule::CreateGateStates()
{
    SceneSettings* settings = GetSceneSettingsPtr();
    const OcclusionKitTome* tome = settings != nullptr ? settings->GetTome() : nullptr;
    if (tome == nullptr || tome->data.portals.empty() || settings->m_PVSPortalsArray.empty())
        return nullptr;
    auto* states = new OcclusionKitGateStates();
    // One bit per portal, rounded up to whole bytes: 9 portals take (9 + 7) / 8 = 2 bytes.
    states->gates.bits.assign((tome->data.portals.size() + 7) / 8, 0);
    const int32_t objectCount = int32_t(settings->m_PVSObjectsArray.size());
    for (size_t i = 0; i < tome->data.portals.size(); ++i)
    {
        // Portal user IDs follow on from the objects: with 100 objects, user ID 103 is slot 3 of
        // the portal array.
        const int32_t slot = tome->data.portals[i].userID - objectCount;
        if (slot < 0 || size_t(slot) >= settings->m_PVSPortalsArray.size())
            continue;
        Object* object = Object::IDToPointer(settings->m_PVSPortalsArray[size_t(slot)].GetInstanceID());
        // A portal whose component is gone or of another class keeps its initial zero bit.
        if (object == nullptr || object->GetClassID() != ClassID::OcclusionPortal)
            continue;
        OcclusionPortal& portal = *static_cast<OcclusionPortal*>(object);
        // From here on the component can report its own changes, since it stays silent while its
        // index is -1.
        portal.SetPortalIndex(int32_t(i));
        states->gates.Set(int(i), portal.IsOpen());
    }
    return states;
}

int32_t OcclusionKitModule::CullLights(const OcclusionKitVisibility* visibility, const float* spheres, int32_t* indices, int32_t count)
{
    // Without a query there is nothing to cull by, so all the lights are kept.
    if (visibility == nullptr || visibility->buffer.tome == nullptr || spheres == nullptr)
        return count;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Four floats per light, centre then radius, looked up by light index and not by position
        // in `indices`.
        const float* s = spheres + size_t(indices[i]) * 4;
        OcclusionKit::Box box;
        for (int k = 0; k < 3; ++k)
        {
            // The sphere is tested as the box around it, which may keep a light whose sphere is
            // hidden: centre 5 and radius 2 give 3 to 7.
            box.min[k] = s[k] - s[3];
            box.max[k] = s[k] + s[3];
        }
        // Compacts in place; `kept` is at most `i`, so only entries already read are overwritten.
        if (OcclusionKit::IsBoxVisible(visibility->buffer.tome->data, visibility->buffer.visibility, box))
            indices[kept++] = indices[i];
    }
    return kept;
}

int32_t OcclusionKitModule::CullShadowCastersInRange(const OcclusionKitShadowCasterMap* map, const AABB* bounds, int32_t* indices, int32_t count)
{
    if (map == nullptr || map->buffer.tome == nullptr || bounds == nullptr)
        return count;
    int32_t kept = 0;
    // `bounds` is indexed by the caster's index, and the kept casters stay in order.
    for (int32_t i = 0; i < count; ++i)
        if (OcclusionKit::IsBoxVisible(map->buffer.tome->data, map->buffer.visibility, KitBox(bounds[indices[i]])))
            indices[kept++] = indices[i];
    return kept;
}

// Call it only when the jobs' queries are done, as it reads their results without waiting.
void OcclusionKitModule::CombineVisibility(OcclusionKitVisibility* main, const OcclusionKitTome*, OcclusionKitVisibility* const* jobs, int32_t jobCount)
{
    if (main == nullptr)
        return;
    for (int32_t j = 0; j < jobCount; ++j)
    {
        const OcclusionKitVisibility* job = jobs[j];
        // `main` may be one of the jobs, and must not be appended to itself.
        if (job == nullptr || job == main)
            continue;
        OcclusionKit::Combine(main->buffer.visibility, job->buffer.visibility);
        if (job->objects != nullptr && main->objects != nullptr)
            main->objects->insert(main->objects->end(), job->objects->begin(), job->objects->end());
    }
    if (main->objects != nullptr)
    {
        // std::unique drops only neighbouring duplicates, so the sort comes first: 4, 7 joined
        // with 2, 7 ends as 2, 4, 7.
        std::sort(main->objects->begin(), main->objects->end());
        main->objects->erase(std::unique(main->objects->begin(), main->objects->end()), main->objects->end());
    }
}

bool OcclusionKitModule::QueryPortalVisibility(int32_t jobIndex, const SceneCullingParameters& params, int32_t, OcclusionKitVisibility* visibility,
                                        int32_t jobCount)
{
    // When a test seam is set, it records the call and can make one chosen job fail.
    if (OcclusionQueryTestSeam* seam = m_QueryTestSeam)
    {
        ++seam->queries;
        seam->jobCount = jobCount;
        if (jobIndex == seam->failingJob)
            return true;
    }
    const OcclusionKitTome* tome = params.kitTome;
    // A job count of 0 is treated as 1, so job 0 is still accepted.
    if (visibility == nullptr || tome == nullptr || jobIndex < 0 || jobIndex >= std::max(jobCount, 1))
        return true;
    visibility->buffer.tome = tome;
    // Every plane of the view, those beyond the first six included.
    std::vector<OcclusionKit::Plane> planes(size_t(std::max(params.cullingPlaneCount, 0)));
    for (size_t p = 0; p < planes.size(); ++p)
    {
        const CullingPlane& plane = params.cullingPlanes[p];
        for (int k = 0; k < 3; ++k)
            planes[p].normal[k] = plane.normal[k];
        planes[p].distance = plane.distance;
    }
    const float camera[3] = {params.position.x, params.position.y, params.position.z};
    const OcclusionKit::GateStates* gates = params.gateStates != nullptr ? &params.gateStates->gates : nullptr;
    OcclusionKit::Visibility& result = visibility->buffer.visibility;
    // Each job runs the full query into its own visibility, so jobs share only data they read.
    OcclusionKit::Query(tome->data, gates, camera, planes.data(), int(planes.size()), result);
    // The first job's share is the whole walk; the others keep only the view.
    if (jobIndex > 0)
    {
        result.objects.clear();
        std::fill(result.visibleCells.begin(), result.visibleCells.end(), uint8_t(0));
        result.cellList.clear();
    }
    // Replaces the list, so a reused vector keeps nothing from an earlier query.
    if (visibility->objects != nullptr)
        visibility->objects->assign(result.objects.begin(), result.objects.end());
    return false;
}

void OcclusionKitModule::BuildShadowCasterMap(OcclusionKitShadowCasterMap* map, const OcclusionKitVisibility* camera, const SceneCullingParameters&,
                                       const float*, const float*, int32_t)
{
    // A directional light's casters: whatever stands in the cells the camera
    // sees, and the outside, which the light reaches.
    if (map == nullptr || camera == nullptr)
        return;
    // A copy, so the changes below leave the camera's own result alone.
    map->buffer = camera->buffer;
    // The planes bound the camera's view, and a caster outside that view can still throw its
    // shadow into it.
    map->buffer.visibility.planes.clear();
    // The last entry is the outside; the test is needed because back() is undefined on an empty
    // vector.
    if (!map->buffer.visibility.visibleCells.empty())
        map->buffer.visibility.visibleCells.back() = 1;
}

// Shrinks the list in place and keeps its order; without a buffer, tome or bounds the list stays
// whole.
void OcclusionKitModule::CullObjectsWithOcclusionBuffer(const AABB* bounds, const OcclusionKitBuffer* buffer, std::vector<int32_t>& list)
{
    if (buffer == nullptr || buffer->tome == nullptr || bounds == nullptr)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (OcclusionKit::IsBoxVisible(buffer->tome->data, buffer->visibility, KitBox(bounds[list[i]])))
            list[kept++] = list[i];
    list.resize(kept);
}

// A second call keeps the existing module, so pointers already handed out stay valid.
void CreateOcclusionKitModule()
{
    if (s_OcclusionKitModule != nullptr)
        return;
    s_OcclusionKitModule = VELKO_NEW(OcclusionKitModule, kMemCulling)();
}

void DestroyOcclusionKitModule()
{
    if (s_OcclusionKitModule != nullptr)
        VELKO_DELETE(s_OcclusionKitModule, kMemCulling);
    // Cleared so that later lookups return null and the module can be created again.
    s_OcclusionKitModule = nullptr;
}

OcclusionKitModule* GetOcclusionKitModulePtr()
{
    return s_OcclusionKitModule;
}

// Lets code that sees the gate states only as an opaque record free them, as the delete needs the
// full type.
void FreeOcclusionKitGateStates(OcclusionKitGateStates* gates)
{
    delete gates;
}
