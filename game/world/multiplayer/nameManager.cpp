// The partner's name over its deer, never mirrored.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace nameManagerFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;

// Keeps the text readable while the deer above it turns by flipping its x scale, and shows or
// hides it on two messages. Update gives its own x scale the same sign as the deer's, so the two
// flips cancel. This relies on the deer being exactly two levels up.
struct nameManager : VelkoEngine::TrellisBehaviour
{
    float origX = 0.0f;

    void Start()
    {
        origX = transform()->localScale().x;
        // The name stays hidden until turnNameOn arrives.
        Show(false);
        // Outside a network game the whole object goes, not just the script.
        if (!NetworkGame())
            Object::Destroy(gameObject());
    }

    void Update()
    {
        Transform* own = transform();
        Transform* parent = own->parent();
        Transform* deer = parent != nullptr ? parent->parent() : nullptr;
        const Vector3 scale = own->localScale();
        // With no grandparent it counts as facing right.
        const bool facingRight = deer == nullptr || deer->localScale().x >= 0.0f;
        // With origX 0.5 and a deer at -1, its own x becomes -0.5, and -1 times -0.5 is positive
        // again.
        own->set_localScale(Vector3(facingRight ? origX : -origX, scale.y, scale.z));
    }

    void turnNameOn() { Show(true); }
    void turnNameOff() { Show(false); }

private:
    void Show(bool shown)
    {
        Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (renderer)
            renderer->set_enabled(shown);
    }
};

const GameScript<nameManager> s_NameManager("nameManager",
                                            [](auto& c)
                                            {
                                                c.Field("origX", &nameManager::origX);
                                                c.template Method<&nameManager::turnNameOn>("turnNameOn");
                                                c.template Method<&nameManager::turnNameOff>("turnNameOff");
                                            });
} // namespace nameManagerFile
