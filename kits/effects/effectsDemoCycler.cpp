// The image effects' demonstration: the camera's effects take turns, one at
// a time, each for a while; the plain picture comes first.
#include <algorithm>
#include <iterator>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/effects/ColorCorrectionCurves.h"
#include "kits/effects/ColorCorrectionLut.h"
#include "kits/effects/DepthOfFieldScatter.h"
#include "scripting-api/Animation/Animation.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Object/GameObject.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
// The effects it shows, in this order.
// The contrast stretch adapts over the frames it is shown: first, so a run
// that fills every frame up to its picture stays short.
const char* const kDemoEffects[] = {"ContrastStretchEffect", "FastBloom",       "SunShafts",   "ScreenOverlay", "NoiseAndGrain",
                                    "DepthOfFieldScatter",   "Bloom",           "BloomAndLensFlares",
                                    "ColorCorrectionEffect", "GrayscaleEffect", "SepiaToneEffect", "TwirlEffect", "VortexEffect",
                                    "BlurEffect",            "GlowEffect",      "NoiseEffect",     "SSAOEffect",
                                    "ContrastEnhance",       "Tonemapping",     "ColorCorrectionLut",
                                    "ColorCorrectionCurves", "CameraMotionBlur", "Fisheye",       "Blur",
                                    "TiltShiftHdr",          "Vignetting",       "GlobalFog",      "AmbientObscurance",
                                    "Crease",                "EdgeDetectEffectNormals", "AntialiasingAsPostEffect"};

// The colour table's strip: sixteen slices of 16 x 16, a grade with more
// contrast, teal shadows and orange lights.
VelkoEngine::Texture2D* GradeStrip()
{
    const int32_t dim = 16;
    VelkoEngine::Texture2D* strip = VelkoEngine::Texture2D::New(dim * dim, dim, TextureFormat::ARGB32, false, true);
    for (int32_t b = 0; b < dim; ++b)
        for (int32_t g = 0; g < dim; ++g)
            for (int32_t r = 0; r < dim; ++r)
            {
                const float c[3] = {float(r) / 15.0f, float(g) / 15.0f, float(b) / 15.0f};
                const float lum = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
                const float shadow[3] = {0.0f, 0.35f, 0.45f}, light[3] = {1.0f, 0.6f, 0.25f};
                float out[3];
                for (int k = 0; k < 3; ++k)
                {
                    const float s = c[k] * c[k] * (3.0f - 2.0f * c[k]);
                    const float tone = shadow[k] + (light[k] - shadow[k]) * lum;
                    out[k] = std::clamp(s * 0.7f + tone * 0.4f * (0.3f + lum), 0.0f, 1.0f);
                }
                // The strip's rows run upside down to the table's green.
                strip->SetPixel(b * dim + r, dim - 1 - g, Color(out[0], out[1], out[2], 1.0f));
            }
    strip->Apply();
    return strip;
}

// A curve through (0, 0), (0.5, middle) and (1, end), smooth at its keys.
VelkoEngine::AnimationCurve* DemoCurve(float middle, float end)
{
    auto* keys = static_cast<Trellis::ScriptArrayOf<Keyframe>*>(ScriptingArrayNew(Trellis::ClassOf<Keyframe>(), sizeof(Keyframe), 3));
    keys->Data()[0] = Keyframe(0.0f, 0.0f, 1.0f, 1.0f);
    keys->Data()[1] = Keyframe(0.5f, middle, 1.0f, 1.0f);
    keys->Data()[2] = Keyframe(1.0f, end, 1.0f, 1.0f);
    return VelkoEngine::AnimationCurve::New(keys);
}

// After the camera's effects, the two water sets take a turn each: their
// roots stay inactive the rest of the time.
constexpr int32_t kDemoWaterTurns = 2;

// Then the depth of field's bokeh: the layered one's quads and the
// scatter's sprites, over a row of far lights shown only in these turns.
const char* const kDemoBokehTurns[] = {"DepthOfField34", "DepthOfFieldScatter"};
constexpr int32_t kDemoBokehTurnCount = int32_t(std::size(kDemoBokehTurns));

