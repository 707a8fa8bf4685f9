// The piranha's frames: swimming, and its attack straight or upward.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/FlyingScriptBody.h"

namespace piranhaAnimatorFile {
using namespace FlyingEnemyScripts;

// Draws the piranha from one of three frame sets. PiranhaFrames holds the animation state and,
// from the velocity and the set sizes, returns a set and an index each Update. Messages from the
// fish's behaviour change that state: doingAttack opens a one-second attack, and canSwim and
// cantSwim switch the animation on and off.
struct piranhaAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* swim = nullptr;
    ObjectArray* attack = nullptr;
    ObjectArray* attackUp = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    PiranhaFrames frames;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        // Looks again while there is no renderer, so a picture that turns up after Start is still
        // used.
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        // The set sizes are passed every frame because PiranhaFrames has no access to the arrays
        // themselves.
        const PiranhaFrames::Shown shown =
            frames.Step(VelkoEngine::Time::deltaTime(), ToEnemy(ControllerVelocity(controller)), static_cast<int32_t>(FrameCount(swim)),
                        static_cast<int32_t>(FrameCount(attack)), static_cast<int32_t>(FrameCount(attackUp)));
        // A negative index leaves the last picture in place, and must not reach the unsigned cast
        // below.
        if (shown.index < 0)
            return;
        // Swimming is the fallback for any set that is neither of the two attacks.
        ObjectArray* set = shown.set == PiranhaFrames::kAttackUp ? attackUp : shown.set == PiranhaFrames::kAttack ? attack : swim;
        ShowFrame(picture, FrameAt(set, static_cast<size_t>(shown.index)), true);
    }

    // The second here matches the one that doAttack waits in piranhaBehavior. Change both
    // together, or the attack picture and the lunge will end at different times.
    ScriptEnumerator* doingAttack()
    {
        frames.StartAttack();
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        frames.EndAttack();
    }
    // Sets only the flag; the effect shows at the next Step.
    void canSwim() { frames.canAnimate = true; }
    void cantSwim() { frames.canAnimate = false; }
};

const GameScript<piranhaAnimator> s_PiranhaAnimator("piranhaAnimator", [](auto& c) {
    c.Field("swim", &piranhaAnimator::swim);
    c.Field("attack", &piranhaAnimator::attack);
    c.Field("attackUp", &piranhaAnimator::attackUp);
    // These names must equal the strings that SignalSwim broadcasts, which is the only link
    // between brain and animator.
    c.template Method<&piranhaAnimator::doingAttack>("doingAttack");
    c.template Method<&piranhaAnimator::canSwim>("canSwim");
    c.template Method<&piranhaAnimator::cantSwim>("cantSwim");
});
} // namespace piranhaAnimatorFile
