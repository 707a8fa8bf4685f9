// The camera's shake: "startShaking" with seconds moves the camera it sits
// on by small random steps of its local position, one every `speed` seconds,
// for that long; the camera keeps the place the steps took it to, which the
// follow camera then eases back from. "stopShaking" takes the steps back.
#include <cstdint>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace
{
using namespace WorldScripts;

struct camerashake : VelkoEngine::TrellisBehaviour
{
    float intensity = 0.03f;
    float speed = 0.05f;
    bool shakeX = true;
    bool shakeY = true;
    float counter = 0.0f;
    bool isShaking = false;
    // What the steps of the shake running now added to the local position.
    Vector3 shaken;
    // The shake draws from its own sequence: how long and how often the
    // camera shakes must not change the world the game's random numbers
    // make (blocks, content, drops).
    uint32_t draws = 12345u;

    float Draw(float from, float to)
    {
        draws = draws * 1664525u + 1013904223u;
        return from + (to - from) * float(draws >> 8) / float(1u << 24);
    }

    // A second shake while one runs adds a second timer; the first to run
    // out stops the shake.
    ScriptEnumerator* startShaking(float shakeTime)
    {
        if (!isShaking)
            shaken = Vector3(0.0f, 0.0f, 0.0f);
        isShaking = true;
        co_yield VelkoEngine::WaitForSeconds::New(shakeTime);
        isShaking = false;
    }

    // The camera's rest is where the follow camera puts it, not the rig's
    // origin: the shake's own steps are taken back.
    void stopShaking()
    {
        isShaking = false;
        Transform* transform = this->transform();
        transform->set_localPosition(transform->localPosition() - shaken);
        shaken = Vector3(0.0f, 0.0f, 0.0f);
    }

    void Update()
    {
        if (!isShaking)
            return;
        counter += VelkoEngine::Time::deltaTime();
        if (counter <= speed)
            return;
        Vector3 step(0.0f, 0.0f, 0.0f);
        if (shakeX)
            step.x = Draw(-intensity, intensity);
        if (shakeY)
            step.y = Draw(-intensity, intensity);
        Transform* transform = this->transform();
        transform->set_localPosition(transform->localPosition() + step);
        shaken = shaken + step;
        counter = 0.0f;
    }
};

const GameScript<camerashake> s_CameraShake("camerashake", [](auto& c) {
    c.Field("intensity", &camerashake::intensity);
    c.Field("speed", &camerashake::speed);
    c.Field("shakeX", &camerashake::shakeX);
    c.Field("shakeY", &camerashake::shakeY);
    c.Field("counter", &camerashake::counter);
    c.Field("isShaking", &camerashake::isShaking);
    c.template Method<&camerashake::startShaking>("startShaking");
    c.template Method<&camerashake::stopShaking>("stopShaking");
});
} // namespace
