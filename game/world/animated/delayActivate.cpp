// A renderer shown or hidden after a delay.
#include "game/GameScripts.h"
#include "game/world/animated/FlipBookFrames.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace delayActivateFile
{
using namespace WorldScripts;
using FlipBookFrames::FlipBookRenderer;

struct delayActivate : VelkoEngine::TrellisBehaviour
{
    bool activate = true;
    bool deactivate = false;
    float delay = 1.0f;

    void Show(bool shown)
    {
        // Only the renderer is switched. The object stays active, so its coroutine can finish and
        // show it again.
        if (Ref<VelkoEngine::Renderer> renderer = FlipBookRenderer(this))
            renderer->set_enabled(shown);
    }

    // With both flags set the two waits follow each other: a delay of 1 hides the object for the
    // first second, shows it for the next and hides it from second 2 on. With neither flag nothing
    // changes.
    ScriptEnumerator* Start()
    {
        if (activate)
        {
            Show(false);
            co_yield VelkoEngine::WaitForSeconds::New(delay);
            Show(true);
        }
        if (deactivate)
        {
            co_yield VelkoEngine::WaitForSeconds::New(delay);
            Show(false);
        }
    }
};

const GameScript<delayActivate> s_DelayActivate("delayActivate", [](auto& c) {
    c.Field("activate", &delayActivate::activate);
    c.Field("deactivate", &delayActivate::deactivate);
    c.Field("delay", &delayActivate::delay);
});
} // namespace delayActivateFile
