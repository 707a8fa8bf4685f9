// An animal form's pictures: it rises from the dead, stands, runs, jumps,
// attacks, eats and dies frame by frame, faces its way and splashes.
#include "game/GameScripts.h"
#include "game/player/AnimalFormScriptSupport.h"

namespace AnimalFormScripts
{
// Update picks the frame from the controller's velocity, while the coroutines hold it off through
// canAnimate, isAttacking and isDead when they show frames of their own.
struct animalPlayerAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 8.0f;
    float attackFrameRate = 8.0f;
    ObjectArray* idleTextures = nullptr;
    ObjectArray* runTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* resTextures = nullptr;
    VelkoEngine::Texture* eatTexture = nullptr;
    GameObject* waterSplash = nullptr;
    VelkoEngine::AudioClip* waterSound = nullptr;

    CharacterController* controller = nullptr;
    GameObject* cam = nullptr;
    bool isAttacking = false;
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;
    float attackCounter = 0.0f;
    // False during the rise in Start and during a meal, so Update does not draw over those frames.
    bool canAnimate = false;
    bool isDead = false;
    bool canSplash = false;
    bool onRamp = false;
    // The width the form started with. Face uses it as the size and changes the sign for the
    // direction.
    float xScale = 1.0f;
    float speed = 0.0f;
    // Run cycle position, counted in frames; i is the next frame to show and trails behind it.
    float counter = 0.0f;
    float idleCounter = 0.0f;
    float splashCounter = 0.0f;
    // Shared by the run cycle and the attack strip, so attacked() has to zero it on both sides of
    // an attack.
    int32_t i = 0;
    int32_t iJump = 0;
    int32_t deerType = 0;
    // Kept as the forms always kept it; nothing reads it.
    bool usedRazor = false;
    bool isPushing = false;
    int32_t saveNum = 0;

    VelkoEngine::Renderer* Picture() { return AnimalRenderer(this); }
    void Show(VelkoEngine::Object* frame) { ShowFrame(Picture(), frame, false); }
    // The result tells the run cycle in Update whether it may step on to the next frame.
    bool ShowIfNew(VelkoEngine::Object* frame) { return ShowFrame(Picture(), frame, true); }

