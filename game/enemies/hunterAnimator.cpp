// The hunter's frames by its motion: idle, walk, run, the jump and the shot,
// and the frozen picture while it is frozen; it faces the way it moves.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace hunterAnimatorFile {
using namespace EnemyScripts;

// Chooses the hunter's picture each frame from its sideways speed, unless a shot is playing. A
// shot begins in groundAttack, whose groundAtk flag shuts the idle, walk and run branches of
// Update. Update then steps forward through the attack frames and hands over to LowerGun, which
// plays them backward and clears the flag. The loops and the shot share counter and i, so both are
// set to zero when a shot begins and when it ends.
struct hunterAnimator : VelkoEngine::TrellisBehaviour, EnemyFrameSets
{
    float frameRate = 12.0f;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    bool groundAtk = false;
    bool groundEnding = false;
    bool isAggro = false;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    float origX = 1.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
        picture = AnimalRenderer(this);
        origX = transform()->localScale().x;
    }

    // One step of a looping set: the frame at the index once the counter
    // has passed it; `onlyIfDifferent` frames advance only when shown.
    void Cycle(ObjectArray* frames, bool onlyIfDifferent) { StepCycle(picture, frames, counter, i, onlyIfDifferent); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Another peer's hunter moves as its owner says.
        Vector3 velocity;
        bool grounded = false;
        ReadMotion(this, controller, velocity, grounded);
        FaceMotion(transform(), velocity.x, origX, 0.25f);
        // Returning here leaves counter and i as they are, so the set that was playing goes on
        // from the same frame after the thaw.
        if (StepFrozen(picture, transform()->position(), dt))
            return;
        const float s = velocity.x < 0.0f ? -velocity.x : velocity.x;
        // Steps follow ground speed so that the feet keep pace. At frameRate 12 a stroll at 3 adds
        // 4.5 frames a second and a run at 6 adds 9.
        if (!groundAtk && s > 0.25f)
            counter += s * dt * frameRate * 0.125f;
        if (s < 0.25f && !groundAtk)
        {
            if (!isAggro)
            {
                counter += dt * frameRate * 0.5f;
                Cycle(idleTextures, false);
            }
            else
            {
                // Standing in aggro holds attack frame 0, the picture LowerGun also ends on, so
                // the hunter keeps its aim between shots.
                ShowFrame(picture, FrameAt(attackTextures, 0), true);
            }
        }
        if (grounded && !groundAtk)
        {
            if (s > 0.25f && s < 4.0f)
                Cycle(walkTextures, true);
            else if (s > 4.0f)
                Cycle(runTextures, true);
        }
        if (groundAtk && !groundEnding)
        {
            counter += dt * frameRate;
            const float length = static_cast<float>(FrameCount(attackTextures));
            // Frame i appears once counter has passed i, at most one per Update. With 7 frames at
            // rate 12 the raise takes about 0.58 s.
            if (counter < length && counter > static_cast<float>(i))
            {
                ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(i)), false);
                ++i;
            }
            if (counter > length)
            {
                // Set before the coroutine starts, because it shuts this branch; without it each
                // later Update would start another LowerGun.
                groundEnding = true;
                StartCoroutine(LowerGun());
            }
        }
    }

    ScriptEnumerator* LowerGun()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.3f);
        if (FrameCount(attackTextures) < 7)
        {
            PrintError("hunterAnimator: the attack frames hold fewer than 7 pictures");
            co_return;
        }
        // Runs from frame 6 down to 0 at 0.05 s each, about 0.35 s in all, after the 0.3 s hold.
        // The count check above keeps index 6 within the set.
        for (int32_t frame = 6; frame >= 0; --frame)
        {
            ShowFrame(picture, FrameAt(attackTextures, static_cast<size_t>(frame)), false);
            co_yield VelkoEngine::WaitForSeconds::New(0.05f);
        }
        groundAtk = groundEnding = false;
        counter = 0.0f;
        i = 0;
    }

    void groundAttack()
    {
        groundAtk = true;
        counter = 0.0f;
        i = 0;
    }

    void gotFrozen(float seconds) { Freeze(seconds); }

    void inAggro() { isAggro = true; }
    void outAggro() { isAggro = false; }
    // Does nothing, but is registered below so that a message of this name finds a receiver.
    void doIdle() {}
};

const GameScript<hunterAnimator> s_HunterAnimator("hunterAnimator", [](auto& c) {
    c.Field("frameRate", &hunterAnimator::frameRate);
    EnemyFrameSets::AddFields(c);
    c.template Method<&hunterAnimator::groundAttack>("groundAttack").template Attribute<VelkoEngine::RPC>();
    c.template Method<&hunterAnimator::gotFrozen>("gotFrozen");
    c.template Method<&hunterAnimator::inAggro>("inAggro");
    c.template Method<&hunterAnimator::outAggro>("outAggro");
    c.template Method<&hunterAnimator::doIdle>("doIdle");
});
} // namespace hunterAnimatorFile
