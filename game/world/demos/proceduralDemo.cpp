// The procedural-texture demonstration: a stone material whose texture the
// texture generator makes in the background. Every `period` seconds the
// script gives the material another colour and roughness and asks for its
// textures again; the frames go on while the worker generates them. The
// material keeps its first outputs in the output cache, so a second run
// with the same cache folder shows them without generating.
#include <cstdio>

#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "game/GameScripts.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using VelkoEngine::Debug;

struct ProceduralDemoLook
{
    float colour[4];
    float roughness;
};

// Moss, sandstone, slate, rust.
const ProceduralDemoLook kProceduralDemoLooks[] = {
    {{0.35f, 0.62f, 0.28f, 1.0f}, 0.5f},
    {{0.86f, 0.68f, 0.42f, 1.0f}, 2.5f},
    {{0.38f, 0.45f, 0.58f, 1.0f}, 1.0f},
    {{0.72f, 0.30f, 0.16f, 1.0f}, 3.5f},
};

struct proceduralDemo : VelkoEngine::TrellisBehaviour
{
    // The procedural material the stone quad shows.
    VelkoEngine::Material* material = nullptr;
    float period = 1.5f;
    float elapsed = 0.0f;
    int32_t step = 0;
    bool reported = false;

    ::ProceduralMaterial* Native() const { return RenderingBindings::LiveObjectOf<::ProceduralMaterial>(material); }

    void Start()
    {
        Debug::Log(Trellis::NewString(Native() != nullptr ? "proceduralDemo: the procedural material found"
                                                          : "proceduralDemo: the material field is no procedural material"));
    }

    void Update()
    {
        ::ProceduralMaterial* native = Native();
        if (native == nullptr)
            return;
        const std::vector<::ProceduralTexture*>& textures = native->GetTextures();
        const bool shown = !textures.empty() && textures[0] != nullptr && textures[0]->GetUploadState() == kProctexUploadGenerated;
        if (shown && !reported)
        {
            reported = true;
            Debug::Log(Trellis::NewString(native->HasFlag(kProctexFlagCacheWritten)
                                              ? "proceduralDemo: the first textures generated and written to the output cache"
                                              : "proceduralDemo: the first textures read from the output cache"));
        }
        elapsed += VelkoEngine::Time::deltaTime();
        if (!shown || elapsed < period * float(step + 1))
            return;
        ++step;
        const ProceduralDemoLook& look = kProceduralDemoLooks[step % 4];
        native->QueueInputValue("colour", look.colour);
        const float roughness[4] = {look.roughness, 0.0f, 0.0f, 0.0f};
        native->QueueInputValue("roughness", roughness);
        native->RebuildTextures();
        char line[128];
        std::snprintf(line, sizeof(line), "proceduralDemo: look %d (colour %.2f %.2f %.2f, roughness %.1f) asked for", step % 4,
                      double(look.colour[0]), double(look.colour[1]), double(look.colour[2]), double(look.roughness));
        Debug::Log(Trellis::NewString(line));
    }
};

const GameScript<proceduralDemo> s_ProceduralDemo("proceduralDemo",
                                                  [](auto& c)
                                                  {
                                                      c.Field("material", &proceduralDemo::material);
                                                      c.Field("period", &proceduralDemo::period);
                                                  });
} // namespace
