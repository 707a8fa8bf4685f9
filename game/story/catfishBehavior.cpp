// A catfish of the pond's sub-quest: swims left and right, turning at the
// walls, and eats the fish food that falls in.
#include "game/GameScripts.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"

namespace catfishBehaviorFile {
using namespace StoryComponents;

struct catfishBehavior : VelkoEngine::TrellisBehaviour
{
    float speed = 0.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    bool goingLeft = false;
    // Blocks a second turn until switchCounter has passed 0.25 s. The fish may still touch the
    // wall in the frames after a turn and would otherwise flip back and forth there.
    bool canSwitch = true;
    float switchCounter = 0.0f;
    float origX = 0.0f;

    void Start()
    {
        origX = transform()->localScale().x;
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        speed = VelkoEngine::Random::Range(1.75f, 3.0f);
        // The integer Range leaves out its upper bound, so it gives 0 or 1 and each direction has
        // an even chance.
        goingLeft = VelkoEngine::Random::Range(0, 2) == 0;
    }

    bool TouchedSides()
    {
        // The flags describe the controller's latest Move, so this reports a wall met by the
        // previous Swim.
        return Alive(controller) && (int32_t(controller->collisionFlags()) & int32_t(VelkoEngine::Sides)) != 0;
    }

    void Swim(float direction)
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (Alive(controller))
            controller->Move(Vector3(direction * speed * dt, 0.0f, 0.0f));
        Transform* transform = this->transform();
        Vector3 scale = transform->localScale();
        // Mirrors the scale stored by Start instead of negating the current one, so repeated calls
        // in one direction do not flip the picture.
        scale.x = direction < 0.0f ? -origX : origX;
        transform->set_localScale(scale);
    }

    void Update()
    {
        if (goingLeft)
        {
            if (canSwitch && TouchedSides())
            {
                goingLeft = false;
                canSwitch = false;
            }
            Swim(-1.0f);
        }
        // Tested afresh, not as an else: after a turn at the left wall both Swims run in this
        // frame and the fish ends up facing right. The cleared canSwitch stops this branch from
        // turning it straight back.
        if (!goingLeft)
        {
            if (canSwitch && TouchedSides())
            {
                goingLeft = true;
                canSwitch = false;
            }
            Swim(1.0f);
        }
        if (!canSwitch)
        {
            switchCounter += VelkoEngine::Time::deltaTime();
            if (switchCounter > 0.25f)
            {
                switchCounter = 0.0f;
                canSwitch = true;
            }
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Alive(other))
            return;
        const std::string tag = ToText(other->gameObject()->tag());
        Collider* own = FirstColliderOf(gameObject());
        // From here on the fish and these characters pass through each other instead of blocking
        // the way.
        if ((tag == "Player" || tag == "Friendly" || tag == "Enemy") && other != own && Alive(own))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        // Sent to whatever entered, without a tag test. catfishFood answers it, but ignores it
        // during its first half second.
        Broadcast(other->gameObject(), "eatFishFood");
    }
};

const GameScript<catfishBehavior> s_CatfishBehavior("catfishBehavior", [](auto& c) {
    c.Field("speed", &catfishBehavior::speed);
    c.Field("controller", &catfishBehavior::controller);
    c.Field("goingLeft", &catfishBehavior::goingLeft);
    c.Field("canSwitch", &catfishBehavior::canSwitch);
    c.Field("switchCounter", &catfishBehavior::switchCounter);
    c.Field("origX", &catfishBehavior::origX);
});
} // namespace catfishBehaviorFile
