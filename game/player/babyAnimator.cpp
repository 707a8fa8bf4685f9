// The fawn's pictures in its five stages, and the light rays of its growth.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"

namespace FamilyScripts
{
// Each frame Update turns the controller's velocity and ground contact into one picture: rising or
// falling, then sitting, then idle, then walking or running. The moving pictures come from four
// current arrays, which UseSet points at one growth stage's set; Start chooses the first set and
// grow a later one. Sitting and eating instead take one picture per stage, indexed by babyType.
// The fawn's movement script broadcasts sitDown, standUp, eatAnimation, grow and resetJump to
// steer all this.
struct babyAnimator : VelkoEngine::TrellisBehaviour
{
    // Frames a second at speed 6; walking scales it, so speed 3 gives 6 frames a second at the
    // default 12.
    float frameRate = 12.0f;
    ObjectArray* idleTextures = nullptr;
    ObjectArray* walkTextures = nullptr;
    ObjectArray* runTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    ObjectArray* idleTextures2 = nullptr;
    ObjectArray* walkTextures2 = nullptr;
    ObjectArray* runTextures2 = nullptr;
    ObjectArray* jumpTextures2 = nullptr;
    ObjectArray* idleTextures3 = nullptr;
    ObjectArray* walkTextures3 = nullptr;
    ObjectArray* runTextures3 = nullptr;
    ObjectArray* jumpTextures3 = nullptr;
    ObjectArray* idleTextures4 = nullptr;
    ObjectArray* walkTextures4 = nullptr;
    ObjectArray* runTextures4 = nullptr;
    ObjectArray* jumpTextures4 = nullptr;
    ObjectArray* idleTextures5 = nullptr;
    ObjectArray* walkTextures5 = nullptr;
    ObjectArray* runTextures5 = nullptr;
    ObjectArray* jumpTextures5 = nullptr;
    ObjectArray* sitTextures = nullptr;
    ObjectArray* eatTextures = nullptr;
    GameObject* growParticle = nullptr;
    // False while the eating picture is held; Update then leaves both the picture and the counters
    // alone.
    bool canAnimate = true;
    CharacterController* controller = nullptr;
    float counter = 0.0f;
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;
    float idleCounter = 0.0f;
    int32_t i = 0;
    bool isSitting = false;
    int32_t babyType = 0;
    ObjectArray* curIdle = nullptr;
    ObjectArray* curWalk = nullptr;
    ObjectArray* curRun = nullptr;
    ObjectArray* curJump = nullptr;

    VelkoEngine::Renderer* Picture() { return AnimalRenderer(this); }
    bool Show(VelkoEngine::Object* frame, bool onlyIfDifferent = true) { return ShowFrame(Picture(), frame, onlyIfDifferent); }

    void UseSet(int32_t stage)
    {
        // One row per stage, with columns in the order idle, walk, run, jump. The stage indexes
        // the table directly, so it must be 0 to 4.
        ObjectArray* sets[5][4] = {
            {idleTextures, walkTextures, runTextures, jumpTextures},
            {idleTextures2, walkTextures2, runTextures2, jumpTextures2},
            {idleTextures3, walkTextures3, runTextures3, jumpTextures3},
            {idleTextures4, walkTextures4, runTextures4, jumpTextures4},
            {idleTextures5, walkTextures5, runTextures5, jumpTextures5},
        };
        curIdle = sets[stage][0];
        curWalk = sets[stage][1];
        curRun = sets[stage][2];
        curJump = sets[stage][3];
    }

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        UseSet(0);
    }

    void Update()
    {
        if (!canAnimate)
            return;
        const float dt = Time::deltaTime();
        const Vector3 velocity = ControllerVelocity(controller);
        const float speed = velocity.x < 0.0f ? -velocity.x : velocity.x;
        const bool grounded = ControllerGrounded(controller);
        // The first half of the jump pictures shows the rise and the second half the fall: with 8
        // pictures, 0 to 3 rise and 4 to 7 fall.
        const size_t half = FrameCount(curJump) / 2;
        if (!grounded && velocity.y > 2.0f)
        {
            jumpCounter += dt * 12.0f;
            // Past the last rising picture nothing new is shown, so that one stays up until the
            // fall begins. Four pictures at 12 a second last a third of a second.
            if (jumpCounter < float(half))
                Show(FrameAt(curJump, size_t(jumpCounter)), false);
        }
        // The fall pictures start while the fawn still rises slower than 2, around the top of the
        // jump.
        if (!grounded && velocity.y < 2.0f)
        {
            fallCounter += dt * 12.0f;
            if (fallCounter < float(half))
                Show(FrameAt(curJump, size_t(fallCounter) + half), false);
        }
        // Comes after the jump pictures, so sitting replaces them even in the air, and returns
        // before the idle and walk code can replace it.
        if (isSitting)
        {
            Show(FrameAt(sitTextures, size_t(babyType)));
            return;
        }
        // Standing still shows the first idle picture for 2 seconds and then the second; any
        // sideways movement starts the wait again.
        if (speed != 0.0f)
            idleCounter = 0.0f;
        else
        {
            idleCounter += dt;
            if (grounded && idleCounter < 2.0f)
                Show(FrameAt(curIdle, 0));
            else if (grounded && idleCounter > 2.0f)
                Show(FrameAt(curIdle, 1));
        }
        // In the air the walk cycle must not overwrite the jump picture. The two air counters are
        // also cleared only beyond this point, so each jump plays once until landing.
        if (!grounded)
            return;
        jumpCounter = 0.0f;
        fallCounter = 0.0f;
        if (speed < 6.0f)
        {
            // Steps grow with the distance covered, so the legs keep pace with the ground; at
            // speed 0 nothing is added.
            counter += speed * dt * frameRate / 6.0f;
            StepCycle(Picture(), curWalk, counter, i, true);
        }
        else if (speed > 6.0f)
        {
            // The first stage steps faster than the later ones: at speed 9 and frameRate 12 it
            // runs 18 frames a second, the others 13.5, whatever their frameRate.
            counter += speed * dt * (babyType == 0 ? frameRate / 6.0f : 1.5f);
            StepCycle(Picture(), curRun, counter, i, true);
        }
    }

