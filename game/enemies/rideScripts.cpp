// The animals the deer rides or is carried by: the tortoise's saddle and
// bite, and the whale that rises under the deer, swims it to the far shore
// and, when the hermit inside lights his fire, blows it out of its spout;
// and the eagle's chicks on the nest they and the deer share.
#include <algorithm>
#include <cmath>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace RideScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;

// The saddle on the tortoise's back, a free object kept where the tortoise
// is; the deer standing on it (its child) rides when it next enters the
// tortoise's trigger, and has dismounted when it enters it again unparented.
struct turtlePlatform : VelkoEngine::TrellisBehaviour
{
    GameObject* platform = nullptr;

    GameObject* target = nullptr;
    bool isRiding = false;

    void Start()
    {
        // Once free, the saddle takes over just the tortoise's position in Update and not its
        // rotation or scale, which the deer standing on it would inherit as well.
        if (Exists(platform))
            platform->get_transform()->set_parent(nullptr);
    }

    void Update()
    {
        if (Exists(platform))
            platform->get_transform()->set_position(get_transform()->position());
    }

    // One entry can start or end a ride but not both: the start needs the platform as the deer's
    // parent, the end needs no parent at all. A deer parented to something else changes nothing.
    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        target = other->get_gameObject();
        Transform* parent = target->get_transform()->parent();
        if (Exists(parent) && Exists(platform) && VelkoEngine::Object::op_Equality(parent, platform->get_transform()) && !isRiding)
        {
            // Set before the broadcast, and checked above, so repeated entries during one ride do
            // not announce it again.
            isRiding = true;
            Broadcast(get_gameObject(), "gotRide", target);
        }
        if (!Exists(target->get_transform()->parent()) && isRiding)
        {
            isRiding = false;
            Broadcast(get_gameObject(), "lostRide");
        }
    }
};

const GameScript<turtlePlatform> s_TurtlePlatform("turtlePlatform", [](auto& c) { c.Field("platform", &turtlePlatform::platform); });

// The tortoise's bite: whatever enters it is bitten, at most once in 0.5 s.
struct turtleBite : VelkoEngine::TrellisBehaviour
{
    int32_t attackPower = 1;
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    GameObject* target = nullptr;

    void Awake() {}

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        const bool enemy = TagOf(other) == "Enemy";
        if (enemy)
            PlayOnce(this, attackSound);
        // With the collider off no further entry is reported, which is what limits the bite rate;
        // canAttack switches it on again.
        SetColliderEnabled(get_gameObject(), false);
        GameObject* bitten = other->get_gameObject();
        // The bite messages go to whatever came in, while the sound and the blood are kept for
        // things tagged "Enemy".
        Broadcast(bitten, "enemyHit", Boxed<int32_t>(attackPower));
        Broadcast(bitten, "turtleBite");
        if (enemy)
        {
            Transform* tortoise = get_transform()->parent();
            // Measured from the tortoise's body when the bite has a parent, otherwise from the
            // bite itself.
            const Vector3 from = Exists(tortoise) ? tortoise->position() : get_transform()->position();
            const Vector3 to = other->get_transform()->position();
            // The blood appears halfway between the two: x 2 and x 6 give x 4.
            InstantiateAt(bloodAnimation, Vector3((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f));
        }
        StartCoroutine(canAttack());
    }

    // Despite its name this answers no question: it is the 0.5 s pause after a bite, at whose end
    // the collider works again.
    ScriptEnumerator* canAttack()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        SetColliderEnabled(get_gameObject(), true);
    }
};

const GameScript<turtleBite> s_TurtleBite("turtleBite", [](auto& c) {
    c.Field("attackPower", &turtleBite::attackPower);
    c.Field("bloodAnimation", &turtleBite::bloodAnimation);
    c.Field("attackSound", &turtleBite::attackSound);
    c.template Method<&turtleBite::canAttack>("canAttack");
});

// The whale: below the surface until the deer on its belly makes it rise;
// surfaced, it spouts and swims right while the deer stands on its back;
// past local x 80 it stops, opens its mouth and opens the door.
struct whaleBehavior : VelkoEngine::TrellisBehaviour
{
    GameObject* sprayParticle = nullptr;
    VelkoEngine::AudioClip* spraySound = nullptr;
    GameObject* platform = nullptr;
    GameObject* platformPoint = nullptr;
    GameObject* outsideDoor = nullptr;

