// The train's scene: the train's loop, a robber who gets up, follows the deer, jumps when it
// leaves and dies on landing, the passenger who speaks once he is dead, and
// a hermit thrown through the air.
#include <cmath>

#include "game/GameScripts.h"
#include "game/world/Train.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;
using RobberFrames = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

// The talking character on `object` (a game script), switched on or off.
void EnableTalking(GameObject* object, bool enabled)
{
    // The class is looked up once, on the first call, and a null answer is kept as well, so after
    // a failed lookup the later calls all return at the next test.
    static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "dialogueOnly");
    if (klass == nullptr || !Object::op_Implicit(object))
        return;
    auto* talking = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
    if (Object::op_Implicit(talking))
        talking->set_enabled(enabled);
}

// The train's loop stops or starts as the deer comes by.
struct trainTrigger : VelkoEngine::TrellisBehaviour
{
    // With both flags set the train runs, since OnTriggerEnter handles `starts` after `stops` and
    // the second speed replaces the first.
    bool starts = false;
    bool stops = false;
    GameObject* target = nullptr;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        auto* animation = ComponentOf<VelkoEngine::Animation>(target, "Animation");
        VelkoEngine::AnimationState* loop = Object::op_Implicit(animation) ? animation->get_Item(Text("train-loop")) : nullptr;
        if (loop == nullptr)
        {
            PrintError("trainTrigger: no \"train-loop\" on the train");
            return;
        }
        if (stops)
            loop->set_speed(0.0f);
        if (starts)
            loop->set_speed(1.0f);
    }
};

// Draws the robber by swapping textures as he goes from waiting to `getUp`, `isStanding` and
// `isDead`. The deer's entry begins the first change, the end of `standTextures` the second and
// the doDeathAnimation message the last.
struct robberAnimator : VelkoEngine::TrellisBehaviour
{
    RobberFrames* standTextures = nullptr;
    RobberFrames* idleTextures = nullptr;
    RobberFrames* runTextures = nullptr;
    GameObject* deathAnim = nullptr;
    CharacterController* controller = nullptr;
    bool isStanding = false;
    bool getUp = false;
    bool isDead = false;
    // `counter` and `i` are one clock shared by the three lists, so they go back to 0 when getting
    // up begins, when it ends and when a loop wraps.
    float counter = 0.0f;
    int32_t i = 0;

    static int32_t Length(RobberFrames* list) { return list != nullptr ? int32_t(list->Length()) : 0; }

    void Show(VelkoEngine::Texture* texture)
    {
        auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (Object::op_Implicit(renderer) && Object::op_Implicit(renderer->material()))
            renderer->material()->set_mainTexture(texture);
    }

    // One step of the frame clock over `list`.
    void FrameStep(RobberFrames* list, float d)
    {
        // The clock is built from the fields and copied back on each call, which keeps its state
        // in the registered fields. A negative frame leaves the last texture up.
        FrameClock clock{counter, i};
        const int32_t frame = clock.Step(d, Length(list));
        counter = clock.counter;
        i = clock.i;
        if (frame >= 0)
            Show(list->Data()[frame]);
    }

