/*
 * Blurs the source with a pass chosen from the quality and the mode, either straight into the
 * destination or through a smaller temporary that a second pass combines with the source. The pass
 * numbers drawn are noted in passes, which is cleared at the start of each drawn frame.
 */
#include "kits/effects/TiltShiftHdr.h"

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
const EffectProperty kTiltBlurSize("_BlurSize");
const EffectProperty kTiltBlurArea("_BlurArea");
const EffectProperty kTiltBlurred("_Blurred");
} // namespace

bool TiltShiftHdr::CheckResources()
{
    // Depth is required here, whatever the mode.
    CheckSupport(true);
    tiltShiftMaterial = CheckShaderAndCreateMaterial(tiltShiftShader, tiltShiftMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void TiltShiftHdr::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(tiltShiftMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Comes after the early return, so a frame that was only copied leaves the earlier list in
    // place.
    passes.clear();
    // A negative size is sent as 0, while the field itself keeps its value.
    SetFloat(tiltShiftMaterial, kTiltBlurSize, maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    SetFloat(tiltShiftMaterial, kTiltBlurArea, blurArea);
    // Set on the caller's texture and not restored afterwards.
    source->set_filterMode(FilterMode::Bilinear);
    // With no downsampling the blur writes directly to the destination and no second pass is
    // needed.
    RenderTexture* rt = destination;
    const int32_t shift = DownsampleShift(downsample, source->width(), source->height());
    if (shift != 0)
    {
        // Each shift halves the sides: a shift of 1 turns 1920 by 1080 into 960 by 540. The
        // source's format is kept, so an HDR picture stays HDR.
        rt = RenderTexture::GetTemporary(source->width() >> shift, source->height() >> shift, 0, source->format());
        rt->set_filterMode(FilterMode::Bilinear);
    }
    // Each quality has a pair of passes, the band first and the circle second: Normal with
    // IrisMode gives 2 * 1 + 1 = 3. The range is 0 to 5, which leaves 6 for the combine.
    const int32_t blurPass = 2 * int32_t(quality) + (mode == TiltShiftMode::IrisMode ? 1 : 0);
    passes.push_back(blurPass);
    Graphics::Blit(source, rt, tiltShiftMaterial, blurPass);
    if (shift != 0)
    {
        // The shader needs the small blurred picture beside the full-size source, which comes in
        // as the blit's own input.
        SetTexture(tiltShiftMaterial, kTiltBlurred, rt);
        passes.push_back(6);
        Graphics::Blit(source, destination, tiltShiftMaterial, 6);
    }
    // They differ only when a temporary was taken above, so the caller's destination is not
    // released.
    if (rt != destination)
        RenderTexture::ReleaseTemporary(rt);
}

namespace
{
const Trellis::ClassRegistrationOf<TiltShiftHdr::TiltShiftMode> s_TiltShiftMode(kEffectsAssemblyName, "", "TiltShiftHdr/TiltShiftMode", [](auto& c) {
    c.EnumValue("TiltShiftMode", TiltShiftHdr::TiltShiftMode::TiltShiftMode);
    c.EnumValue("IrisMode", TiltShiftHdr::TiltShiftMode::IrisMode);
});
const Trellis::ClassRegistrationOf<TiltShiftHdr::TiltShiftQuality> s_TiltShiftQuality(kEffectsAssemblyName, "", "TiltShiftHdr/TiltShiftQuality",
                                                                                       [](auto& c) {
                                                                                           c.EnumValue("Preview", TiltShiftHdr::TiltShiftQuality::Preview);
                                                                                           c.EnumValue("Normal", TiltShiftHdr::TiltShiftQuality::Normal);
                                                                                           c.EnumValue("High", TiltShiftHdr::TiltShiftQuality::High);
                                                                                       });
const EffectScript<TiltShiftHdr> s_TiltShiftHdr("TiltShiftHdr", [](auto& c) {
    c.Field("mode", &TiltShiftHdr::mode);
    c.Field("quality", &TiltShiftHdr::quality);
    c.Field("blurArea", &TiltShiftHdr::blurArea);
    c.Field("maxBlurSize", &TiltShiftHdr::maxBlurSize);
    c.Field("downsample", &TiltShiftHdr::downsample);
    c.Field("tiltShiftShader", &TiltShiftHdr::tiltShiftShader);
});
} // namespace
