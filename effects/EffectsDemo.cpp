// The image effects' demonstration: the camera's effects take turns, one at
// a time, each for a while; the plain picture comes first.
#include <iterator>
#include <string>

#include "effects/PostEffectsBase.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"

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
                                    "ContrastEnhance",       "Tonemapping"};

struct effectsDemoCycler : TrellisBehaviour
{
    int32_t framesPerEffect = 60;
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
        for (int32_t i = 0; i < int32_t(std::size(kDemoEffects)); ++i)
            if (Behaviour* effect = EffectNamed(kDemoEffects[i]))
                effect->set_enabled(i == index);
        Debug::Log(Text(std::string("effectsDemo: ") + (index < 0 ? "no effect" : kDemoEffects[index])));
    }

    void Update()
    {
        const int32_t period = framesPerEffect > 0 ? framesPerEffect : 1;
        const int32_t count = int32_t(std::size(kDemoEffects)) + 1;
        const int32_t index = (Time::frameCount() / period) % count - 1;
        if (index != shown)
            Show(index);
    }
};

const EffectScript<effectsDemoCycler, TrellisBehaviour> s_EffectsDemoCycler("effectsDemoCycler", [](auto& c) {
    c.Field("framesPerEffect", &effectsDemoCycler::framesPerEffect);
});
} // namespace
