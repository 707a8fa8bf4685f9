// The deer's controls: the arrow keys (or "a" and "d") run, space jumps, and
// every move goes through the deer's character controller. Without one the
// deer is moved by its transform, so a scene still plays while it lacks one.
// Control comes 4.25 s after the start; gravity and the move run before it.
// A deer with nothing under it for a second is put back on its block.
// "x" uses a skill: the dash, the small attack or the razor hoof, whichever
// the deer's energy, motion and learned skills allow; while one lasts, what
// the deer touches is hit.
#include "game/GameScripts.h"
#include "game/player/DeerMotion.h"
#include "game/player/DeerSkills.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Input;
using VelkoEngine::Vector3;

struct playerControls : VelkoEngine::TrellisBehaviour
{
    float gravity = 1.25f;
    float runSpeed = 14.0f;
    float jumpHeight = 24.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    DeerMotion motion;
    bool canControl = false;
    bool canCeiling = true;
    bool isDead = false;
    float worldFallCount = 0.0f;
    bool isAttacking = false;
    bool usingRazor = false;
    bool usingVenom = false;
    float energy = 10.0f;
    int32_t dashPower = 0;
    int32_t jumpPower = 0;
    int32_t razorPower = 0;
    int32_t antlerPower = 0;
    int32_t saveNum = 0;
    VelkoEngine::AudioClip* jumpSound = nullptr;
    VelkoEngine::AudioClip* dashSound = nullptr;
    GameObject* dust = nullptr;

    ScriptEnumerator* Start()
    {
        motion.gravity = gravity;
        motion.runSpeed = runSpeed;
        motion.origSpeed = runSpeed;
        motion.jumpHeight = jumpHeight;
        if (ControllerType() != nullptr)
            controller = static_cast<VelkoEngine::CharacterController*>(GetComponent(ControllerType()));
        saveNum = CurrentSlot();
        addPower();
        checkDeerStats();
        Broadcast(get_gameObject(), "getSpeed", Boxed<float>(runSpeed));
        Send(Find("001 - Camera/Gameplay Camera"), "getTarget", get_transform());
        co_yield VelkoEngine::WaitForSeconds::New(4.25f);
        getControl();
    }

