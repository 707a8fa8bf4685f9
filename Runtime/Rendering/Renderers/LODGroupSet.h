#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Math/Vector3.h"

constexpr int kMaximumLODLevels = 8;

// How a group's levels fade into each other.
enum LODFadeMode
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadePercentage = 2,
};

// What the set needs of one group's levels.
struct LODLevelDesc
{
    // Used while the object's relative screen height is above this.
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
};

struct LODGroupDesc
{
    Vector3f worldReferencePoint;
    float worldSize = 1.0f;
    int fadeMode = kLODFadeNone;
    bool animateCrossFading = false;
    bool lastIsBillboard = false;
    std::vector<LODLevelDesc> levels;
};

struct LODGroupRecord
{
    Vector3f worldReferencePoint;
    float worldSize = 0.0f;
    float maxDistanceSqr = 0.0f;
    int32_t lodCount = 0;
    float switchDistances[kMaximumLODLevels] = {};
    float fadeParams[kMaximumLODLevels] = {};
    uint32_t forcedMask = 0;
    // The component the record describes.
    void* owner = nullptr;
};

// The camera values the level choice reads.
struct LODCameraParameters
{
    bool orthographic = false;
    Vector3f position;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
};

// Per-group level data and, per camera, every group's active level mask and
// fade. Entry 0 is reserved: a group registered while disabled points there
// and, its mask being 0, draws nothing.
class LODGroupSet
{
public:
    // Takes the next free manager index; the global set passes 0.
    explicit LODGroupSet(int managerIndex = -1);
    ~LODGroupSet();
    LODGroupSet(const LODGroupSet&) = delete;
    LODGroupSet& operator=(const LODGroupSet&) = delete;

    // Scene nodes of this set's groups store it as their LOD manager index.
    int GetManagerIndex() const { return m_ManagerIndex; }

    int AddLODGroup(const LODGroupDesc& group);
    void UpdateLODGroup(int index, const LODGroupDesc& group);
    // The last group takes the index.
    void RemoveLODGroup(int index);
    int GetGroupCount() const { return int(m_Groups.size()); }
    // For sets that own their groups' slots outright (tree levels): `count`
    // records including the reserved one, new ones zero.
    void Resize(int count);
    // Back to the reserved record alone.
    void Clear() { Resize(1); }
    void SetOwner(int index, void* owner) { m_Groups[size_t(index)].owner = index > 0 ? owner : nullptr; }
    void* GetOwner(int index) const { return m_Groups[size_t(index)].owner; }
    const LODGroupRecord& GetRecord(int index) const { return m_Groups[size_t(index)]; }
    LODGroupRecord& GetRecord(int index) { return m_Groups[size_t(index)]; }

    // Recomputes the camera's masks when more than a millisecond passed
    // since its last update (`now` in seconds) and returns them.
    LODDataArray ComputeLODs(const void* camera, const LODCameraParameters& params, float deltaTime, double now);
    void RemoveCamera(const void* camera);
    // Frees the states of cameras not updated for longer than the cross-fade duration.
    void PurgeStaleCameras(double now);
    int GetCameraStateCount() const { return int(m_Cameras.size()); }

    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;

private:
    // One camera's active masks and fades of every group.
    struct LODViewState
    {
        const void* camera = nullptr;
        double lastUpdateTime = 0.0;
        std::vector<uint8_t> activeMasks;
        std::vector<float> fadeValues;

        // More than a millisecond since the last update.
        bool NeedsUpdate(double now) const { return now - lastUpdateTime > 0.001; }
    };
    void SelectLODPerspective(int g, const Vector3f& position, float scaleSqr, float step, LODViewState& state) const;
    void SelectLODOrthographic(int g, float scale, float step, LODViewState& state) const;

    int m_ManagerIndex = 0;
    std::vector<LODGroupRecord> m_Groups;
    std::map<const void*, LODViewState> m_Cameras;
};

// The LOD sets a camera culls with, indexed by manager index (slot 0 the
// global set). Unless bit 0 of `flags` is set, the terrain's tree sets join;
// no terrain system is built here, so the global set stands alone.
void CollectLODGroupManagers(const void* camera, std::vector<LODGroupSet*>& out, int flags);

// The per-renderer fade: 0 outside a cross-fade, else the renderer's share.
float ComputeLODFade(int groupIndex, uint32_t lodMask, const uint8_t* activeMasks, const float* fadeValues);
