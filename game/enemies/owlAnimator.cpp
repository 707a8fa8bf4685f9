// The owl's frames by its velocity: perched, straight up or down, right,
// left; an owl with no ground under it is gone.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/FlyingScriptBody.h"

namespace owlAnimatorFile {
using namespace FlyingEnemyScripts;

// Shows the owl picture that fits its current velocity. Each Update first removes an owl with
// nothing beneath it, then takes the velocity from the network for a copy or from the controller
// otherwise, and has OwlFrame turn it into a frame index. No state but counter carries the
// animation from one frame to the next.
struct owlAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    ObjectArray* textures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (!VelkoEngine::Physics::Raycast(transform()->position(), Vector3(0.0f, -1.0f, 0.0f)))
        {
            Object::Destroy(gameObject());
            // Leaves at once, so a destroyed owl is not drawn again this frame.
            return;
        }
        // Tries again each frame until a renderer is found, in case there was none yet at Start.
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        // Another peer's owl flies as its owner says.
        Vector3 vel;
        bool grounded = false;
        // The controller is read only when no network motion was supplied.
        if (!NetworkCopyMotion(this, vel, grounded))
            vel = ControllerVelocity(controller);
        const int32_t frame = OwlFrame(ToEnemy(vel), VelkoEngine::Time::deltaTime(), frameRate, counter);
        // A negative index means no change, and the last picture stays. It must be caught before
        // the cast, which would turn -1 into a huge index.
        if (frame >= 0)
            ShowFrame(picture, FrameAt(textures, static_cast<size_t>(frame)), true);
    }
};

const GameScript<owlAnimator> s_OwlAnimator("owlAnimator", [](auto& c) {
    c.Field("frameRate", &owlAnimator::frameRate);
    c.Field("textures", &owlAnimator::textures);
});
} // namespace owlAnimatorFile
