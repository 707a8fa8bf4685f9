/*
 * Declares a script component whose whole behaviour is one Update call per frame; it has no
 * fields, so it keeps no state of its own.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "effects/EffectSupport.h"
#include "effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

// Wave scrolling alone, for the simple water material.
struct WaterSimple : VelkoEngine::TrellisBehaviour
{
    void Update();
};