    CharacterController* controller = nullptr;
    BlendedMotion motion;
    bool isRising = false;
    // With canMove this gives the whale's stage: canRise alone is under water, canMove alone is
    // surfaced and free to swim, and neither is arrived. Update moves it forward through these,
    // and nothing here moves it back.
    bool canRise = true;
    bool canMove = false;

    void Start()
    {
        // The platform is moved by hand in Update, so it must not also be carried along as a
        // child.
        if (Exists(platform))
            platform->get_transform()->set_parent(nullptr);
        controller = EngineComponent<CharacterController>(this, "CharacterController");
    }

    // A new velocity, blended to over 0.5 s.
    void Head(float x, float y, bool restart)
    {
        motion.oldVel = ControllerVelocity(controller);
        motion.vel = Vector3(x, y, 0.0f);
        // Without a restart the blend's clock runs on, so the new velocity takes over from
        // wherever the last blend had got to.
        if (restart)
            motion.goTime = 0.0f;
    }

    void Update()
    {
        // The whale carries its platform or does nothing.
        if (!Exists(platform) || !Exists(platformPoint))
        {
            PrintError("whaleBehavior: no platform or platform point to carry");
            return;
        }
        // Placed before the whale's own move below, so the platform takes the point's position as
        // the last frame left it.
        platform->get_transform()->set_position(platformPoint->get_transform()->position());
        // The limits below are in the parent's space, so moving the parent moves the surface and
        // the shore along with the whale.
        const Vector3 local = get_transform()->localPosition();
        if (local.y > -6.5f && canRise)
        {
            // Clearing this makes surfacing happen once and turns later startRise and stopRise
            // messages into no-ops.
            canRise = false;
            canMove = true;
            SetParticles(sprayParticle, true);
            PlayOnce(this, spraySound);
            // Ends the rise; the whale then waits at the surface until onWhale sets it swimming.
            Head(0.0f, 0.0f, false);
        }
        if (local.x > 80.0f && canMove)
        {
            // From here on onWhale and offWhale are ignored, so the whale stays at the shore even
            // if the deer steps on its back again.
            canMove = false;
            // whaleAnimator has a method of this name, which plays the mouth frames.
            Broadcast(get_gameObject(), "openMouth");
            if (Exists(outsideDoor))
                outsideDoor->SetActive(true);
            Head(0.0f, 0.0f, true);
        }
        // A blend rate of 2 per second gives the half second that Head counts on.
        motion.Move(controller, get_transform(), VelkoEngine::Time::deltaTime(), 2.0f);
    }

    void startRise()
    {
        if (canRise)
            Head(0.0f, 1.0f, true);
    }
    // Halts the rise at the depth reached; the whale does not sink back, and startRise carries on
    // from there.
    void stopRise()
    {
        if (canRise)
            Head(0.0f, 0.0f, true);
    }
    // Swims right at 2 units per second, provided the whale has surfaced and not yet arrived.
    void onWhale()
    {
        if (!canRise && canMove)
            Head(2.0f, 0.0f, true);
    }
    void offWhale()
    {
        if (!canRise && canMove)
            Head(0.0f, 0.0f, true);
    }
};

const GameScript<whaleBehavior> s_WhaleBehavior("whaleBehavior", [](auto& c) {
    c.Field("sprayParticle", &whaleBehavior::sprayParticle);
    c.Field("spraySound", &whaleBehavior::spraySound);
    c.Field("platform", &whaleBehavior::platform);
    c.Field("platformPoint", &whaleBehavior::platformPoint);
    c.Field("outsideDoor", &whaleBehavior::outsideDoor);
    c.template Method<&whaleBehavior::startRise>("startRise");
    c.template Method<&whaleBehavior::stopRise>("stopRise");
    c.template Method<&whaleBehavior::onWhale>("onWhale");
    c.template Method<&whaleBehavior::offWhale>("offWhale");
});

