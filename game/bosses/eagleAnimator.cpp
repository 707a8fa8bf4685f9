// The eagle's animator: its wing beats.
#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/EagleBrain.h"
#include "scripting-api/Application/Time.h"

namespace eagleAnimatorFile {
using namespace BossScriptSupport;

// Picks the eagle's picture from its controller's velocity: looping wing beats while rising, the
// first beat frame while sinking, the idle picture at a standstill. `Start` fetches the controller
// and renderer that `Update` uses, and an eagle that `FellOut` reports is destroyed before
// anything is drawn.
struct eagleAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    Object* idle = nullptr;
    ObjectArray* textures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (FellOut(this))
        {
            Object::Destroy(gameObject());
            return;
        }
        counter += VelkoEngine::Time::deltaTime() * frameRate;
        const Vector3 vel = ControllerVelocity(controller);
        const float length = static_cast<float>(FrameCount(textures));
        // Wings beat while it climbs, held while it glides down.
        if (vel.y > 0.0f)
        {
            // `counter` is time in frames, `i` the next frame to draw; at a rate of 8 one comes
            // due every 0.125 s.
            if (counter < length && counter > static_cast<float>(i))
                ShowFrame(picture, FrameAt(textures, static_cast<size_t>(i++)), false);
            if (counter >= length)
                counter = 0.0f, i = 0;
        }
        if (vel.y < 0.0f)
            ShowFrame(picture, FrameAt(textures, 0), true);
        // Level flight, with y at 0 but x not, meets none of the three tests and keeps the last
        // picture.
        if (vel.x == 0.0f && vel.y == 0.0f && vel.z == 0.0f)
            ShowFrame(picture, idle, true);
    }
};

const GameScript<eagleAnimator> s_EagleAnimator("eagleAnimator", [](auto& c) {
    c.Field("frameRate", &eagleAnimator::frameRate);
    c.Field("idle", &eagleAnimator::idle);
    c.Field("textures", &eagleAnimator::textures);
});
} // namespace eagleAnimatorFile
