#include "Runtime/Objects/BaseClasses/ManagerContext.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
const char* const kSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "TrellisManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "SceneSettings",
    "RenderSettings",
    "HaloManager",
    "LightmapSettings",
    "NavMeshSettings",
};

// Plain data: empty from the static initialisation on.
ManagerContext s_ManagerContext;

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < ManagerContext::kManagerCount;
}
} // namespace

ManagerContext& GetManagerContext()
{
    return s_ManagerContext;
}

void ManagerContext::InitializeClassIDs()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = -1;
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

Object* ManagerContext::GetManager(int slot) const
{
    return IsValidSlot(slot) ? m_Managers[slot] : nullptr;
}

void ManagerContext::SetManager(int slot, Object* manager)
{
    if (!IsValidSlot(slot))
    {
        ErrorString(FormatString("Manager slot %d is outside the manager table", slot).c_str());
        return;
    }
    m_Managers[slot] = manager;
}

int32_t ManagerContext::GetClassID(int slot) const
{
    return IsValidSlot(slot) ? m_ManagerClassIDs[slot] : -1;
}

const char* ManagerContext::GetSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

Object* GetManagerFromContext(int slot)
{
    return s_ManagerContext.GetManager(slot);
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    s_ManagerContext.SetManager(slot, manager);
}
