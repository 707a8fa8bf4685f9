/*
 * Gives Displace a further type without members of its own, so a GerstnerDisplace differs from its
 * base only by class.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "effects/Displace.h"
#include "effects/EffectSupport.h"
#include "effects/WaterSupport.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

struct GerstnerDisplace : Displace
{
};
