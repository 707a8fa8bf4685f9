/*
 * Scrolls a simple water surface by deriving two wave layers from the time and storing them in the
 * material of the object's own renderer on each frame.
 */
#include "kits/effects/WaterSimple.h"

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

void WaterSimple::Update()
{
    Material* material = SharedMaterialOf(RendererOf(this));
    // Covers a missing renderer too, since SharedMaterialOf passes null through.
    if (material == nullptr)
        return;
    const Vector4 waveSpeed = MaterialVector(material, "WaveSpeed");
    const float waveScale = material->GetFloat(kWaterWaveScale.Id());
    const float t = Time::time() / 20.0f;
    // With speed 10, wave scale 0.5 and time 10 s, t is 0.5 and the offset 2.5, which Repeat wraps
    // to 0.5.
    const Vector4 offset4 = waveSpeed * (waveScale * t);
    const Vector4 offsetClamped(Mathf::Repeat(offset4.x, 1.0f), Mathf::Repeat(offset4.y, 1.0f), Mathf::Repeat(offset4.z, 1.0f),
                                Mathf::Repeat(offset4.w, 1.0f));
    SetVector(material, kWaterWaveOffset, offsetClamped);
    // The wave scale is a divisor and must not be zero. A scale of 0.5 gives 2 for the first layer
    // and 0.9 for the second.
    const Vector3 scale(1.0f / waveScale, 1.0f / waveScale, 1.0f);
    SetWaveMatrices(material, offsetClamped, scale, scale * 0.45f);
}

namespace
{
const EffectScript<WaterSimple, TrellisBehaviour> s_WaterSimple("WaterSimple");
} // namespace
