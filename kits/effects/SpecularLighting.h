/*
 * Declares the component that links a light's transform to the water on its own object.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "kits/effects/WaterBase.h"
#include "kits/effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

// Feeds the light's direction to the tiled water's material.
struct SpecularLighting : VelkoEngine::TrellisBehaviour
{
    // Only its forward direction is used, so its position has no effect.
    VelkoEngine::Transform* specularLight = nullptr;
    // A cached lookup, not registered as a script field.
    WaterBase* waterBase = nullptr;

    void Start();
    void Update();
};