    // With resurrection frames the rise takes 4.4 seconds: frame 3 for 4, then frames 2, 1, 0 and
    // the first idle frame for 0.1 each. A form without them can animate at once.
    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        deerType = GetScriptPreferences().GetInt(SlotKey("deerType", saveNum));
        cam = Find("001 - Camera/Gameplay Camera");
        xScale = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        if (FrameCount(resTextures) == 0)
        {
            canAnimate = true;
            co_return;
        }
        Show(FrameAt(resTextures, 3));
        co_yield WaitForSeconds::New(4.0f);
        // The test reads the value before the decrement, so the body sees 2, 1, 0 and the unsigned
        // index is not used after it wraps.
        for (size_t frame = 3; frame-- > 0;)
        {
            Show(FrameAt(resTextures, frame));
            co_yield WaitForSeconds::New(0.1f);
        }
        Show(FrameAt(idleTextures, 0));
        co_yield WaitForSeconds::New(0.1f);
        canAnimate = true;
    }

    // Dividing by the parent's scale keeps the form's overall width: xScale 1 under a parent
    // scaled 2 gives 0.5. A parent scale of 0 is left out of the division. With v.x at 0 the form
    // keeps its last facing.
    void Face(const Vector3& v)
    {
        Transform* self = transform();
        Transform* parent = self->parent();
        const float size = Exists(parent) && parent->localScale().x != 0.0f ? xScale / parent->localScale().x : xScale;
        if (v.x < 0.0f && self->localScale().x != -size)
        {
            SetScaleX(self, -size);
            if (Exists(waterSplash))
                SetScaleX(waterSplash->transform(), -1.0f);
        }
        if (v.x > 0.0f && self->localScale().x != size)
        {
            SetScaleX(self, size);
            if (Exists(waterSplash))
                SetScaleX(waterSplash->transform(), 1.0f);
        }
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        const Vector3 v = ControllerVelocity(controller);
        const bool grounded = ControllerGrounded(controller);
        // Stays 0 while the form attacks, is dead or may not animate, which also stops the water
        // spray further down.
        float b = 0.0f;
        const bool attackingAtStart = isAttacking;
        if (!isAttacking && canAnimate && !isDead)
        {
            b = std::abs(v.x);
            Face(v);
            if (!onRamp)
            {
                // The jump strip holds the rise in its first half and the fall in its second: with
                // 8 frames, 0 to 3 go up and 4 to 7 come down.
                const size_t half = FrameCount(jumpTextures) / 2;
                if (!grounded && v.y > 2.0f)
                {
                    jumpCounter += dt * 12.0f;
                    if (jumpCounter < float(half))
                        Show(FrameAt(jumpTextures, size_t(jumpCounter)));
                }
                // A rise slower than 2 already plays the falling half, so the change comes a
                // little before the top of the jump. Once the counter passes the half, the last
                // frame stays up.
                if (!grounded && v.y < 2.0f)
                {
                    fallCounter += dt * 12.0f;
                    if (fallCounter < float(half))
                        Show(FrameAt(jumpTextures, size_t(fallCounter) + half));
                }
            }
            // Pushing counts as activity even when the form is held still by what it pushes, so no
            // idle frame replaces the run picture.
            if (b != 0.0f || isPushing)
                idleCounter = 0.0f;
            else
            {
                // The first idle frame shows for two seconds of rest, the second one after that.
                idleCounter += dt;
                if (grounded && idleCounter < 2.0f)
                    ShowIfNew(FrameAt(idleTextures, 0));
                if (grounded && idleCounter > 2.0f)
                    ShowIfNew(FrameAt(idleTextures, 1));
            }
            if (grounded || onRamp)
            {
                // Touching ground or a ramp rewinds both halves, so the next jump starts at its
                // first frame.
                jumpCounter = fallCounter = 0.0f;
                iJump = 0;
                const float m = float(FrameCount(runTextures));
                if (b > 0.5f)
                {
                    // The cycle follows the real speed: at speed 6 and frameRate 8 it advances 8
                    // frames a second, at speed 3 only 4.
                    counter += b * dt * (frameRate / 6.0f);
                    // Frame i shows once the counter has passed i: at 0.1 frame 0 appears and i
                    // becomes 1, then nothing changes until the counter passes 1.
                    if (counter < m && counter > float(i) && ShowIfNew(FrameAt(runTextures, size_t(i))))
                        ++i;
                    if (counter > m)
                    {
                        counter = 0.0f;
                        i = 0;
                    }
                }
            }
        }
        if (attackingAtStart)
        {
            // The strip plays once. With 4 frames at rate 8 it is through after half a second, and
            // the last frame shown stays until attacked() ends.
            attackCounter += dt * attackFrameRate;
            const float count = float(FrameCount(attackTextures));
            if (attackCounter < count && attackCounter > float(i) && float(i) < count)
            {
                Show(FrameAt(attackTextures, size_t(i)));
                ++i;
            }
        }
        if (canSplash)
        {
            // Time adds up while the form stands in the water too, so after half a second of rest
            // the first step sounds at once.
            splashCounter += dt;
            if (b <= 0.25f)
                PlayOrStopParticles(waterSplash, false);
            else
            {
                PlayOrStopParticles(waterSplash, true);
                if (splashCounter > 0.5f)
                {
                    doSplashSound();
                    splashCounter = 0.0f;
                }
            }
        }
        else
            PlayOrStopParticles(waterSplash, false);
    }

    // A setter in spite of its name: animalPlayerControls broadcasts its run speed here from
    // Start.
    void getSpeed(float value) { speed = value; }

    // The length comes from the controls, so both components end the attack after the same time.
    // Without the reset of i the strip would begin at whatever frame the run had reached.
    ScriptEnumerator* attacked(float seconds)
    {
        attackCounter = 0.0f;
        isAttacking = true;
        i = 0;
        co_yield WaitForSeconds::New(seconds);
        isAttacking = false;
        counter = 0.0f;
        i = 0;
    }

    // Plays the rise backwards, 0 to 3, and leaves frame 3 up. The guard stops a second message
    // from replaying it, and isDead keeps Update from drawing over it.
    ScriptEnumerator* died()
    {
        if (isDead)
            co_return;
        isDead = true;
        for (size_t frame = 0; frame < 4; ++frame)
        {
            Show(FrameAt(resTextures, frame));
            if (frame < 3)
                co_yield WaitForSeconds::New(0.1f);
        }
    }

    // Ignored in the air. Clearing canAnimate holds the eating picture for 0.3 seconds, which
    // Update would otherwise replace on its next pass.
    ScriptEnumerator* eatAnimation()
    {
        if (!ControllerGrounded(controller))
            co_return;
        canAnimate = false;
        Show(eatTexture);
        co_yield WaitForSeconds::New(0.3f);
        canAnimate = true;
    }

    // The controls send this on an extra jump in the air, where no landing rewinds the counters,
    // so the rise frames play again.
    void resetJump()
    {
        jumpCounter = fallCounter = 0.0f;
        iJump = 0;
    }

    void doSplashSound() { PlayOnce(this, waterSound); }

    // Needs ground contact as well as the ramp. With onRamp set, Update skips the jump frames and
    // lets the run cycle play even when the controller reports no ground.
    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (TagOf(other) == "Ramp" && ControllerGrounded(controller))
        {
            onRamp = true;
            Vector3 angles = transform()->eulerAngles();
            angles.z = -10.0f;
            transform()->set_eulerAngles(angles);
        }
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        // Layer 4 is what makes the form splash: one burst and sound on entry, then canSplash lets
        // Update keep the spray going while the form moves.
        if (other->gameObject()->layer() == 4)
        {
            canSplash = true;
            EmitParticles(waterSplash, 100);
            doSplashSound();
        }
        if (TagOf(other) == "pushabletrigger")
            isPushing = true;
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        if (TagOf(other) == "Ramp")
        {
            onRamp = false;
            Vector3 angles = transform()->eulerAngles();
            angles.z = 0.0f;
            transform()->set_eulerAngles(angles);
        }
        if (other->gameObject()->layer() == 4)
        {
            // The emitter drops to -1 for the leaving burst and is then set to -0.6, whatever
            // height it had before.
            if (Exists(waterSplash))
            {
                Transform* splash = waterSplash->transform();
                Vector3 at = splash->localPosition();
                at.y = -1.0f;
                splash->set_localPosition(at);
                EmitParticles(waterSplash, 100);
                at.y = -0.6f;
                splash->set_localPosition(at);
            }
            doSplashSound();
            canSplash = false;
        }
        if (TagOf(other) == "pushabletrigger")
            isPushing = false;
    }
};

