#pragma once

#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

// The overlay a scene fade raises over the screen before the next scene
// loads.
namespace SceneFadeScripts
{
using namespace MenuScripts;

// Raises the alpha of `self`'s overlay by `step`; whether the scene loads.
template <class Step> bool RaiseOverlay(VelkoEngine::Component* self, Step step)
{
    GUITexture* overlay = OwnTexture(self);
    if (!Alive(overlay))
    {
        PrintError("the scene fade on " + NameOf(self->gameObject()) + " has no GUITexture");
        return false;
    }
    bool load = false;
    SetAlpha(overlay, step(overlay->color().a, VelkoEngine::Time::deltaTime(), load));
    return load;
}
} // namespace SceneFadeScripts
