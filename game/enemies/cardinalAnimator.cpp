// The cardinal companion's animator: its wing beats, glide and perch.
#include "game/GameScripts.h"
#include "game/enemies/CardinalBrain.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace cardinalAnimatorFile {
using namespace EnemyScripts;

// Chooses the cardinal's picture each frame from one velocity, which comes from NetworkCopyMotion
// or, when that gives none, from the controller. Falling faster than 2 shows a single glide
// picture, anything else steps through the wing frames, and a velocity of zero in x and y puts the
// perch picture over either.
struct cardinalAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    ObjectArray* textures = nullptr;
    int32_t glideNum = 4;
    Object* perch = nullptr;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        // Another peer's cardinal flies as its owner says.
        Vector3 vel;
        bool grounded = false;
        if (!NetworkCopyMotion(this, vel, grounded))
            vel = ControllerVelocity(controller);
        if (vel.y >= -2.0f)
        {
            // The counter runs in frames and i is the next one to show. At a rate of 8 and 0.05 s
            // an update it grows by 0.4, so frame 0 shows at 0.4 and frame 1 at 1.2.
            counter += VelkoEngine::Time::deltaTime() * frameRate;
            const int32_t length = static_cast<int32_t>(FrameCount(textures));
            if (counter > static_cast<float>(i) && i < length)
                ShowFrame(picture, FrameAt(textures, static_cast<size_t>(i++)), false);
            // Both go back together, or the counter would run ahead of i. An empty set has length
            // 0 and resets on every pass.
            if (i >= length)
                i = 0, counter = 0.0f;
        }
        else
        {
            ShowFrame(picture, FrameAt(textures, static_cast<size_t>(glideNum)), true);
        }
        if (vel.x == 0.0f && vel.y == 0.0f)
            ShowFrame(picture, perch, true);
    }
};

const GameScript<cardinalAnimator> s_CardinalAnimator("cardinalAnimator", [](auto& c) {
    c.Field("frameRate", &cardinalAnimator::frameRate);
    c.Field("textures", &cardinalAnimator::textures);
    c.Field("glideNum", &cardinalAnimator::glideNum);
    c.Field("perch", &cardinalAnimator::perch);
    c.Field("syncScript", &cardinalAnimator::syncScript);
});
} // namespace cardinalAnimatorFile
