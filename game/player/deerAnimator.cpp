// The pictures of the world's other deer: an idle loop with pauses, walking
// frames at their speed, facing where they go.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"

namespace FamilyScripts
{
// Picks the deer's picture each frame from its sideways speed. Update takes the velocity, turns
// the deer, then leaves the picture to IdleLoop when it stands or to StepCycle when it moves. Both
// work on the same counter and i, the place in the running loop. IdleLoop ends by starting
// resetIdle, which brings canIdle back after a random pause. While canWalk is false the deer only
// idles, until finished is called.
struct deerAnimator : VelkoEngine::TrellisBehaviour
{
    bool canWalk = true;
    float frameRate = 8.0f;
    ObjectArray* idleTextures = nullptr;
    ObjectArray* walkTextures = nullptr;
    CharacterController* controller = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    bool canIdle = true;
    // The network synchroniser on the same object, when there is one.
    VelkoEngine::Component* syncScript = nullptr;
    Vector3 vel{0.0f, 0.0f, 0.0f};

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        static ScriptingClassPtr syncClass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "objectNetUpdate");
        if (syncClass != nullptr)
            syncScript = GetComponent(Trellis::GetSystemType(syncClass));
    }

    void IdleLoop(float dt)
    {
        counter += dt * frameRate;
        // The count becomes a float before the subtraction, so 0 pictures give -1 and the loop
        // goes straight to its pause. With 5 pictures last is 4: pictures 0 to 3 come up as
        // counter passes each number, and above 4, half a second at frameRate 8, the loop ends.
        const float last = float(FrameCount(idleTextures)) - 1.0f;
        if (counter < last && counter > float(i))
        {
            ShowFrame(AnimalRenderer(this), FrameAt(idleTextures, size_t(i)), false);
            ++i;
        }
        if (counter > last)
        {
            counter = 0.0f;
            i = 0;
            // Update calls IdleLoop only while canIdle is true, so clearing it here keeps a second
            // resetIdle from starting during the pause.
            canIdle = false;
            StartCoroutine(resetIdle());
        }
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        // Another peer's deer moves as its owner's synchroniser says.
        bool grounded = false;
        if (!NetworkCopyMotion(this, vel, grounded))
            vel = ControllerVelocity(controller);
        const float speed = vel.x < 0.0f ? -vel.x : vel.x;
        if (vel.x < 0.0f)
            SetScaleX(transform(), -2.5f);
        else if (vel.x > 0.0f)
            SetScaleX(transform(), 2.5f);
        if (!canWalk)
        {
            if (canIdle)
                IdleLoop(dt);
            return;
        }
        // At speed 2 and frameRate 8 this adds 8 a second. At speed 0 it adds nothing, so the idle
        // loop keeps its own timing.
        counter += speed * dt * frameRate * 0.5f;
        if (speed == 0.0f && canIdle)
            IdleLoop(dt);
        if (speed > 0.1f)
            StepCycle(AnimalRenderer(this), walkTextures, counter, i, true);
    }

    void finished() { canWalk = true; }

    ScriptEnumerator* resetIdle()
    {
        co_yield WaitForSeconds::New(VelkoEngine::Random::Range(1.5f, 4.0f));
        canIdle = true;
    }
};

const GameScript<deerAnimator> s_DeerAnimator("deerAnimator", [](auto& c) {
    c.Field("canWalk", &deerAnimator::canWalk);
    c.Field("frameRate", &deerAnimator::frameRate);
    c.Field("idleTextures", &deerAnimator::idleTextures);
    c.Field("walkTextures", &deerAnimator::walkTextures);
    c.template Method<&deerAnimator::finished>("finished");
    c.template Method<&deerAnimator::resetIdle>("resetIdle");
});
} // namespace FamilyScripts