// The strings are the names of the fields and messages. "getSpeed", "attacked" and "resetJump" are
// broadcast by animalPlayerControls under exactly these texts.
const GameScript<animalPlayerAnimator> s_AnimalPlayerAnimator("animalPlayerAnimator", [](auto& c) {
    c.Field("frameRate", &animalPlayerAnimator::frameRate);
    c.Field("attackFrameRate", &animalPlayerAnimator::attackFrameRate);
    c.Field("idleTextures", &animalPlayerAnimator::idleTextures);
    c.Field("runTextures", &animalPlayerAnimator::runTextures);
    c.Field("jumpTextures", &animalPlayerAnimator::jumpTextures);
    c.Field("attackTextures", &animalPlayerAnimator::attackTextures);
    c.Field("resTextures", &animalPlayerAnimator::resTextures);
    c.Field("eatTexture", &animalPlayerAnimator::eatTexture);
    c.Field("waterSplash", &animalPlayerAnimator::waterSplash);
    c.Field("waterSound", &animalPlayerAnimator::waterSound);
    c.template Method<&animalPlayerAnimator::getSpeed>("getSpeed");
    c.template Method<&animalPlayerAnimator::attacked>("attacked");
    c.template Method<&animalPlayerAnimator::died>("died");
    c.template Method<&animalPlayerAnimator::eatAnimation>("eatAnimation");
    c.template Method<&animalPlayerAnimator::resetJump>("resetJump");
    c.template Method<&animalPlayerAnimator::doSplashSound>("doSplashSound");
});
} // namespace AnimalFormScripts
