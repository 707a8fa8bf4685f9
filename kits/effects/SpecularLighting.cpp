/*
 * Copies the facing of a chosen transform into the shared water material on each update. The
 * material is reached through the WaterBase on the same object, which Start looks up and Update
 * looks up again whenever it is missing.
 */
#include "kits/effects/SpecularLighting.h"

#include <cmath>
#include <string>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kWaterWorldLightDir("_WorldLightDir");
} // namespace

void SpecularLighting::Start()
{
    waterBase = VelkoEngine::GetComponent<WaterBase>(this);
}

void SpecularLighting::Update()
{
    if (!Exists(waterBase))
        waterBase = VelkoEngine::GetComponent<WaterBase>(this);
    // The light, the water component and its material may each be unset; the material then simply
    // keeps its last direction.
    if (Exists(specularLight) && Exists(waterBase) && Exists(waterBase->sharedMaterial))
    {
        const Vector3 forward = specularLight->forward();
        // The w of 0 marks a direction rather than a position. The write goes to the shared
        // material, so whatever uses that material sees it.
        SetVector(waterBase->sharedMaterial, kWaterWorldLightDir, Vector4(forward.x, forward.y, forward.z, 0.0f));
    }
}

namespace
{
const EffectScript<SpecularLighting, TrellisBehaviour> s_SpecularLighting("SpecularLighting", [](auto& c) {
    c.Field("specularLight", &SpecularLighting::specularLight);
});
// The water component is found on this same object, so the class declares that it needs one there.
const VelkoEngine::ClassAttributes<SpecularLighting> s_SpecularLightingAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
} // namespace