struct whaleAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* swimTextures = nullptr;
    ObjectArray* mouthTextures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    // While set, Update draws nothing, so the swimming and idle frames cannot paint over the
    // mouth.
    bool mouthOpen = false;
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
        // A resting whale advances 6 per second and a swimming one 4 for each unit of speed, so 8
        // at its usual speed of 2.
        counter += (speed == 0.0f ? 6.0f : speed * 4.0f) * VelkoEngine::Time::deltaTime();
        StepCycle(picture, speed == 0.0f ? idleTextures : swimTextures, counter, i, false);
    }

    // mouthOpen stays set after the loop, so the last frame remains on show until closeMouth has
    // finished. Five frames take 0.75 s.
    ScriptEnumerator* openMouth()
    {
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
            // k is unsigned, so 4 - k would wrap to a huge index past 4; further steps show frame
            // 0 instead.
            ShowFrame(picture, FrameAt(mouthTextures, k <= 4 ? 4 - k : 0), false);
            co_yield VelkoEngine::WaitForSeconds::New(0.15f);
        }
        // Cleared at the very end, as Update starts drawing again as soon as it is false.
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

// The fire inside the whale: lit, it fills the whale with smoke, shakes it
// and blows the deer out through the spout, the hermit after it.
struct whaleFire : VelkoEngine::TrellisBehaviour
{
    ObjectArray* fireTextures = nullptr;
    GameObject* fireLight = nullptr;
    GameObject* smokeParticle = nullptr;
    GameObject* sprayParticle = nullptr;
    GameObject* thrownHermit = nullptr;
    GameObject* teleportPoint = nullptr;
    GameObject* whaleSmoke = nullptr;

    // Switches the flame frames on; lightFire sets it and nothing here clears it.
    bool onFire = false;
    float counter = 0.0f;
    int32_t i = 0;
    GameObject* target = nullptr;
    // The save slot, read once at the start and used to build the key that lightFire writes.
    int32_t saveNum = 0;
    VelkoEngine::Renderer* picture = nullptr;

    void Start()
    {
        saveNum = CurrentSlot();
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (!onFire)
            return;
        counter += 6.0f * VelkoEngine::Time::deltaTime();
        StepCycle(picture, fireTextures, counter, i, false);
    }

    void OnTriggerEnter(Collider* other)
    {
        // The first deer to enter is kept for as long as it exists; later entries do not replace
        // it.
        if (!EnteredByDeer(other) || Exists(target))
            return;
        target = other->get_gameObject();
        Print("whale fire got player as trigger");
    }

    // Two units above the spray, or the fire's own place if there is no spray object. The deer and
    // the hermit both come out here.
    Vector3 AboveSpout() { return Exists(sprayParticle) ? sprayParticle->get_transform()->position() + Vector3(0.0f, 2.0f, 0.0f) : get_transform()->position(); }

    // The whole scene runs on this coroutine's waits: the deer is looked for 6.55 s after the
    // lighting, placed above the spout at 7.125 s, and followed by the hermit at 10.125 s. Objects
    // can vanish during a wait, so they are checked again after it.
    ScriptEnumerator* lightFire()
    {
        onFire = true;
        if (Exists(fireLight))
        {
            fireLight->SetActive(true);
            // The object and its light component can each be off, so both are switched on.
            if (auto* light = ComponentOf<VelkoEngine::Behaviour>(fireLight, "Light"); Exists(light))
                light->set_enabled(true);
        }
        SetParticles(smokeParticle, true);
        SetParticles(whaleSmoke, true);
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed(4.0f));
        co_yield VelkoEngine::WaitForSeconds::New(3.55f);
        // Checked this late, so a deer that enters the trigger after the fire is lit still counts.
        if (!Exists(target))
        {
            // The fire burns on; no deer came in to be blown out.
            PrintError("whaleFire: no deer entered the fire's trigger");
            co_return;
        }
        // The first push throws the deer up inside the whale; the second, after the move, throws
        // it out of the spout.
        Broadcast(target, "knockbackUp");
        co_yield VelkoEngine::WaitForSeconds::New(0.2f);
        Send(Find("GUI/essenceFader"), "fastFadeIn");
        Broadcast(Find("Generators"), "wentOutdoors");
        // Gives the fade time to take effect before the deer and the camera jump to their new
        // places.
        co_yield VelkoEngine::WaitForSeconds::New(0.375f);
        if (Exists(target))
        {
            target->get_transform()->set_position(AboveSpout());
            Broadcast(target, "knockbackUp");
            // The gameplay camera, as a door moves it: its rig's root stays.
            if (GameObject* camera = Find("001 - Camera/Gameplay Camera"); Exists(camera))
            {
                const Vector3 at = target->get_transform()->position();
                Transform* view = camera->get_transform();
                // The camera keeps its own z, which is its distance from the scene; taking the
                // deer's would put it in the deer's plane.
                view->set_position(Vector3(at.x, at.y, view->position().z));
            }
        }
        // Sent even if the deer is gone by now, so that the fade-in is undone in either case.
        Send(Find("GUI/essenceFader"), "fastFadeOut");
        // Each save slot has its own key: slot 3 writes "matchesPickup3". The early exit above
        // leaves it unwritten.
        PlayerPrefs::SetInt(Text("matchesPickup" + std::to_string(saveNum)), 2);
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        InstantiateAt(thrownHermit, AboveSpout());
        SetParticles(sprayParticle, true);
    }
};

