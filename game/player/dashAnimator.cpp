// The dash's flip-book: frames 1 to 8 a 25th of a second each, then the
// resting frame 0.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
struct dashAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* textures = nullptr;

    // The renderer draws only while a frame past the resting one is up (its
    // material shows the resting frame from the start): the resting frame is
    // clear.
    void Show(VelkoEngine::Renderer* picture, size_t frame)
    {
        ShowFrame(picture, FrameAt(textures, frame), false);
        DrawOnlyWhileShown(picture, frame != 0);
    }

    void Start() { DrawOnlyWhileShown(EngineComponent<VelkoEngine::Renderer>(this, "Renderer"), false); }

    ScriptEnumerator* dashed()
    {
        VelkoEngine::Renderer* picture = EngineComponent<VelkoEngine::Renderer>(this, "Renderer");
        for (size_t frame = 1; frame <= 8; ++frame)
        {
            Show(picture, frame);
            co_yield WaitForSeconds::New(0.04f);
        }
        Show(picture, 0);
    }
};

const GameScript<dashAnimator> s_DashAnimator("dashAnimator",
                                              [](auto& c)
                                              {
                                                  c.Field("textures", &dashAnimator::textures);
                                                  c.template Method<&dashAnimator::dashed>("dashed");
                                              });
} // namespace PowerEffectScripts
