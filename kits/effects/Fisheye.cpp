/*
 * Bends the picture in a single material pass, driven by one vector computed from the two
 * strengths and the source's shape. When the resources are not usable, the source is copied
 * through instead.
 */
#include "kits/effects/Fisheye.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kFisheyeIntensity("intensity");
} // namespace

bool Fisheye::CheckResources()
{
    CheckSupport(false);
    fisheyeMaterial = CheckShaderAndCreateMaterial(fishEyeShader, fisheyeMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Fisheye::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(fisheyeMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // 0.15625 is 80 / 512.
    const float a = float(source->width()) / (1.0f * float(source->height()));
    // Only the horizontal strength is scaled by the aspect ratio. For 1920 x 1080 and strengths of
    // 0.05, a is about 1.778, giving x about 0.0139 and y about 0.0078; z and w repeat them. The
    // vector is kept for sentIntensity.
    lastIntensity = Vector4(strengthX * a * 0.15625f, strengthY * 0.15625f, strengthX * a * 0.15625f, strengthY * 0.15625f);
    SetVector(fisheyeMaterial, kFisheyeIntensity, lastIntensity);
    Graphics::Blit(source, destination, fisheyeMaterial);
}

namespace
{
const EffectScript<Fisheye> s_Fisheye("Fisheye", [](auto& c) {
    c.Field("strengthX", &Fisheye::strengthX);
    c.Field("strengthY", &Fisheye::strengthY);
    c.Field("fishEyeShader", &Fisheye::fishEyeShader);
});
} // namespace