const GameScript<whaleFire> s_WhaleFire("whaleFire", [](auto& c) {
    c.Field("fireTextures", &whaleFire::fireTextures);
    c.Field("fireLight", &whaleFire::fireLight);
    c.Field("smokeParticle", &whaleFire::smokeParticle);
    c.Field("sprayParticle", &whaleFire::sprayParticle);
    c.Field("thrownHermit", &whaleFire::thrownHermit);
    c.Field("teleportPoint", &whaleFire::teleportPoint);
    c.Field("whaleSmoke", &whaleFire::whaleSmoke);
    c.template Method<&whaleFire::lightFire>("lightFire");
});

// The hermit inside the whale: lit by the deer's fire, he walks left to
// his fire place and lights it.
struct whaleHermit : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* walkTextures = nullptr;
    GameObject* fireTarget = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float origX = 1.0f;
    float counter = 0.0f;
    int32_t i = 0;
    // lightFire sets the x part and Update the y part; neither touches the other's.
    Vector3 vel{0.0f, 0.0f, 0.0f};

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
        origX = get_transform()->localScale().x;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const float vx = ControllerVelocity(controller).x;
        const float speed = std::fabs(vx);
        // At exactly zero neither branch runs, so a standing hermit keeps the side he last faced.
        if (vx > 0.0f)
            SetScaleX(get_transform(), origX);
        else if (vx < 0.0f)
            SetScaleX(get_transform(), -origX);
        counter += (speed == 0.0f ? 8.0f : speed * 4.0f) * dt;
        StepCycle(picture, speed == 0.0f ? idleTextures : walkTextures, counter, i, false);
        // On the ground a small downward speed keeps him pressed to it; in the air he gains 50
        // units per second of fall each second, or 1 in a frame of 0.02 s.
        vel.y = ControllerGrounded(controller) ? -1.0f : vel.y - 50.0f * dt;
        if (Exists(controller))
            controller->Move(vel * dt);
    }

    // Three units per second for 1.1 s carry him about 3.3 units to the left. He then stands for 2
    // s, so the fire is lit 3.1 s after the message.
    ScriptEnumerator* lightFire()
    {
        vel.x = -3.0f;
        co_yield VelkoEngine::WaitForSeconds::New(1.1f);
        vel.x = 0.0f;
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        // Sent to the fire place and not to himself, since his own method has the same name.
        Broadcast(fireTarget, "lightFire");
    }
};

const GameScript<whaleHermit> s_WhaleHermit("whaleHermit", [](auto& c) {
    c.Field("idleTextures", &whaleHermit::idleTextures);
    c.Field("walkTextures", &whaleHermit::walkTextures);
    c.Field("fireTarget", &whaleHermit::fireTarget);
    c.template Method<&whaleHermit::lightFire>("lightFire");
});

// An eagle chick on the nest's ground: chases the deer for good, hops when
// the deer is above it and lunges within its attack distance.
struct babyEagleBehavior : VelkoEngine::TrellisBehaviour
{
    // At the default of 0 the chick neither runs nor lunges, as both speeds are multiples of this;
    // the value has to be set on the script.
    float speed = 0.0f;
    // A launch speed, not a height: 8 against a fall of 50 per second squared reaches about 64 /
    // 100 = 0.64 units.
    float jumpHeight = 8.0f;
    float attackDistance = 2.0f;

    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    // Progress of the blend from oldVel to vel; setting it to zero starts a new one.
    float goTime = 0.0f;
    bool isAggro = false;
    float origX = 1.0f;
    bool goingLeft = false;
    bool goingRight = false;
    bool isAttacking = false;
    bool canAttack = true;
    float attackCounter = 0.0f;

