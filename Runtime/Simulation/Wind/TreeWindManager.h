#pragma once

#include <cstdint>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Wind/TreeWind.h"

class TreeWindAsset;
class MemoryPool;

// A renderer's own animation phases: the manager time of its latest
// accumulation, then the ten oscillation phases.
struct WindPhaseRecord
{
    float time = 0.0f;
    float phases[TreeWind::kComponentCount] = {};
};
void ClearWindPhaseRecord(WindPhaseRecord& record);

// A wind of its own for a renderer that stands in a spherical wind zone.
struct TreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    bool needsUpdate = false;
};

// Drives every tree wind: the assets' shared winds and the renderers' local
// winds, steered by the wind zones and advanced once a frame when used.
class TreeWindManager
{
public:
    TreeWindManager();
    ~TreeWindManager();
    TreeWindManager(const TreeWindManager&) = delete;
    TreeWindManager& operator=(const TreeWindManager&) = delete;

    void RegisterWind(TreeWind& wind);
    void UnregisterWind(TreeWind& wind);
    int GetRegisteredCount() const { return int(m_Registered.size()); }
    // The wind whose shader table the renderer draws with, or null.
    const TreeWind* GetWindForRenderer(WindPhaseRecord& record, TreeLocalWind*& slot, const AABB& bounds,
                                            TreeWindAsset* asset);
    void ReleaseLocalWind(TreeLocalWind* block);
    int GetLocalWindCount() const { return int(m_LocalWinds.size()); }
    // The frame step at time t (seconds).
    void FrameStep(float t);
    float GetTime() const { return m_Time; }

private:
    struct Entry
    {
        TreeWind* wind;
        bool used;
    };
    Vector3f DirectionalSum();
    static Vector3f SphericalSum(const AABB& bounds);
    static void Steer(TreeWind& wind, const Vector3f& sum);

    dynamic_array<Entry> m_Registered;
    std::vector<TreeLocalWind*> m_LocalWinds;
    Vector3f m_DirectionalCache;
    float m_DirectionalCacheTime = 0.0f;
    bool m_DirectionalCacheValid = false;
    float m_Time = 0.0f;
    MemoryPool* m_Pool = nullptr;
};

// Null before the wind module starts and after it stops.
TreeWindManager* GetTreeWindManager();
void InitializeTreeWindManager();
void CleanupTreeWindManager();
// The player loop's tree-wind step: the frame step at the time manager's time.
void TreeWindFrameUpdate();
