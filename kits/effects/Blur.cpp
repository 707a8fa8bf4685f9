/*
 * Shrinks the picture into a temporary buffer, blurs it there in pairs of passes and stretches the
 * result to the destination. Each frame first runs CheckResources, which makes the material, and
 * copies the picture unchanged when that fails. The values sent to the shader are also kept in a
 * list that is emptied when a blurred frame begins, so it holds one entry for the shrink and one
 * per iteration.
 */
#include "kits/effects/Blur.h"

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
const EffectProperty kBlurParameter("_Parameter");
} // namespace

bool Blur::CheckResources()
{
    CheckSupport(false);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Blur::OnDisable()
{
    if (Exists(blurMaterial))
        Object::DestroyImmediate(blurMaterial);
}

void Blur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(blurMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    parameters.clear();
    const auto send = [&](const Vector4& value) {
        parameters.push_back(value);
        SetVector(blurMaterial, kBlurParameter, value);
    };
    const int32_t shift = DownsampleShift(downsample, source->width(), source->height());
    // Scales the spread to the smaller buffer: a shift of 1 gives k = 0.5, so a blurSize of 3
    // becomes 1.5.
    const float k = 1.0f / (1.0f * float(1 << shift));
    send(Vector4(blurSize * k, -blurSize * k, 0.0f, 0.0f));
    source->set_filterMode(FilterMode::Bilinear);
    const int32_t w = source->width() >> shift, h = source->height() >> shift;
    RenderTexture* rt = RenderTexture::GetTemporary(w, h, 0, source->format());
    rt->set_filterMode(FilterMode::Bilinear);
    Graphics::Blit(source, rt, blurMaterial, 0);
    // Picks the pair of passes: 1 and 2 for StandardGauss, 3 and 4 for SgxGauss.
    const int32_t o = blurType == BlurType::StandardGauss ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // Widens the spread by one per iteration: 1.5, then 2.5 with the numbers above.
        const float offset = float(i);
        send(Vector4(blurSize * k + offset, -blurSize * k - offset, 0.0f, 0.0f));
        for (int32_t pass : {1 + o, 2 + o})
        {
            RenderTexture* rt2 = RenderTexture::GetTemporary(w, h, 0, source->format());
            rt2->set_filterMode(FilterMode::Bilinear);
            Graphics::Blit(rt, rt2, blurMaterial, pass);
            // The old buffer has been read by now and can be released. The new one takes its
            // place, and the last is released after the final copy.
            RenderTexture::ReleaseTemporary(rt);
            rt = rt2;
        }
    }
    Graphics::Blit(rt, destination);
    RenderTexture::ReleaseTemporary(rt);
}

namespace
{
const Trellis::ClassRegistrationOf<Blur::BlurType> s_BlurType(kEffectsAssemblyName, "", "Blur/BlurType", [](auto& c) {
    c.EnumValue("StandardGauss", Blur::BlurType::StandardGauss);
    c.EnumValue("SgxGauss", Blur::BlurType::SgxGauss);
});
const EffectScript<Blur> s_Blur("Blur", [](auto& c) {
    c.Field("downsample", &Blur::downsample);
    c.Field("blurSize", &Blur::blurSize);
    c.Field("blurIterations", &Blur::blurIterations);
    c.Field("blurType", &Blur::blurType);
    c.Field("blurShader", &Blur::blurShader);
});
} // namespace
