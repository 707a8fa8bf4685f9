// The snapping turtle boss's animator: its frames (walk, lunge, the head into
// the shell).
#include <memory>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "game/bosses/TurtleBossBrain.h"
#include "scripting-api/Application/Time.h"

namespace turtleBossAnimatorFile {
using namespace BossScriptSupport;

// Picks the turtle's picture each update from three sets: walking by the controller's speed, the
// lunge by time, and hiding by a coroutine with its own timetable. The flags isAttacking and
// isHiding decide who may draw, and the walk runs only when both are clear. Walk and lunge share
// i, the next frame, and counter, the time in frames. doAttack and doHide are called by name and
// set the flags that Update obeys.
struct turtleBossAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* hideTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    GameObject* headTrigger = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    bool isAttacking = false;
    bool isHiding = false;
    int32_t i = 0;
    float counter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Only the sideways speed counts, in either direction; falling does not move the legs.
        const float s = std::abs(ControllerVelocity(controller).x);
        if (!isAttacking && !isHiding)
        {
            if (s > 0.25f)
            {
                // The legs keep pace with the body: a speed of 3 plays 6 frames a second.
                counter += s * 2.0f * dt;
                // Testing the wrap first keeps i inside the array: with 4 pictures, counter passes
                // 4 before i = 4 could be shown. With none, it wraps each time and no frame is
                // fetched.
                if (counter > static_cast<float>(FrameCount(walkTextures)))
                    i = 0, counter = 0.0f;
                else if (counter > static_cast<float>(i))
                    ShowFrame(picture, FrameAt(walkTextures, static_cast<size_t>(i++)), false);
            }
            else if (s < 0.25f)
            {
                // i and counter are left alone, so the walk picks up where it stopped. At exactly
                // 0.25 neither branch runs and the picture stays.
                ShowFrame(picture, FrameAt(walkTextures, 0), true);
            }
        }
        if (isAttacking)
        {
            counter += dt * 12.0f;
            const float length = static_cast<float>(FrameCount(attackTextures));
            if (counter > static_cast<float>(i))
            {
                // Here i < counter <= length, so i is a valid index. With 6 pictures the last
                // appears once counter passes 5, at about 0.42 s, and the lunge ends once it
                // passes 6, at about 0.5 s.
                if (counter <= length)
                    ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
                if (counter > length)
                    isAttacking = false, i = 0, counter = 0.0f;
            }
        }
    }

    ScriptEnumerator* doAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
        // An upper limit: at 12 frames a second, a set of more than 12 pictures is cut off here,
        // while a shorter one has already ended in Update.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        isAttacking = false;
    }

    void HeadIsTrigger(bool trigger)
    {
        // A head object that is not there, or has no collider, makes this do nothing.
        auto* collider = Exists(headTrigger) ? EngineComponent<Collider>(headTrigger->transform(), "Collider") : nullptr;
        if (Exists(collider))
            collider->set_isTrigger(trigger);
    }

    // The head into the shell and out again, 1.7 s in all.
    ScriptEnumerator* doHide()
    {
        // Ends a lunge in progress, since Update would otherwise draw its frames over the hiding
        // ones.
        isAttacking = false;
        isHiding = true;
        HeadIsTrigger(true);
        // Frames 0 to 2 pull the head in, 3 is held for 1.5 s, and 2 and 1 bring it out twice as
        // fast.
        static constexpr struct
        {
            size_t frame;
            float seconds;
        } kSteps[] = {{0, 0.05f}, {1, 0.05f}, {2, 0.05f}, {3, 1.5f}, {2, 0.025f}, {1, 0.025f}};
        for (const auto& step : kSteps)
        {
            // The sequence needs its four pictures; a missing one stops it
            // with an index error.
            if (step.frame >= FrameCount(hideTextures))
                Trellis::RaiseIndexOutOfRange();
            ShowFrame(picture, FrameAt(hideTextures, step.frame), false);
            co_yield VelkoEngine::WaitForSeconds::New(step.seconds);
        }
        // Frame 0 closes the sequence without a wait of its own, and the walk may draw again once
        // isHiding is cleared.
        ShowFrame(picture, FrameAt(hideTextures, 0), false);
        HeadIsTrigger(false);
        isHiding = false;
    }
};

const GameScript<turtleBossAnimator> s_TurtleBossAnimator("turtleBossAnimator",
                                                          [](auto& c)
                                                          {
                                                              c.Field("walkTextures", &turtleBossAnimator::walkTextures);
                                                              c.Field("hideTextures", &turtleBossAnimator::hideTextures);
                                                              c.Field("attackTextures", &turtleBossAnimator::attackTextures);
                                                              c.Field("headTrigger", &turtleBossAnimator::headTrigger);
                                                              c.template Method<&turtleBossAnimator::doAttack>("doAttack");
                                                              c.template Method<&turtleBossAnimator::doHide>("doHide");
                                                          });
} // namespace turtleBossAnimatorFile
