// Whatever touches the cabbage is told it is scared away.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace skunkcabbageFile
{
using namespace WorldScripts;

struct skunkcabbage : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(Ref<Collider> other)
    {
        if (other)
            Broadcast(other->gameObject(), "scaredAway");
    }
};

const GameScript<skunkcabbage> s_Skunkcabbage("skunkcabbage");
} // namespace skunkcabbageFile
