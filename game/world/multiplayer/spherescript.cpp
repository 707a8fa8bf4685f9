// Turns red on every peer while something is inside it.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace spherescriptFile
{
using namespace WorldScripts;
using MultiplayerScripts::CallAllBuffered;

struct spherescript : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(VelkoEngine::Collider*)
    {
        Print("Hello!");
        CallAllBuffered(this, "SetColor", Boxed(Vector3(1.0f, 0.0f, 0.0f)));
    }

    void OnTriggerExit(VelkoEngine::Collider*) { CallAllBuffered(this, "RevertColor", Boxed(Vector3(0.25f, 0.25f, 0.25f))); }

    void SetColor(Vector3 colour) { Paint(colour); }
    void RevertColor(Vector3 colour) { Paint(colour); }

private:
    void Paint(const Vector3& colour)
    {
        Print("all buffered received color change");
        Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (renderer && renderer->material())
            renderer->material()->set_color(VelkoEngine::Color(colour.x, colour.y, colour.z, 0.25f));
    }
};

const GameScript<spherescript> s_SphereScript("spherescript",
                                              [](auto& c)
                                              {
                                                  c.template Method<&spherescript::SetColor>("SetColor").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&spherescript::RevertColor>("RevertColor").template Attribute<VelkoEngine::RPC>();
                                              });
} // namespace spherescriptFile
