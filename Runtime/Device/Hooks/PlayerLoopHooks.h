#pragma once

#include "Core/Misc/Hook.h"

// The points of the frame at which areas not built yet have work. The area
// that is built fills its hook when its module starts, and then moves it into
// a direct call of the player loop; until then the loop calls a hook only
// when it is filled, and the start-up names the empty ones. The built areas'
// frame steps are called by the loop directly, not through a record of
// hooks: the loop sits above the areas, and a hook exists only where a call
// goes up. Main thread only, no locks.
struct PlayerLoopHooks
{
    Hook<void()> TreeWindUpdate{"TreeWindUpdate"};                       // tree wind
    Hook<void()> GIUpdate{"GIUpdate"};                                   // realtime global illumination
    Hook<void()> UpdateProceduralMaterials{"UpdateProceduralMaterials"}; // procedural materials
    Hook<void()> NetworkStaticUpdate{"NetworkStaticUpdate"};             // networking: the scripts' static update
    Hook<void()> CloudServicesUpdate{"CloudServicesUpdate"};             // cloud services
    Hook<void()> DeliverGameCenterCallback{"DeliverGameCenterCallback"}; // game services: callbacks queued by other threads
};

extern PlayerLoopHooks g_PlayerLoopHooks;

inline PlayerLoopHooks& GetPlayerLoopHooks()
{
    return g_PlayerLoopHooks;
}