    void sitDown() { isSitting = true; }
    void standUp() { isSitting = false; }

    ScriptEnumerator* eatAnimation()
    {
        // Stops Update from replacing the eating picture on the next frame; the 0.2 seconds match
        // the pause the movement script makes for a meal.
        canAnimate = false;
        Show(FrameAt(eatTextures, size_t(babyType)), false);
        co_yield WaitForSeconds::New(0.2f);
        canAnimate = true;
    }

    void grow(int32_t type)
    {
        // FawnStageShown turns the type into the stage used here; the same number then selects the
        // moving set and the sitting and eating pictures.
        babyType = Family::FawnStageShown(type);
        StartCoroutine(spawnRay());
        UseSet(babyType);
    }

    // Sent with each swimming stroke. In water the fawn may not touch ground for long, so without
    // this the rising pictures would play once and then stop.
    void resetJump()
    {
        Print("GOT RESET");
        jumpCounter = 0.0f;
        i = 0;
    }

    void Ray()
    {
        GameObject* ray = static_cast<GameObject*>(VelkoEngine::Object::Instantiate(
            growParticle, transform()->position(), VelkoEngine::Quaternion::Euler(-90.0f, 0.0f, 0.0f)));
        // As a child the ray follows the fawn while it moves.
        if (Exists(ray))
            ray->transform()->set_parent(transform());
    }

    // Three rays, at about 0, 0.33 and 0.66 seconds. With no particle assigned it ends before the
    // first.
    ScriptEnumerator* spawnRay()
    {
        if (!Exists(growParticle))
            co_return;
        Ray();
        co_yield WaitForSeconds::New(0.33f);
        Ray();
        co_yield WaitForSeconds::New(0.33f);
        Ray();
    }
};

// The texture arrays are filled through these names. The current arrays are not registered, since
// UseSet sets them from the others.
const GameScript<babyAnimator> s_BabyAnimator("babyAnimator", [](auto& c) {
    c.Field("frameRate", &babyAnimator::frameRate);
    c.Field("idleTextures", &babyAnimator::idleTextures);
    c.Field("walkTextures", &babyAnimator::walkTextures);
    c.Field("runTextures", &babyAnimator::runTextures);
    c.Field("jumpTextures", &babyAnimator::jumpTextures);
    c.Field("idleTextures2", &babyAnimator::idleTextures2);
    c.Field("walkTextures2", &babyAnimator::walkTextures2);
    c.Field("runTextures2", &babyAnimator::runTextures2);
    c.Field("jumpTextures2", &babyAnimator::jumpTextures2);
    c.Field("idleTextures3", &babyAnimator::idleTextures3);
    c.Field("walkTextures3", &babyAnimator::walkTextures3);
    c.Field("runTextures3", &babyAnimator::runTextures3);
    c.Field("jumpTextures3", &babyAnimator::jumpTextures3);
    c.Field("idleTextures4", &babyAnimator::idleTextures4);
    c.Field("walkTextures4", &babyAnimator::walkTextures4);
    c.Field("runTextures4", &babyAnimator::runTextures4);
    c.Field("jumpTextures4", &babyAnimator::jumpTextures4);
    c.Field("idleTextures5", &babyAnimator::idleTextures5);
    c.Field("walkTextures5", &babyAnimator::walkTextures5);
    c.Field("runTextures5", &babyAnimator::runTextures5);
    c.Field("jumpTextures5", &babyAnimator::jumpTextures5);
    c.Field("sitTextures", &babyAnimator::sitTextures);
    c.Field("eatTextures", &babyAnimator::eatTextures);
    c.Field("growParticle", &babyAnimator::growParticle);
    c.template Method<&babyAnimator::sitDown>("sitDown");
    c.template Method<&babyAnimator::standUp>("standUp");
    c.template Method<&babyAnimator::eatAnimation>("eatAnimation");
    c.template Method<&babyAnimator::grow>("grow");
    c.template Method<&babyAnimator::resetJump>("resetJump");
    c.template Method<&babyAnimator::spawnRay>("spawnRay");
});
} // namespace FamilyScripts
