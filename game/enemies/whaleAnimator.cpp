// The whale's frames: idle, swimming, and its mouth opening.
#include <cmath>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace whaleAnimatorFile {
using namespace EnemyScripts;

// Update and the two mouth coroutines share one renderer, and mouthOpen says whose turn it is.
// While it is set, Update leaves the picture alone.
struct whaleAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* swimTextures = nullptr;
    ObjectArray* mouthTextures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    bool mouthOpen = false;
    // Shared by the idle and swim cycles, so changing between them does not start the count again.
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (mouthOpen)
            return;
        const float speed = std::fabs(ControllerVelocity(controller).x);
        // Standing still counts 6 a second; moving counts four times the speed, so at speed 2 it
        // is 8. Scaling by deltaTime keeps the pace independent of the frame rate. Only a speed of
        // exactly zero counts as idle.
        counter += (speed == 0.0f ? 6.0f : speed * 4.0f) * VelkoEngine::Time::deltaTime();
        StepCycle(picture, speed == 0.0f ? idleTextures : swimTextures, counter, i, false);
    }

    ScriptEnumerator* openMouth()
    {
        // Stays set when this coroutine ends, so the last mouth frame remains on screen until
        // closeMouth has run.
        mouthOpen = true;
        for (size_t k = 0; k < FrameCount(mouthTextures); ++k)
        {
            ShowFrame(picture, FrameAt(mouthTextures, k), false);
            co_yield VelkoEngine::WaitForSeconds::New(0.15f);
        }
    }

    ScriptEnumerator* closeMouth()
    {
        // The mouth has five frames, shown back from the last.
        for (size_t k = 0; k < FrameCount(mouthTextures); ++k)
        {
            // With five frames, k from 0 to 4 shows 4, 3, 2, 1, 0. The test keeps the unsigned
            // subtraction from wrapping when k passes 4; frame 0 is repeated instead.
            ShowFrame(picture, FrameAt(mouthTextures, k <= 4 ? 4 - k : 0), false);
            co_yield VelkoEngine::WaitForSeconds::New(0.15f);
        }
        // Cleared only after the last frame has had its 0.15 s, since Update would otherwise draw
        // over the closing mouth.
        mouthOpen = false;
    }
};

const GameScript<whaleAnimator> s_WhaleAnimator("whaleAnimator", [](auto& c) {
    c.Field("idleTextures", &whaleAnimator::idleTextures);
    c.Field("swimTextures", &whaleAnimator::swimTextures);
    c.Field("mouthTextures", &whaleAnimator::mouthTextures);
    c.template Method<&whaleAnimator::openMouth>("openMouth");
    c.template Method<&whaleAnimator::closeMouth>("closeMouth");
});
} // namespace whaleAnimatorFile
