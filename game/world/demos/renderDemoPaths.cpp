// The render demonstration's camera: its rendering path takes turns, each
// for a while: deferred shading, the light pre-pass, then forward.
#include <cstdio>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/Camera.h"

using namespace VelkoEngine;

namespace
{
// Picks a rendering path from the frame count and, when the pick changes, sets it on the main
// camera and prints its name.
struct renderDemoPaths : TrellisBehaviour
{
    int32_t framesPerPath = 30;
    // -2 matches no index from 0 to 2, so the first Update goes through to set a path.
    int32_t shown = -2;

    void Update()
    {
        static const RenderingPath kPaths[] = {RenderingPath::DeferredShading, RenderingPath::DeferredLighting, RenderingPath::Forward};
        static const char* const kNames[] = {"deferred shading", "light pre-pass", "forward"};
        // At least 1, so that the division below cannot be by zero.
        const int32_t period = framesPerPath > 0 ? framesPerPath : 1;
        // With 30 frames a path, frame 75 gives 75 / 30 = 2, forward, and frame 90 gives 3 % 3 =
        // 0, deferred shading again.
        const int32_t index = (Time::frameCount() / period) % 3;
        if (index == shown)
            return;
        shown = index;
        if (Camera* camera = Camera::main())
            camera->set_renderingPath(kPaths[index]);
        char line[64];
        std::snprintf(line, sizeof(line), "renderDemo: %s", kNames[index]);
        WorldScripts::Print(line);
    }
};

const GameScript<renderDemoPaths> s_RenderDemoPaths("renderDemoPaths", [](auto& c) { c.Field("framesPerPath", &renderDemoPaths::framesPerPath); });
} // namespace
