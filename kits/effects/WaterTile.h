#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "kits/effects/PlanarReflection.h"
#include "kits/effects/WaterBase.h"
#include "kits/effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

// On each visible tile: forwards the render callback to the root's
// reflection and base.
struct WaterTile : VelkoEngine::TrellisBehaviour
{
    PlanarReflection* reflection = nullptr;
    WaterBase* waterBase = nullptr;

    void Start();
    void AcquireComponents();
    void OnWillRenderObject();
};