    void Start()
    {
        origX = get_transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        const Vector3 position = transform->position();
        // Holds the chick in the plane z = 0.
        if (position.z != 0.0f)
            transform->set_position(Vector3(position.x, position.y, 0.0f));
        const Vector3 current = ControllerVelocity(controller);
        // Between -0.25 and 0.25 it faces +x.
        if (current.x < 0.25f)
            SetScaleX(transform, -origX);
        // This has to come second: at rest both tests pass and the later one wins.
        if (current.x > -0.25f)
            SetScaleX(transform, origX);
        const bool grounded = ControllerGrounded(controller);
        // Has to run before the hop below, which overwrites vel.y; the other way round the hop
        // would be lost on the ground.
        vel.y = grounded ? -1.0f : vel.y - 50.0f * dt;
        if (isAggro && Exists(target))
        {
            const Vector3 at = target->get_transform()->position();
            const float dx = std::fabs(at.x - position.x);
            // Tested first, so a deer more than 3 units above and less than 2 to the side is
            // hopped at and not lunged at. In the air the chick just waits to land.
            if (at.y - position.y > 3.0f && dx < 2.0f)
            {
                if (grounded)
                {
                    // Both ends of the blend are zeroed, so the hop goes straight up whatever
                    // progress the blend has made.
                    oldVel.x = vel.x = 0.0f;
                    doJump();
                }
            }
            else if (dx > attackDistance)
            {
                // Acts just on a change of side, as restarting the blend each frame would hold the
                // chick at its old speed. A deer at exactly the same x counts as being to the
                // right.
                if (at.x < position.x && !goingLeft)
                {
                    goingLeft = true;
                    goingRight = false;
                    oldVel = current;
                    vel = Vector3(-speed, vel.y, 0.0f);
                    goTime = 0.0f;
                }
                else if (at.x >= position.x && !goingRight)
                {
                    goingRight = true;
                    goingLeft = false;
                    oldVel = current;
                    vel = Vector3(speed, vel.y, 0.0f);
                    goTime = 0.0f;
                }
            }
            else if (!isAttacking && canAttack)
            {
                // Set here and not in the coroutine, so the following frames do not start a second
                // lunge; doAttack clears it after one second.
                isAttacking = true;
                StartCoroutine(doAttack());
            }
        }
        if (!canAttack)
        {
            attackCounter += dt;
            if (attackCounter > 1.5f)
                canAttack = true, attackCounter = 0.0f;
        }
        goTime += 3.0f * dt;
        // Blends the horizontal part over a third of a second. Turning from -2 to 2, goTime is 0.3
        // after 0.1 s and the speed is -2 + 4 * 0.3 = -0.8. The clamp is needed because goTime
        // keeps growing.
        const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * std::clamp(goTime, 0.0f, 1.0f);
        if (Exists(controller))
            controller->Move(Vector3(x, vel.y * dt, 0.0f));
    }

    void doJump() { vel.y = jumpHeight; }

    // The lunge is a blend that starts fast and ends at rest: oldVel gets four times the speed
    // towards the deer and vel gets zero. At speed 3 it starts with 12 units per second and covers
    // about 2 units in a third of a second.
    ScriptEnumerator* doAttack()
    {
        Broadcast(get_gameObject(), "doGroundAttack");
        vel = Vector3(0.0f, vel.y, 0.0f);
        goTime = 0.0f;
        // If the deer is gone by now this is false, and the lunge goes left.
        const bool right = Exists(target) && target->get_transform()->position().x >= get_transform()->position().x;
        oldVel = Vector3((right ? 4.0f : -4.0f) * speed, vel.y, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        isAttacking = false;
    }

    void newTarget(GameObject* other)
    {
        // The first target is the one it keeps, because isAggro is not cleared again here.
        if (isAggro || !Exists(other))
            return;
        get_gameObject()->BroadcastMessage(Text("startAggro"), other, VelkoEngine::SendMessageOptions::RequireReceiver);
        target = other;
        isAggro = true;
    }
};

const GameScript<babyEagleBehavior> s_BabyEagleBehavior("babyEagleBehavior", [](auto& c) {
    c.Field("speed", &babyEagleBehavior::speed);
    c.Field("jumpHeight", &babyEagleBehavior::jumpHeight);
    c.Field("attackDistance", &babyEagleBehavior::attackDistance);
    c.template Method<&babyEagleBehavior::newTarget>("newTarget");
    c.template Method<&babyEagleBehavior::doJump>("doJump");
    c.template Method<&babyEagleBehavior::doAttack>("doAttack");
});
} // namespace RideScripts
