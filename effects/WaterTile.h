#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "effects/EffectSupport.h"
#include "effects/PlanarReflection.h"
#include "effects/WaterBase.h"
#include "effects/WaterSupport.h"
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
