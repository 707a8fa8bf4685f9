// The elder who teaches both players: faces the one in front of him and
// tells the skill teacher who came and went.
#include "game/GameScripts.h"
#include "game/world/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace multiplayerElderFile
{
using namespace WorldScripts;
using MultiplayerScripts::LobbyFall;
using MultiplayerScripts::SetScaleX;

struct multiplayerElder : VelkoEngine::TrellisBehaviour
{
    GameObject* learnObj = nullptr;
    GameObject* target = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    float origX = 0.0f;
    float yVel = 0.0f;

    void Start()
    {
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
        origX = get_transform()->localScale().x;
        SetScaleX(get_transform(), -origX);
    }

    void Update()
    {
        Transform* transform = get_transform();
        if (Object::op_Implicit(target))
            SetScaleX(transform, target->get_transform()->position().x >= transform->position().x ? origX : -origX);
        const float dt = VelkoEngine::Time::deltaTime();
        yVel = LobbyFall(controller, yVel, dt);
        if (Object::op_Implicit(controller))
            controller->Move(Vector3(0.0f, yVel * dt, 0.0f));
    }

    // Hits on the elder do nothing.
    void networkHit() {}

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        if (auto* own = OwnComponent<VelkoEngine::Collider>(this, "Collider"); Object::op_Implicit(own))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        if (Object::op_Implicit(target))
            return;
        target = other->get_gameObject();
        Send(learnObj, "increase");
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (!Object::op_Implicit(other) || !Object::op_Implicit(target) || other->get_gameObject() != target)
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
                                                          c.template Method<&multiplayerElder::networkHit>("networkHit");
                                                      });
} // namespace multiplayerElderFile
