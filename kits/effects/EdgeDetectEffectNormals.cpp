/*
 * Runs one full-screen edge detection pass, chosen by the mode, after asking the camera for the
 * depth data that mode reads. OnEnable requests the depth texture, and CheckResources, called at
 * the head of each OnRenderImage, requests it again when the mode has changed since the last
 * check. If the resources are not usable, the picture is copied through unaltered.
 */
#include "kits/effects/EdgeDetectEffectNormals.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kEdgeSensitivity("_Sensitivity");
const EffectProperty kEdgeBgFade("_BgFade");
const EffectProperty kEdgeSampleDistance("_SampleDistance");
const EffectProperty kEdgeBgColor("_BgColor");
const EffectProperty kEdgeExponent("_Exponent");
const EffectProperty kEdgeThreshold("_Threshold");
} // namespace

bool EdgeDetectEffectNormals::CheckResources()
{
    CheckSupport(true);
    edgeDetectMaterial = CheckShaderAndCreateMaterial(edgeDetectShader, edgeDetectMaterial);
    // A mode switched while running may need another depth texture, so the flag is renewed before
    // this frame's pass number is used; oldMode is updated only after the comparison.
    if (mode != oldMode)
        SetCameraFlag();
    oldMode = mode;
    return Checked(*this);
}

void EdgeDetectEffectNormals::Start()
{
    // Without this, a mode other than the field's SobelDepthThin default would count as a change
    // at the next check.
    oldMode = mode;
}

void EdgeDetectEffectNormals::SetCameraFlag()
{
    Camera* camera = OwnCamera();
    if (camera == nullptr)
        return;
    // The test relies on the enum's order: modes 0 and 1 ask for depth with normals, while 2, 3
    // and also TriangleLuminance (4) ask for plain depth.
    const DepthTextureMode flag = int32_t(mode) >= int32_t(EdgeDetectMode::SobelDepth) ? DepthTextureMode::Depth : DepthTextureMode::DepthNormals;
    // The flag is ORed in, so requests made by other effects on this camera survive; a flag from
    // an earlier mode stays set too.
    camera->set_depthTextureMode(DepthTextureMode(int32_t(camera->depthTextureMode()) | int32_t(flag)));
}

void EdgeDetectEffectNormals::OnEnable()
{
    SetCameraFlag();
}

void EdgeDetectEffectNormals::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(edgeDetectMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The normals' sensitivity goes into both y and w; x carries the depth's.
    SetVector(edgeDetectMaterial, kEdgeSensitivity, Vector4(sensitivityDepth, sensitivityNormals, 1.0f, sensitivityNormals));
    SetFloat(edgeDetectMaterial, kEdgeBgFade, edgesOnly);
    SetFloat(edgeDetectMaterial, kEdgeSampleDistance, sampleDist);
    SetVector(edgeDetectMaterial, kEdgeBgColor, Vector4(edgesOnlyBgColor.r, edgesOnlyBgColor.g, edgesOnlyBgColor.b, edgesOnlyBgColor.a));
    SetFloat(edgeDetectMaterial, kEdgeExponent, edgeExp);
    SetFloat(edgeDetectMaterial, kEdgeThreshold, lumThreshhold);
    // The mode's number is the pass index, so SobelDepthThin draws with pass 3.
    Graphics::Blit(source, destination, edgeDetectMaterial, int32_t(mode));
}

namespace
{
const Trellis::ClassRegistrationOf<EdgeDetectMode> s_EdgeDetectMode(kEffectsAssemblyName, "", "EdgeDetectMode", [](auto& c) {
    c.EnumValue("TriangleDepthNormals", EdgeDetectMode::TriangleDepthNormals);
    c.EnumValue("RobertsCrossDepthNormals", EdgeDetectMode::RobertsCrossDepthNormals);
    c.EnumValue("SobelDepth", EdgeDetectMode::SobelDepth);
    c.EnumValue("SobelDepthThin", EdgeDetectMode::SobelDepthThin);
    c.EnumValue("TriangleLuminance", EdgeDetectMode::TriangleLuminance);
});
const EffectScript<EdgeDetectEffectNormals> s_EdgeDetectEffectNormals("EdgeDetectEffectNormals", [](auto& c) {
    c.Field("mode", &EdgeDetectEffectNormals::mode);
    c.Field("sensitivityDepth", &EdgeDetectEffectNormals::sensitivityDepth);
    c.Field("sensitivityNormals", &EdgeDetectEffectNormals::sensitivityNormals);
    c.Field("lumThreshhold", &EdgeDetectEffectNormals::lumThreshhold);
    c.Field("edgeExp", &EdgeDetectEffectNormals::edgeExp);
    c.Field("sampleDist", &EdgeDetectEffectNormals::sampleDist);
    c.Field("edgesOnly", &EdgeDetectEffectNormals::edgesOnly);
    c.Field("edgesOnlyBgColor", &EdgeDetectEffectNormals::edgesOnlyBgColor);
    c.Field("edgeDetectShader", &EdgeDetectEffectNormals::edgeDetectShader);
});
} // namespace
