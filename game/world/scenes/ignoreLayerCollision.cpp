// The physics layers a scene keeps apart.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace ignoreLayerCollisionFile
{
using namespace MenuScripts;

// Hands a pair of layer numbers to the physics at Start, so that objects on the one ignore
// collisions with those on the other.
struct ignoreLayerCollision : VelkoEngine::TrellisBehaviour
{
    int32_t firstLayer = 0;
    int32_t secondLayer = 6;

    void Start()
    {
        // Both ends of the range are accepted: 0 and 6 pass, while 0 and 32 log the message and
        // leave the layers as they were.
        if (firstLayer < 0 || firstLayer > 31 || secondLayer < 0 || secondLayer > 31)
        {
            PrintError("ignoreLayerCollision: layers " + std::to_string(firstLayer) + " and " + std::to_string(secondLayer) +
                       " are not both between 0 and 31");
            return;
        }
        VelkoEngine::Physics::IgnoreLayerCollision(firstLayer, secondLayer);
    }
};

const GameScript<ignoreLayerCollision> s_IgnoreLayerCollision("ignoreLayerCollision", [](auto& c) {
    c.Field("firstLayer", &ignoreLayerCollision::firstLayer);
    c.Field("secondLayer", &ignoreLayerCollision::secondLayer);
});
} // namespace ignoreLayerCollisionFile