    void Start() { controller = EngineComponent<CharacterController>(this, ControllerType()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        if (auto* own = OwnComponent<Collider>(this, "Collider"); Object::op_Implicit(own))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        // A second entry must not restart the clip halfway or make a standing robber get up again.
        if (!isStanding && !getUp)
        {
            getUp = true;
            counter = 0.0f;
            i = 0;
        }
    }

    void Update()
    {
        if (isDead)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        if (isStanding && Object::op_Implicit(controller))
        {
            if (controller->isGrounded())
            {
                // Idle frames 8 a second, running ones 4 per unit of speed.
                const float speed = std::fabs(controller->velocity().x);
                // Only a speed of exactly 0 counts as idle. With dt 0.02, idling feeds the clock 8
                // * 0.02 = 0.16, and running at speed 3 feeds it 3 * 0.02 * 4 = 0.24.
                RobberFrames* list = speed == 0.0f ? idleTextures : runTextures;
                FrameStep(list, speed == 0.0f ? 8.0f * dt : speed * dt * 4.0f);
                if (i >= Length(list))
                {
                    counter = 0.0f;
                    i = 0;
                }
            }
            else if (Length(runTextures) > 5)
                Show(runTextures->Data()[5]);
        }
        // This comes after the standing branch, so on the frame that ends the getting up the idle
        // frames wait for the next Update and the clock is not stepped twice.
        if (getUp)
        {
            FrameStep(standTextures, 8.0f * dt);
            if (i >= Length(standTextures))
            {
                getUp = false;
                isStanding = true;
                counter = 0.0f;
                i = 0;
            }
        }
    }

    // Reached by the message that robberFollow::doDeath broadcasts. This `isDead` is separate from
    // the one there; it ends the drawing in Update, while `deathAnim` takes the place of the
    // hidden renderer.
    void doDeathAnimation()
    {
        isDead = true;
        if (auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer"); Object::op_Implicit(renderer))
            renderer->set_enabled(false);
        if (Object::op_Implicit(deathAnim))
            deathAnim->SetActive(true);
        // robberFollow holds its own pointer to a controller, but it sets its `isDead` before
        // sending the message, so its Update returns before using that pointer again.
        if (Object::op_Implicit(controller))
            Object::Destroy(controller);
        if (auto* sphere = OwnComponent<VelkoEngine::SphereCollider>(this, "SphereCollider"); Object::op_Implicit(sphere))
            Object::Destroy(sphere);
    }
};

// Moves the robber in three phases: waiting until startFollow, chasing the deer's x until
// playerLeft, then drifting left until he lands and doDeath tells the passenger and
// robberAnimator.
struct robberFollow : VelkoEngine::TrellisBehaviour
{
    GameObject* movePoint = nullptr;
    GameObject* leaveTrigger = nullptr;
    GameObject* savedWoman = nullptr;
    CharacterController* controller = nullptr;
    bool isFalling = false;
    bool isFollowing = false;
    GameObject* target = nullptr;
    // Kept between frames: `y` builds up the fall, and `x` holds its last value whenever he is not
    // following.
    Vector3 vel;
    float origX = 0.0f;
    bool isDead = false;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, ControllerType());
        origX = get_transform()->localScale().x;
    }

    void OnTriggerEnter(Collider* other)
    {
        if (EnteredByDeer(other))
            target = other->get_gameObject();
    }

    void startFollow()
    {
        Broadcast(get_gameObject(), "deleteKey");
        if (Object::op_Implicit(leaveTrigger))
            leaveTrigger->SetActive(true);
        EnableTalking(get_gameObject(), false);
        isFollowing = true;
    }

    void Update()
    {
        if (isDead || !Object::op_Implicit(controller))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        if (isFollowing && Object::op_Implicit(target))
            vel.x = RobberFollowSpeed(target->get_transform()->position().x, transform->position().x);
        // On the ground a small downward speed keeps the controller pressed to it, so that
        // isGrounded stays true. In the air, with dt 0.02, -0.5 becomes -1.5 and then -2.5.
        vel.y = controller->isGrounded() ? -0.5f : vel.y - 50.0f * dt;
        const float moving = controller->velocity().x;
        if (moving != 0.0f)
        {
            // The sign is put on `origX`, not on the present scale, so he does not flip back and
            // forth while moving: with `origX` 2 he gets 2 going right and -2 going left. At speed
            // 0 the facing stays.
            const Vector3 scale = transform->localScale();
            transform->set_localScale(Vector3(moving > 0.0f ? origX : -origX, scale.y, scale.z));
        }
        controller->Move(vel * dt);
        // Tested after Move so that a landing counts in the same frame.
        if (isFalling && controller->isGrounded())
            doDeath();
    }

    ScriptEnumerator* playerLeft()
    {
        if (isDead)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        if (Object::op_Implicit(movePoint))
            get_transform()->set_position(movePoint->get_transform()->position());
        // Following must end here, or Update would write over the -4 with a new chase speed.
        // `isFalling` then makes the next grounded Move fatal.
        isFollowing = false;
        vel.x = -4.0f;
        isFalling = true;
    }

