/*
 * Keeps one shared water material in step with its quality setting and with the depth support of
 * the device. On each frame Update hands over to UpdateShader, which caps the shader's level of
 * detail and picks one of two edge-blend keywords. Edge blending needs a depth texture, so
 * UpdateShader requests one from the main camera, while WaterTileBeingRendered does so for the
 * camera it is given.
 */
#include "kits/effects/WaterBase.h"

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

void WaterBase::UpdateShader()
{
    // Dereferenced without a test, so callers must check sharedMaterial first, as Update does.
    Shader* shader = sharedMaterial->shader();
    if (Exists(shader))
        shader->set_maximumLOD(waterQuality == WaterQuality::High ? 501 : waterQuality == WaterQuality::Medium ? 301 : 201);
    // Comes before the branch, so an unsupported device takes the OFF keyword in the same call.
    // The field itself is cleared and nothing here sets it again.
    if (!SystemInfo::SupportsRenderTextureFormat(int32_t(RenderTextureFormat::Depth)))
        edgeBlend = false;
    if (edgeBlend)
    {
        EnableOnly("WATER_EDGEBLEND_ON", {"WATER_EDGEBLEND_OFF"});
        Camera* main = Camera::main();
        // OR keeps the depth modes other effects have already requested; plain assignment would
        // drop them.
        if (Exists(main))
            main->set_depthTextureMode(DepthTextureMode(int32_t(main->depthTextureMode()) | int32_t(DepthTextureMode::Depth)));
    }
    else
        EnableOnly("WATER_EDGEBLEND_OFF", {"WATER_EDGEBLEND_ON"});
}

void WaterBase::WaterTileBeingRendered(Transform*, Camera* currentCam)
{
    if (Exists(currentCam) && edgeBlend)
        currentCam->set_depthTextureMode(DepthTextureMode(int32_t(currentCam->depthTextureMode()) | int32_t(DepthTextureMode::Depth)));
}

void WaterBase::Update()
{
    if (Exists(sharedMaterial))
        UpdateShader();
}

namespace
{
// The enum is registered apart from the script whose waterQuality field uses it.
const Trellis::ClassRegistrationOf<WaterBase::WaterQuality> s_WaterQuality(kEffectsAssemblyName, "", "WaterQuality", [](auto& c) {
    c.EnumValue("Low", WaterBase::WaterQuality::Low);
    c.EnumValue("Medium", WaterBase::WaterQuality::Medium);
    c.EnumValue("High", WaterBase::WaterQuality::High);
});
const EffectScript<WaterBase, TrellisBehaviour> s_WaterBase("WaterBase", [](auto& c) {
    c.Field("sharedMaterial", &WaterBase::sharedMaterial);
    c.Field("waterQuality", &WaterBase::waterQuality);
    c.Field("edgeBlend", &WaterBase::edgeBlend);
    c.template Method<&WaterBase::WaterTileBeingRendered>("WaterTileBeingRendered");
});
} // namespace
