// The elder who teaches both players: faces the one in front of him and
// tells the skill teacher who came and went.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace multiplayerElderFile
{
using namespace WorldScripts;
using MultiplayerScripts::LobbyFall;
using MultiplayerScripts::SetScaleX;

// Holds one deer at a time as its target: the first to enter the trigger is taken and learnObj
// hears "increase", and when that same deer leaves, learnObj hears "decrease" and the place is
// free. Update turns the elder by the sign of his x scale and lets him fall through the
// controller. Both rely on what Start stores.
struct multiplayerElder : VelkoEngine::TrellisBehaviour
{
    GameObject* learnObj = nullptr;
    Ref<GameObject> target = nullptr;
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    float origX = 0.0f;
    float yVel = 0.0f;

    void Start()
    {
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
        origX = transform()->localScale().x;
        // He starts mirrored. With origX 2 the scale begins at -2, becomes 2 for a target to the
        // right or at the same x, and -2 for one to the left.
        SetScaleX(transform(), -origX);
    }

    void Update()
    {
        Transform* transform = this->transform();
        // Without a target he keeps the way he last faced.
        if (target)
            SetScaleX(transform, target->transform()->position().x >= transform->position().x ? origX : -origX);
        const float dt = VelkoEngine::Time::deltaTime();
        // The fall speed is carried from frame to frame: the old value goes in and the new one is
        // kept. Times dt it is a distance, so -5 over 0.02 seconds moves him 0.1 down.
        yVel = LobbyFall(controller, yVel, dt);
        if (controller)
            controller->Move(Vector3(0.0f, yVel * dt, 0.0f));
    }

    // Hits on the elder do nothing.
    void networkHit() {}

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        // Done before the target test, so a second deer stops colliding with the elder's collider
        // as well.
        if (Ref own = OwnComponent<VelkoEngine::Collider>(this, "Collider"))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        if (target)
            return;
        target = other->gameObject();
        Send(learnObj, "increase");
    }

    void OnTriggerExit(Ref<VelkoEngine::Collider> other)
    {
        // Another deer walking out must not release the one being taught, so only the target's own
        // exit counts.
        if (!other || !target || other->gameObject() != target)
            return;
        Send(learnObj, "decrease");
        target = nullptr;
    }
};

const GameScript<multiplayerElder> s_MultiplayerElder("multiplayerElder",
                                                      [](auto& c)
                                                      {
                                                          c.Field("learnObj", &multiplayerElder::learnObj);
                                                          c.Field("target", &multiplayerElder::target);
                                                          c.Field("controller", &multiplayerElder::controller);
                                                          c.Field("origX", &multiplayerElder::origX);
                                                          c.Field("yVel", &multiplayerElder::yVel);
                                                          // Registered though empty, so that a hit sent to the
                                                          // elder by this name finds a method.
                                                          c.template Method<&multiplayerElder::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
                                                      });
} // namespace multiplayerElderFile
