/*
 * Declares the water root's script: three settings, a per-frame update and a callback that tiles
 * make before they are drawn.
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

// The tiled water set: the root's shared material and its quality switches.
struct WaterBase : VelkoEngine::TrellisBehaviour
{
    enum class WaterQuality : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    VelkoEngine::Material* sharedMaterial = nullptr;
    WaterQuality waterQuality = WaterQuality::High;
    // Both a setting and a result: UpdateShader turns it off where depth textures are unsupported.
    bool edgeBlend = true;

    void UpdateShader();
    void WaterTileBeingRendered(VelkoEngine::Transform* tr, VelkoEngine::Camera* currentCam);
    void Update();
};
