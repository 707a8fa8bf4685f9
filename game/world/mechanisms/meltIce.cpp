// Ice that melts when what held it is gone.
#include "game/GameScripts.h"
#include "game/world/mechanisms/WorldEvents.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace meltIceFile
{
using namespace WorldScripts;

// Fades its object's material once node is gone, lowering the alpha through MeltAlpha on each
// frame, and destroys the object when that reports the end.
struct meltIce : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> node = nullptr;
    bool isMelting = false;

    void Update()
    {
        // A node that was never set counts as gone too. The flag stays up afterwards, and setting
        // it from outside melts the ice while node still exists.
        if (!node)
            isMelting = true;
        if (!isMelting)
            return;
        Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        // Without a renderer or material the ice neither fades nor gets destroyed.
        if (!renderer || !renderer->material())
            return;
        VelkoEngine::Material* material = renderer->material();
        VelkoEngine::Color color = material->color();
        bool gone = false;
        color.a = MeltAlpha(color.a, VelkoEngine::Time::deltaTime(), gone);
        material->set_color(color);
        if (gone)
            Object::Destroy(gameObject());
    }
};

const GameScript<meltIce> s_MeltIce("meltIce", [](auto& c) {
    c.Field("node", &meltIce::node);
    c.Field("isMelting", &meltIce::isMelting);
});
} // namespace meltIceFile