struct effectsDemoCycler : TrellisBehaviour
{
    int32_t framesPerEffect = 60;
    GameObject* water = nullptr;
    GameObject* tiledWater = nullptr;
    GameObject* bokehLights = nullptr;
    int32_t shown = -2;

    Behaviour* EffectNamed(const char* className)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kEffectsAssemblyName), "", className);
        if (klass == nullptr)
            return nullptr;
        auto* effect = static_cast<Behaviour*>(GetComponent(Trellis::GetSystemType(klass)));
        return Exists(effect) ? effect : nullptr;
    }

    void Show(int32_t index)
    {
        shown = index;
        const int32_t effectCount = int32_t(std::size(kDemoEffects));
        const int32_t bokehFirst = effectCount + kDemoWaterTurns;
        const int32_t bokehTurn = index >= bokehFirst ? index - bokehFirst : -1;
        const std::string current = index >= 0 && index < effectCount ? kDemoEffects[index] : bokehTurn >= 0 ? kDemoBokehTurns[bokehTurn] : "";
        for (int32_t i = 0; i < effectCount; ++i)
            if (Behaviour* effect = EffectNamed(kDemoEffects[i]))
                effect->set_enabled(current == kDemoEffects[i]);
        for (int32_t i = 0; i < kDemoBokehTurnCount; ++i)
            if (Behaviour* effect = EffectNamed(kDemoBokehTurns[i]))
                effect->set_enabled(current == kDemoBokehTurns[i]);
        // The scatter blurs by its disc in its own turn, by its sprites in
        // the bokeh's.
        if (auto* scatter = static_cast<DepthOfFieldScatter*>(EffectNamed("DepthOfFieldScatter")))
            scatter->blurType = bokehTurn >= 0 ? DepthOfFieldScatter::BlurType::DX11 : DepthOfFieldScatter::BlurType::DiscBlur;
        GameObject* roots[kDemoWaterTurns] = {water, tiledWater};
        const char* names[kDemoWaterTurns] = {"Water", "tiled Water"};
        for (int32_t i = 0; i < kDemoWaterTurns; ++i)
            if (Exists(roots[i]))
                roots[i]->SetActive(index == effectCount + i);
        if (Exists(bokehLights))
            bokehLights->SetActive(bokehTurn >= 0);
        const std::string what = index < 0              ? std::string("no effect")
                                 : index < effectCount  ? std::string(kDemoEffects[index])
                                 : bokehTurn < 0        ? std::string(names[index - effectCount])
                                                        : std::string(kDemoBokehTurns[bokehTurn]) + " with bokeh";
        Debug::Log(Text("effectsDemo: " + what));
    }

    void Start()
    {
        if (auto* lut = static_cast<ColorCorrectionLut*>(EffectNamed("ColorCorrectionLut")))
        {
            VelkoEngine::Texture2D* strip = GradeStrip();
            lut->Convert(strip, Text("effectsDemo/grade"));
            Object::Destroy(strip);
        }
        // The curves: warm lights, cool shadows, a little more saturation.
        if (auto* curves = static_cast<ColorCorrectionCurves*>(EffectNamed("ColorCorrectionCurves")))
        {
            curves->redChannel = DemoCurve(0.62f, 1.0f);
            curves->greenChannel = DemoCurve(0.5f, 0.95f);
            curves->blueChannel = DemoCurve(0.42f, 0.8f);
            curves->UpdateTextures();
        }
    }

    void Update()
    {
        const int32_t period = framesPerEffect > 0 ? framesPerEffect : 1;
        const int32_t count = int32_t(std::size(kDemoEffects)) + kDemoWaterTurns + kDemoBokehTurnCount + 1;
        const int32_t index = (Time::frameCount() / period) % count - 1;
        if (index != shown)
            Show(index);
    }
};

const EffectScript<effectsDemoCycler, TrellisBehaviour> s_EffectsDemoCycler("effectsDemoCycler", [](auto& c) {
    c.Field("framesPerEffect", &effectsDemoCycler::framesPerEffect);
    c.Field("water", &effectsDemoCycler::water);
    c.Field("tiledWater", &effectsDemoCycler::tiledWater);
    c.Field("bokehLights", &effectsDemoCycler::bokehLights);
});
} // namespace
