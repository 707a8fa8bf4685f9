// A bullet that starts falling a quarter second after it is fired.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace bulletFile
{
using namespace WorldScripts;

struct bullet : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
        Ref body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType);
        if (!body)
        {
            PrintError("bullet: no rigid body on " + NameOf(gameObject()));
            co_return;
        }
        body->set_useGravity(true);
    }
};

const GameScript<bullet> s_Bullet("bullet");
} // namespace bulletFile
