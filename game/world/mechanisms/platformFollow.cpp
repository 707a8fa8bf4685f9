// Keeps an object over this platform.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"

namespace platformFollowFile
{
using namespace WorldScripts;

// Carries an object along without parenting it, by writing its position again on each frame.
struct platformFollow : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> object = nullptr;
    float yOffset = 0.0f;

    void Update()
    {
        // The object may be unset or destroyed; the platform then does nothing.
        if (!object)
            return;
        Transform* followed = object->transform();
        const Vector3 here = transform()->position();
        const Vector3 there = followed->position();
        // Depth stays the object's own: a platform at (3, 2, 0) with yOffset 1.5 puts an object at
        // z -4 to (3, 3.5, -4).
        followed->set_position(Vector3(here.x, here.y + yOffset, there.z));
    }
};

const GameScript<platformFollow> s_PlatformFollow("platformFollow", [](auto& c) {
    c.Field("object", &platformFollow::object);
    c.Field("yOffset", &platformFollow::yOffset);
});
} // namespace platformFollowFile
