/*
 * Declares the water displacement component, which has no fields of its own: Awake, OnEnable and
 * OnDisable choose between two shader keywords, so the state lives in the shader settings.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/effects/EffectSupport.h"
#include "kits/effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

// Switches the water shader's vertex displacement with the component.
struct Displace : VelkoEngine::TrellisBehaviour
{
    void Awake();
    void OnEnable();
    void OnDisable();
};
