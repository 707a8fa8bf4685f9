// A texture that scrolls while it is seen.
#include "game/GameScripts.h"
#include "game/world/camera/CameraEffects.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace MaterialAnimation2File
{
using namespace WorldScripts;
using VelkoEngine::Vector2;

struct MaterialAnimation2 : VelkoEngine::TrellisBehaviour
{
    float scrollSpeed = 0.5f;
    bool u = false;
    bool v = false;
    bool smart = true;
    // Fetched once in Start. Without a renderer it stays as it was set, and a null material makes
    // Update advance the offset only.
    Ref<VelkoEngine::Material> cachedMaterial = nullptr;
    float offset = 0.0f;

    void Start()
    {
        if (Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer"))
            cachedMaterial = renderer->material();
    }

    void Update()
    {
        // Runs before the test below, so the offset moves on even while neither axis is chosen.
        offset = ScrolledOffset(offset, scrollSpeed, VelkoEngine::Time::smoothDeltaTime());
        if (!cachedMaterial || (!u && !v))
            return;
        // An axis that is not chosen is written as 0, which replaces any offset the material had
        // there.
        cachedMaterial->SetTextureOffset(Text("_MainTex"), Vector2(u ? offset : 0.0f, v ? offset : 0.0f));
    }

    void OnBecameVisible()
    {
        // Being disabled stops Update, so the scroll freezes while unseen and goes on from the
        // same offset. With smart set, a component disabled elsewhere is also enabled again once
        // seen.
        if (smart)
            set_enabled(true);
    }
    void OnBecameInvisible()
    {
        if (smart)
            set_enabled(false);
    }
};

const GameScript<MaterialAnimation2> s_MaterialAnimation2("MaterialAnimation2", [](auto& c) {
    c.Field("scrollSpeed", &MaterialAnimation2::scrollSpeed);
    c.Field("u", &MaterialAnimation2::u);
    c.Field("v", &MaterialAnimation2::v);
    c.Field("smart", &MaterialAnimation2::smart);
    c.Field("cachedMaterial", &MaterialAnimation2::cachedMaterial);
    c.Field("offset", &MaterialAnimation2::offset);
});
} // namespace MaterialAnimation2File
