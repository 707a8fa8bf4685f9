// A stand-in until the deer exists: a walker that moves the "Player" object
// with the arrow keys so that the world has someone to build around.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

struct walkerStandIn : VelkoEngine::TrellisBehaviour
{
    float speed = 20.0f;

    void Update()
    {
        float direction = 0.0f;
        if (Input::GetKey(KeyCode::RightArrow))
            direction += 1.0f;
        if (Input::GetKey(KeyCode::LeftArrow))
            direction -= 1.0f;
        if (direction == 0.0f)
            return;
        VelkoEngine::Transform* transform = this->transform();
        const Vector3 position = transform->position();
        transform->set_position(Vector3(position.x + direction * speed * VelkoEngine::Time::deltaTime(), position.y, position.z));
    }
};

const GameScript<walkerStandIn> s_WalkerStandIn("walkerStandIn", [](auto& c) { c.Field("speed", &walkerStandIn::speed); });
} // namespace
