#pragma once

#include <cstdint>

class Object;

// The table of game managers: one slot per manager class, global managers in
// slots 0-18 and per-scene managers in 19-23. Main thread only.
class ManagerContext
{
public:
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kTrellisManager = 5,
        kGraphicsSettings = 6,
        kTimeManager = 7,
        kDelayedCallManager = 8,
        kPhysicsManager = 9,
        kBuildSettings = 10,
        kQualitySettings = 11,
        kResourceManager = 12,
        kNetworkManager = 13,
        kMasterServerInterface = 14,
        kNavMeshAreas = 15,
        kPhysics2DSettings = 16,
        kRuntimeInitializeOnLoadManager = 17,
        kCloudWebServicesManager = 18,
        kGlobalManagerCount = 19,

        kSceneSettings = 19,
        kRenderSettings = 20,
        kHaloManager = 21,
        kLightmapSettings = 22,
        kNavMeshSettings = 23,
        kManagerCount = 24,
    };

    // Every slot's class ID from its class name, -1 for a class that is not
    // registered. Runs at engine start, after the classes are registered.
    void InitializeClassIDs();

    Object* GetManager(int slot) const;
    void SetManager(int slot, Object* manager);
    // -1 before InitializeClassIDs and for unregistered classes.
    int32_t GetClassID(int slot) const;
    // The name of the class that belongs in the slot; "" outside the table.
    static const char* GetSlotClassName(int slot);
    static bool IsGlobalSlot(int slot) { return slot >= 0 && slot < kGlobalManagerCount; }

    Object* m_Managers[kManagerCount] = {};
    int32_t m_ManagerClassIDs[kManagerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

ManagerContext& GetManagerContext();

// The manager in the slot, null when absent or for a slot outside the table.
Object* GetManagerFromContext(int slot);
// A slot outside the table is refused with an error.
void SetManagerPtrInContext(int slot, Object* manager);
