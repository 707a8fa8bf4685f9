// A hermit thrown through the air, spinning into the depth.
#include "game/GameScripts.h"
#include "game/world/cutscenes/Train.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace thrownHermitFile
{
using namespace WorldScripts;

// Moves and turns its object each frame by the step a HermitFlight works out from the current
// depth and frame time, until Start destroys the object after two waits that add up to 11 seconds.
struct thrownHermit : VelkoEngine::TrellisBehaviour
{
    float speed = 23.0f;

    ScriptEnumerator* Start()
    {
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        co_yield VelkoEngine::WaitForSeconds::New(8.0f);
        Object::Destroy(gameObject());
    }

    void Update()
    {
        Transform* transform = this->transform();
        const Vector3 at = transform->position();
        // The flight is rebuilt in each Update, so speed is handed in and copied back to carry any
        // change to the next frame.
        HermitFlight flight{speed};
        const HermitFlight::Step step = flight.Update(at.z, VelkoEngine::Time::deltaTime());
        speed = flight.speed;
        const Vector3 angles = transform->eulerAngles();
        // Only the z angle turns; x and y keep the values just read.
        transform->set_eulerAngles(Vector3(angles.x, angles.y, angles.z + step.dAngle));
        transform->set_position(Vector3(at.x, at.y + step.dy, at.z + step.dz));
    }
};

const GameScript<thrownHermit> s_ThrownHermit("thrownHermit", [](auto& c) { c.Field("speed", &thrownHermit::speed); });
} // namespace thrownHermitFile
