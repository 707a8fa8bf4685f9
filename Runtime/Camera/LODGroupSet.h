#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Math/Vector3.h"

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
    LODGroupSet();

    int AddLODGroup(const LODGroupDesc& group);
    void UpdateLODGroup(int index, const LODGroupDesc& group);
    // The last group takes the index.
    void RemoveLODGroup(int index);
    int GetGroupCount() const { return int(m_Groups.size()); }
    void SetOwner(int index, void* owner) { m_Groups[size_t(index)].owner = index > 0 ? owner : nullptr; }
    void* GetOwner(int index) const { return m_Groups[size_t(index)].owner; }
    const LODGroupRecord& GetRecord(int index) const { return m_Groups[size_t(index)]; }
    LODGroupRecord& GetRecord(int index) { return m_Groups[size_t(index)]; }

    // Recomputes the camera's masks when more than a millisecond passed
    // since its last update (`now` in seconds) and returns them.
    LODDataArray ComputeLODs(const void* camera, const LODCameraParameters& params, float deltaTime, double now);
    void RemoveCamera(const void* camera);

    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
    float m_CrossFadeDuration = 0.5f;

private:
    struct ViewState
    {
        double lastUpdateTime = 0.0;
        std::vector<uint8_t> activeMasks;
        std::vector<float> fadeValues;
    };
    void SelectPerspective(int g, const Vector3f& position, float scaleSqr, float step, ViewState& state) const;
    void SelectOrthographic(int g, float scale, float step, ViewState& state) const;

    std::vector<LODGroupRecord> m_Groups;
    std::map<const void*, ViewState> m_Cameras;
};

// The per-renderer fade: 0 outside a cross-fade, else the renderer's share.
float ComputeLODFade(int groupIndex, uint32_t lodMask, const uint8_t* activeMasks, const float* fadeValues);