    // The learned skills.
    void addPower()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        dashPower = preferences.GetInt(SlotKey("dashPower", saveNum));
        jumpPower = preferences.GetInt(SlotKey("jumpPower", saveNum));
        razorPower = preferences.GetInt(SlotKey("razorPower", saveNum));
        antlerPower = preferences.GetInt(SlotKey("antlerPower", saveNum));
        motion.jumpPower = jumpPower;
    }

    // Speed, jump and the power limit of the deer's life stage.
    void checkDeerStats()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        const int32_t deerType = preferences.GetInt(SlotKey("deerType", saveNum));
        if (const std::optional<DeerSkills::Stats> stats = DeerSkills::StatsFor(deerType))
        {
            preferences.SetInt(SlotKey("powerLimit", saveNum), stats->powerLimit);
            runSpeed = stats->runSpeed;
            jumpHeight = stats->jumpHeight;
        }
        motion.runSpeed = runSpeed;
        motion.jumpHeight = jumpHeight;
        motion.origSpeed = runSpeed;
        Broadcast(get_gameObject(), "getScale", Boxed<int32_t>(deerType));
    }

    void energyAmount(float value) { energy = value; }

    void PlayOnce(VelkoEngine::AudioClip* clip) { PlayOnceOn(this, clip); }

    float ControllerVelocityX()
    {
        return Object::op_Implicit(controller) ? controller->velocity().x : motion.VelocityX();
    }

    void UseSkill(bool grounded)
    {
        DeerSkills::SkillPress press;
        press.moving = motion.Left() || motion.Right();
        press.grounded = grounded;
        press.energy = energy;
        press.dashPower = dashPower;
        press.razorPower = razorPower;
        const DeerSkills::Skill skill = DeerSkills::Choose(press);
        if (skill == DeerSkills::Skill::kNone)
            return;
        PlayOnce(dashSound);
        isAttacking = true;
        StartCoroutine(RunSkill(skill));
    }

    ScriptEnumerator* RunSkill(DeerSkills::Skill skill)
    {
        const float velocityX = ControllerVelocityX();
        if (skill == DeerSkills::Skill::kDash)
        {
            Broadcast(get_gameObject(), "dashed");
            motion.StartDash(velocityX);
        }
        else if (skill == DeerSkills::Skill::kSmallAttack)
        {
            Broadcast(get_gameObject(), "smallAttack");
            Print(std::string(motion.Left() ? "True" : "False") + " | " + (motion.Right() ? "True" : "False"));
            motion.StartSmallAttack(velocityX);
        }
        else
        {
            usingRazor = true;
            Broadcast(get_gameObject(), "razorHoof");
            motion.StartRazor(velocityX);
        }
        co_yield VelkoEngine::WaitForSeconds::New(DeerSkills::Duration(skill));
        usingRazor = false;
        isAttacking = false;
        motion.EndDash(ControllerVelocityX());
    }

    // While attacking, whatever hittable the deer touches is hit, once per
    // physics step; the receivers limit repeated hits themselves.
    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (!isAttacking || !Object::op_Implicit(other))
            return;
        GameObject* target = other->get_gameObject();
        const std::string tag = ToText(target->get_tag());
        if (!DeerSkills::IsHittable(tag.c_str()))
            return;
        Hit(target, tag);
    }
    void OnControllerColliderHit(VelkoEngine::ControllerColliderHit* hit)
    {
        if (isAttacking && hit != nullptr)
            if (VelkoEngine::Collider* other = hit->collider(); Object::op_Implicit(other))
                OnTriggerStay(other);
    }

    void Hit(GameObject* target, const std::string& tag)
    {
        const int32_t damage = DeerSkills::HitDamage(usingVenom, antlerPower);
        Broadcast(target, "gotHit", Boxed<int32_t>(damage));
        Broadcast(target, "hitByTarget", get_gameObject());
        if (usingRazor)
            Broadcast(target, "razorHit", Boxed<int32_t>(damage));
        Broadcast(target, ControllerVelocityX() > 0.0f ? "hitFromRight" : "hitFromLeft");
        if (DeerSkills::StopsOnHit(NameOf(target).c_str(), tag.c_str()))
            motion.StopDead(ControllerVelocityX());
        Send(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed<float>(0.25f));
    }

    // The deer's own source loops its hoof beats while it runs on the ground.
    void RunningSound(const DeerMotionInput& input)
    {
        VelkoEngine::AudioSource* source = OwnAudioSource(this);
        if (!Object::op_Implicit(source))
            return;
        const bool running = input.grounded && (input.controllerVelocityX > runSpeed - 1.0f || input.controllerVelocityX < 1.0f - runSpeed);
        if (running && !source->isPlaying())
            source->Play();
        else if (!running && source->isPlaying())
            source->Stop();
    }

    void getControl()
    {
        if (!isDead)
            canControl = true;
    }

    void died()
    {
        isDead = true;
        canControl = false;
    }

    ScriptEnumerator* ceilingHit()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        canCeiling = true;
    }

    // Nothing under the deer for over a second: the world puts it back.
    void CheckFallThrough(float dt)
    {
        Transform* transform = get_transform();
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
        {
            worldFallCount = 0.0f;
            return;
        }
        worldFallCount += dt;
        if (worldFallCount > 1.0f)
        {
            Broadcast(Find("Generators"), "repositionPlayer");
            worldFallCount = 0.0f;
        }
    }

    bool Held(const char* key, const char* other) { return Input::GetKey(Text(key)) || Input::GetKey(Text(other)); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const bool hasController = VelkoEngine::Object::op_Implicit(controller);
        DeerMotionInput input;
        input.grounded = hasController ? controller->isGrounded() : true;
        input.controllerVelocityX = hasController ? controller->velocity().x : motion.VelocityX();
        motion.ApplyGravity(input, dt);
        CheckFallThrough(dt);
        // The deer stays in its plane.
        VelkoEngine::Transform* transform = get_transform();
        const Vector3 planar = transform->position();
        if (planar.z != 0.5f)
            transform->set_position(Vector3(planar.x, planar.y, 0.5f));
        if (hasController && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0)
        {
            if (canCeiling)
            {
                canCeiling = false;
                motion.CeilingHit();
                StartCoroutine(ceilingHit());
            }
            if (Object::op_Implicit(transform->parent()))
            {
                transform->set_parent(nullptr);
                const Vector3 p = transform->position();
                transform->set_position(Vector3(p.x, p.y - 0.1f, p.z));
            }
        }
        if (!canControl)
        {
            motion.LoseDirection();
            MoveDeer(input, dt, hasController);
            return;
        }

        // A skill's move runs to its end; gravity still acts.
        if (isAttacking)
        {
            MoveDeer(input, dt, hasController);
            return;
        }
        RunningSound(input);
        const bool left = Held("left", "a");
        const bool right = Held("right", "d");
        if (left && !right)
            motion.StartLeft(input.controllerVelocityX);
        else if (right && !left)
            motion.StartRight(input.controllerVelocityX);
        else
            motion.Stop(input.controllerVelocityX);
        if (Input::GetKeyDown(Text("space")))
        {
            motion.SetHoldingJump(true);
            const bool airJump = (motion.CanSecondJump() && jumpPower != 0) || motion.underwaterHeight != 1.0f;
            if (motion.usingWings)
                PlayOnce(jumpSound);
            if (motion.PressJump(input.grounded))
            {
                Broadcast(get_gameObject(), "gotExp", Boxed<int32_t>(1));
                if (airJump)
                    Broadcast(get_gameObject(), "resetJump");
                InstantiateAt(dust, get_transform()->position() - Vector3(0.0f, 1.0f, 0.0f));
            }
        }
        if (Input::GetKeyDown(Text("x")) && !motion.isToad)
            UseSkill(input.grounded);
        if (Input::GetKeyUp(Text("space")))
            motion.SetHoldingJump(false);

        MoveDeer(input, dt, hasController);
    }

    void MoveDeer(const DeerMotionInput& input, float dt, bool hasController)
    {
        float dx = 0.0f;
        float dy = 0.0f;
        motion.Move(input, dt, dx, dy);
        if (hasController)
        {
            controller->Move(Vector3(dx, dy, 0.0f));
            return;
        }
        VelkoEngine::Transform* transform = get_transform();
        const Vector3 position = transform->position();
        transform->set_position(Vector3(position.x + dx, position.y, position.z));
    }
};

const GameScript<playerControls> s_PlayerControls("playerControls", [](auto& c) {
    c.Field("gravity", &playerControls::gravity);
    c.Field("runSpeed", &playerControls::runSpeed);
    c.Field("jumpHeight", &playerControls::jumpHeight);
    c.Field("jumpSound", &playerControls::jumpSound);
    c.Field("dashSound", &playerControls::dashSound);
    c.Field("dust", &playerControls::dust);
    c.Field("usingVenom", &playerControls::usingVenom);
    c.template Method<&playerControls::getControl>("getControl");
    c.template Method<&playerControls::addPower>("addPower");
    c.template Method<&playerControls::checkDeerStats>("checkDeerStats");
    c.template Method<&playerControls::energyAmount>("energyAmount");
    c.template Method<&playerControls::died>("died");
    c.template Method<&playerControls::ceilingHit>("ceilingHit");
});
} // namespace
