/*
 * Connects wind to the rest of the engine through one module descriptor. Starting fills two hooks,
 * one that lets the particles take a snapshot of the enabled zones and one that lets the player
 * loop step the tree winds. Cleanup takes the same steps back in reverse order.
 */
#include "Runtime/Simulation/Wind/WindModule.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystemOptionalModules.h"
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"
#include "Runtime/Simulation/Wind/WindZone.h"

namespace
{
void RegisterWindClasses()
{
    RegisterClassCallbacks_WindZone();
    RegisterClassCallbacks_TreeWindAsset();
}

// The listed zones as the particles read them.
void CollectParticleWindZones(dynamic_array<ParticleWindZone>& out)
{
    out.clear();
    WindZoneNode* head = GetWindZoneList();
    if (head == nullptr)
        return;
    // The list is a ring closed by a head node that has no owner, so the walk begins after the
    // head and ends on reaching it again. An empty ring ends at once.
    for (WindZoneNode* node = head->next; node != head; node = node->next)
    {
        const WindZone& zone = *node->owner;
        ParticleWindZone record;
        const Transform* transform = zone.GetGameObjectPtr() != nullptr ? zone.GetGameObject().QueryComponent<Transform>() : nullptr;
        // A zone without a transform is still handed over, with the record's default position and
        // direction.
        if (transform != nullptr)
        {
            record.position = transform->GetPosition();
            record.direction = transform->GetLocalToWorldMatrix().GetAxisZ();
        }
        record.mode = zone.m_Mode;
        record.radius = zone.m_Radius;
        record.windMain = zone.m_WindMain;
        record.windPulseMagnitude = zone.m_WindPulseMagnitude;
        record.windPulseFrequency = zone.m_WindPulseFrequency;
        out.push_back(record);
    }
}

void StartWind()
{
    g_ParticleWindZoneSource.Fill(&CollectParticleWindZones);
    InitializeTreeWindManager();
    GetPlayerLoopHooks().TreeWindUpdate.Fill(&TreeWindFrameUpdate);
}

void CleanupWind()
{
    // The frame hook is emptied before the manager goes, so the player loop cannot step a manager
    // that no longer exists.
    GetPlayerLoopHooks().TreeWindUpdate.Fill(nullptr);
    CleanupTreeWindManager();
    g_ParticleWindZoneSource.Fill(nullptr);
}
} // namespace

const EngineModule* const kWindModuleNeeds[] = {&kObjectsModule};

const EngineModule kWindModule = {
    .name = "Wind",
    .needs = kWindModuleNeeds,
    .registerClasses = &RegisterWindClasses,
    .start = &StartWind,
    .cleanup = &CleanupWind,
};
