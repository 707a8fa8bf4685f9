#pragma once

#include "scripting-api/Rendering/RenderingScriptClasses.h"

// A picture that shows nothing (clear, tinted away, or not wanted now) still
// costs every pixel it covers while its renderer is on: the renderer follows
// whether it is shown, switched only when that changes.
inline void DrawOnlyWhileShown(VelkoEngine::Ref<VelkoEngine::Renderer> renderer, bool shown)
{
    if (renderer && renderer->enabled() != shown)
        renderer->set_enabled(shown);
}