    void doDeath()
    {
        if (isDead)
            return;
        // Set before the broadcasts, so a repeated call, from Update or by message, sends nothing
        // twice.
        isDead = true;
        Broadcast(savedWoman, "robberKilled");
        Broadcast(get_gameObject(), "doDeathAnimation");
    }
};

struct savedPassenger : VelkoEngine::TrellisBehaviour
{
    void robberKilled()
    {
        EnableTalking(get_gameObject(), true);
        set_enabled(false);
    }
};

struct thrownHermit : VelkoEngine::TrellisBehaviour
{
    float speed = 23.0f;

    ScriptEnumerator* Start()
    {
        // The two waits run one after the other, so the hermit is destroyed about 11 seconds after
        // Start.
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        co_yield VelkoEngine::WaitForSeconds::New(8.0f);
        Object::Destroy(get_gameObject());
    }

    void Update()
    {
        Transform* transform = get_transform();
        const Vector3 at = transform->position();
        // The flight is rebuilt from `speed` each frame and the changed speed is saved back, so it
        // carries on from frame to frame. The turn is about z, and x stays as it was.
        HermitFlight flight{speed};
        const HermitFlight::Step step = flight.Update(at.z, VelkoEngine::Time::deltaTime());
        speed = flight.speed;
        const Vector3 angles = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(angles.x, angles.y, angles.z + step.dAngle));
        transform->set_position(Vector3(at.x, at.y + step.dy, at.z + step.dz));
    }
};

const GameScript<trainTrigger> s_TrainTrigger("trainTrigger", [](auto& c) {
    c.Field("starts", &trainTrigger::starts);
    c.Field("stops", &trainTrigger::stops);
    c.Field("target", &trainTrigger::target);
});
const GameScript<robberAnimator> s_RobberAnimator("robberAnimator", [](auto& c) {
    c.Field("standTextures", &robberAnimator::standTextures);
    c.Field("idleTextures", &robberAnimator::idleTextures);
    c.Field("runTextures", &robberAnimator::runTextures);
    c.Field("deathAnim", &robberAnimator::deathAnim);
    c.Field("controller", &robberAnimator::controller);
    c.Field("isStanding", &robberAnimator::isStanding);
    c.Field("getUp", &robberAnimator::getUp);
    c.Field("isDead", &robberAnimator::isDead);
    c.Field("counter", &robberAnimator::counter);
    c.Field("i", &robberAnimator::i);
    // The quoted name is what the broadcast in robberFollow::doDeath asks for, so the two strings
    // must change together; the compiler does not compare them.
    c.template Method<&robberAnimator::doDeathAnimation>("doDeathAnimation");
});
const GameScript<robberFollow> s_RobberFollow("robberFollow", [](auto& c) {
    c.Field("movePoint", &robberFollow::movePoint);
    c.Field("leaveTrigger", &robberFollow::leaveTrigger);
    c.Field("savedWoman", &robberFollow::savedWoman);
    c.Field("controller", &robberFollow::controller);
    c.Field("isFalling", &robberFollow::isFalling);
    c.Field("isFollowing", &robberFollow::isFollowing);
    c.Field("target", &robberFollow::target);
    c.Field("vel", &robberFollow::vel);
    c.Field("origX", &robberFollow::origX);
    c.Field("isDead", &robberFollow::isDead);
    c.template Method<&robberFollow::startFollow>("startFollow");
    c.template Method<&robberFollow::playerLeft>("playerLeft");
    c.template Method<&robberFollow::doDeath>("doDeath");
});
const GameScript<savedPassenger> s_SavedPassenger("savedPassenger", [](auto& c) {
    c.template Method<&savedPassenger::robberKilled>("robberKilled");
});
const GameScript<thrownHermit> s_ThrownHermit("thrownHermit", [](auto& c) { c.Field("speed", &thrownHermit::speed); });
} // namespace
