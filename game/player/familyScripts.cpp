// The deer's family: the fawn (its brain, pictures and health), the mate
// that courts the grown deer, her heart meter that ends in a birth, and the
// picture animator of the world's other deer.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/Family.h"
#include "game/player/HeartMeterScript.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace FamilyScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Input;
using VelkoEngine::Time;
using VelkoEngine::WaitForSeconds;

// Binds the engine's overloaded Range to one integer and one float draw, so the fawn's brain takes
// its chance from whoever calls it. The set is built once, on the first call.
const Family::Draws& GameDraws()
{
    static const Family::Draws draws{
        [](int32_t lo, int32_t hi) { return VelkoEngine::Random::Range(lo, hi); },
        [](float lo, float hi) { return VelkoEngine::Random::Range(lo, hi); },
    };
    return draws;
}

// Turns a collider that is gone into a null object, so the trigger handlers can go on to ask for a
// name without a test of their own.
GameObject* ObjectMet(VelkoEngine::Collider* other)
{
    return Exists(other) ? other->get_gameObject() : nullptr;
}

// What is straight under `from`; its hit in `hit`.
bool RayDown(Transform* from, VelkoEngine::RaycastHit& hit)
{
    // Down means against the object's own up axis, so a tilted object probes along its tilt.
    return VelkoEngine::Physics::Raycast(from->position(), from->up() * -1.0f, hit);
}

// The object the collider under `from` hangs on: a block's root.
GameObject* BlockUnder(Transform* from)
{
    VelkoEngine::RaycastHit hit;
    if (!RayDown(from, hit) || !Exists(hit.collider()))
        return nullptr;
    // The collider is taken to be a direct child of the block, so only one step up is made.
    // Nothing below, a collider that is gone and a collider without a parent all give null.
    Transform* parent = hit.collider()->get_transform()->parent();
    return Exists(parent) ? parent->get_gameObject() : nullptr;
}

void IgnoreColliders(VelkoEngine::Component* self, GameObject* other)
{
    IgnoreEachOther(self, other);
}

// Moves the controller by the blend from `oldVel` to `vel` at `goTime`.
void BlendMove(CharacterController* controller, const Vector3& oldVel, const Vector3& vel, float goTime, float dt, bool allAxes)
{
    // `goTime` is in seconds and is clamped to 0..1, so a change of speed takes one second. From 4
    // to -4 at goTime 0.25 the speed is 4 + (-8 * 0.25) = 2.
    if (!Exists(controller))
        return;
    const float t = goTime < 0.0f ? 0.0f : (goTime > 1.0f ? 1.0f : goTime);
    const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * t;
    // Without `allAxes` the vertical speed is used in full at once, so a jump or a fall isn't
    // softened by the blend that smooths walking.
    if (allAxes)
    {
        const float y = oldVel.y * dt + (vel.y * dt - oldVel.y * dt) * t;
        controller->Move(Vector3(x, y, 0.0f));
    }
    else
        controller->Move(Vector3(x, vel.y * dt, 0.0f));
}

// The button and the key report only the frame they go down. An axis stays high for as long as it
// is held, so the axes also need `canDown`, which ToggleSit clears and SitCommands sets again.
bool SitCommandThisFrame(bool canDown)
{
    return Input::GetButtonDown("key1down") || (Input::GetAxis("p1vertical") > 0.75f && canDown) ||
           (Input::GetAxis("win-dpad-vert") > 0.75f && canDown) || (Input::GetAxis("lin-dpad-vert") > 0.75f && canDown) ||
           Input::GetKeyDown(356);
}

// The fawn: it wanders near the deer, follows it, jumps what is in its way,
// swims, sits on command, eats and grows, and keeps the block under it.
struct babyDeer : VelkoEngine::TrellisBehaviour
{
    float jumpHeight = 14.0f;
    float runSpeed = 9.0f;
    GameObject* splash = nullptr;
    // The last downward block query, obstacle probes and ledge probe.
    VelkoEngine::RaycastHit ray;
    VelkoEngine::RaycastHit rayRight;
    VelkoEngine::RaycastHit rayLeft;
    VelkoEngine::RaycastHit rayDown;
    CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    // Seconds since the last speed change, and so the place in the blend from `oldVel` to `vel`.
    // Setting it to 0 starts a blend, setting it to 1 ends it at once.
    float goTime = 0.0f;
    // Counts down to the next allowed obstacle jump; it may run below zero.
    float jumpCounter = 0.0f;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    // The x scale found in Awake. Its sign is flipped to turn the fawn, so its size must be kept
    // here.
    float origX = 1.0f;
    // The last block id received. setBlock falls back on it when nothing is under the fawn any
    // more.
    int32_t myId = 0;
    float checkIdCounter = 0.0f;
    // Seconds since the controller last stood on ground; it limits the ledge jump to the first
    // moments of a fall.
    float groundCounter = 0.0f;
    bool playerHere = false;
    // False from a toggle until each vertical axis has gone back to zero or below.
    bool canDown = true;
    int32_t saveNum = 0;
    bool inWater = false;
    float waterJumpCounter = 0.0f;
    bool mobilePressed = false;

    Family::FawnBrain brain;
    Family::FawnMeals meals;

    void Awake()
    {
        // Must come first: the slot is part of the keys used below and in the later handlers.
        saveNum = CurrentSlot();
        SlotPreferences& preferences = GetScriptPreferences();
        // Once the global `familyMan` flag is set, births are no longer counted. Until then each
        // new fawn adds one to its slot's count; a stored 4 becomes 5, which sends the achievement
        // and sets the flag.
        if (preferences.GetInt("familyMan") == 0)
        {
            const std::string key = SlotKey("babyDeerCount", saveNum);
            const int32_t born = preferences.GetInt(key) + 1;
            preferences.SetInt(key, born);
            if (born >= 5)
            {
                if (GameObject* manager = Find("achievementManager"); Exists(manager))
                    manager->SendMessage(Text("completedAchievement"), Text("familyMan"), VelkoEngine::SendMessageOptions::DontRequireReceiver);
                preferences.SetInt("familyMan", 1);
            }
        }
        get_gameObject()->set_name(Text("babyDeer"));
        if (auto* friendly = GameObject::FindGameObjectsWithTag(Text("Friendly")))
            for (size_t k = 0; k < friendly->Length(); ++k)
                if (!VelkoEngine::Object::op_Equality(friendly->At(k), get_gameObject()))
                    IgnoreColliders(this, friendly->At(k));
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (Exists(target))
        {
            // The blend starts at 4 units a second towards the deer. As `vel.x` is still 0, this
            // first drift fades out over a second unless the brain sets a speed before that.
            oldVel.x = target->get_transform()->position().x <= get_transform()->position().x ? -4.0f : 4.0f;
            IgnoreColliders(this, target);
        }
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        origX = get_transform()->localScale().x;
        getBlockId();
    }

    // Only asks: the block is handed this object, and `myId` keeps its old value until receiveId
    // is called.
    void getBlockId() { Send(BlockUnder(get_transform()), "returnId", get_gameObject()); }
    void receiveId(int32_t id) { myId = id; }

    void SpeedChange(float x)
    {
        // The blend starts from what the controller really does, not from the old goal, so a
        // change in mid-blend or against a wall doesn't jerk. `vel.y` is kept, so a jump or fall
        // goes on undisturbed.
        oldVel = ControllerVelocity(controller);
        vel = Vector3(x, vel.y, 0.0f);
        goTime = 0.0f;
    }

    void ToggleSit()
    {
        // Blocks the axes until they are let go; a stick held down would otherwise sit and stand
        // the fawn in turn every frame. The broadcast keeps babyAnimator's own sitting flag in
        // step with the brain's.
        canDown = false;
        brain.isSitting = !brain.isSitting;
        Broadcast(get_gameObject(), brain.isSitting ? "sitDown" : "standUp");
    }

    void SitCommands()
    {
        if (SitCommandThisFrame(canDown))
            ToggleSit();
        // The stick acts above 0.75 but is armed again only at 0 or below. Going 0.9, 0.5, 0.9
        // toggles once; going 0.9, 0, 0.9 toggles twice.
        if (!(Input::GetAxis("p1vertical") > 0.0f) && !(Input::GetAxis("win-dpad-vert") > 0.0f) && !(Input::GetAxis("lin-dpad-vert") > 0.0f))
            canDown = true;
        const int32_t touches = Input::touchCount();
        if (touches < 1)
        {
            mobilePressed = false;
            return;
        }
        // While the flag is set no touch is looked at; lifting all fingers clears it above.
        if (mobilePressed)
            return;
        const int32_t third = VelkoEngine::Screen::width() / 3;
        for (int32_t k = 0; k < touches; ++k)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(k);
            const float x = touch.position().x;
            // Only the middle third of the screen counts, both edges excluded. With a width of
            // 1000 `third` is 333, so x must lie between 333 and 666.
            if (x > float(third) && x < float(2 * third))
            {
                // Acts when the finger is lifted, so a resting finger does nothing.
                if (touch.phase() == VelkoEngine::TouchPhase::Ended)
                {
                    mobilePressed = true;
                    ToggleSit();
                }
            }
            else
                mobilePressed = false;
        }
    }

    void Face(float x)
    {
        // The caller passes the signed scale; the splash takes only its sign and is set to 1 or
        // -1.
        SetScaleX(get_transform(), x);
        if (Exists(splash))
            SetScaleX(splash->get_transform(), x < 0.0f ? -1.0f : 1.0f);
    }

    void Update()
    {
        // The deer is looked for again each frame while it is gone. Without one the whole update
        // stops here, gravity and movement included.
        if (!Exists(target))
            target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (!Exists(target))
            return;
        const float dt = Time::deltaTime();
        if (playerHere)
            SitCommands();
        // Facing follows the controller's measured speed. At exactly zero neither branch runs and
        // the fawn keeps its last side.
        const Vector3 velocity = ControllerVelocity(controller);
        if (velocity.x < 0.0f)
            Face(-origX);
        else if (velocity.x > 0.0f)
            Face(origX);
        Transform* self = get_transform();
        const Vector3 deerAt = target->get_transform()->position();
        Vector3 at = self->position();
        const float dist = Vector3::Distance(deerAt, at);
        // Holds the fawn on one depth plane. `dist` was measured before this, from the position
        // the frame began with.
        at.z = 0.5f;
        self->set_position(at);

        brain.runSpeed = runSpeed;
        Family::FawnBrain::Outcome outcome;
        // Sitting clears both ends of the blend, so the fawn stops at once instead of sliding on.
        // Within 20 units of the deer it still goes through BlendMove, which keeps gravity working
        // on a seated fawn.
        if (brain.isSitting)
        {
            vel.x = 0.0f;
            oldVel.x = 0.0f;
            outcome.moves = dist < 20.0f;
        }
        else
        {
            // The brain decides from the distance, the two x positions and whether the fawn really
            // stands still. It only returns wishes; speed, messages and scale are applied here.
            outcome = brain.Think(dt, {dist, deerAt.x, at.x}, velocity.x == 0.0f, GameDraws());
            if (outcome.speed.changed)
                SpeedChange(outcome.speed.x);
            if (outcome.doIdle)
                Broadcast(get_gameObject(), "doIdle");
            // Comes after the turn by speed above, so looking at the deer wins for this frame. The
            // splash is not turned with it.
            if (outcome.faceDeer)
                SetScaleX(self, deerAt.x > at.x ? origX : -origX);
        }
        // When the brain says no move, the blend clock and the id clock stand still too, so a
        // blend resumes where it was left.
        if (outcome.moves)
        {
            goTime += dt;
            BlendMove(controller, oldVel, vel, goTime, dt, false);
            checkIdCounter += dt;
            // About once per second of movement the block under the fawn is asked for its id,
            // which keeps the fallback in setBlock fresh.
            if (checkIdCounter > 1.0f)
            {
                checkIdCounter = 0.0f;
                getBlockId();
            }
        }
        jumpCounter -= dt;
        if (!brain.isSitting)
        {
            ObstacleJump(dist);
            // Swimming is a row of small jumps, a little over 0.2 seconds apart. With a jumpHeight
            // of 14 and the water divisor 3.5 each one sets 14 / (3.5 * 0.5) = 8 upwards, and
            // resetJump starts the jump pictures again.
            if (inWater)
            {
                waterJumpCounter += dt;
                if (waterJumpCounter > 0.2f)
                {
                    Broadcast(get_gameObject(), "resetJump");
                    waterJumpCounter = 0.0f;
                    vel.y = jumpHeight / (brain.underwaterHeight * 0.5f);
                }
            }
            // Leaps off a ledge: within 0.15 seconds of leaving the ground, with the next ground
            // more than 5 units down, the fawn jumps. The ray runs first because it fills
            // `rayDown`; where it hits nothing, no leap is made.
            if (RayDown(self, rayDown) && groundCounter < 0.15f && rayDown.distance() > 5.0f)
                vel.y = jumpHeight / brain.underwaterHeight;
        }
        // Runs after the jumps above and after the move, so a new upward speed first takes effect
        // in the next frame. On the ground only the downward speed is limited, to 1.5, which
        // leaves that jump untouched and keeps falling speed from piling up.
        if (ControllerGrounded(controller))
        {
            groundCounter = 0.0f;
            if (vel.y < -1.5f)
                vel.y = -1.5f;
        }
        else
        {
            // Gravity is 50 units per second squared on land and 50 / 3.5, about 14.3, in water,
            // where sinking is also held to 4 units a second.
            vel.y += dt * -50.0f / brain.underwaterHeight;
            groundCounter += dt;
            if (inWater && vel.y < -4.0f)
                vel.y = -4.0f;
        }
    }

    void ObstacleJump(float dist)
    {
        Transform* self = get_transform();
        // `brain.dir` is true for right. It picks the ray, the hit that is filled and the sign of
        // the speed test, so these must be changed together.
        const Vector3 ahead = brain.dir ? self->right() : self->right() * -1.0f;
        VelkoEngine::RaycastHit& hit = brain.dir ? rayRight : rayLeft;
        if (!VelkoEngine::Physics::Raycast(self->position(), ahead, hit) || !Exists(hit.collider()))
            return;
        const float vx = ControllerVelocity(controller).x;
        // Two reasons to jump: coming on at more than 10 units a second with the obstacle nearer
        // than 6, or standing almost against it, under 0.75, while the deer is more than 5 away.
        const bool fast = hit.distance() < 6.0f && (brain.dir ? vx > 10.0f : vx < -10.0f);
        const bool close = hit.distance() < 0.75f && dist > 5.0f;
        if (!fast && !close)
            return;
        VelkoEngine::Collider* wall = hit.collider();
        const std::string tag = TagOf(wall);
        // The deer, anything tagged invisible, food and triggers are no obstacles. The fire is
        // named apart in the next test, so it is jumped whatever its tag and even if it is a
        // trigger.
        const bool solid = tag != "Player" && tag != "invisible" && tag != "Food" && !wall->isTrigger();
        if ((solid || NameOf(wall->get_gameObject()) == "forestfireSingle(Clone)") && ControllerGrounded(controller) && jumpCounter <= 0.0f)
        {
            vel.y = jumpHeight / brain.underwaterHeight;
            // At least 1.5 seconds pass between obstacle jumps, even if the fawn lands sooner in
            // front of the same wall.
            jumpCounter = 1.5f;
        }
    }

    // Runs as a coroutine because a meal has a pause in it; the deer and water parts are done
    // before that pause.
    ScriptEnumerator* OnTriggerEnter(VelkoEngine::Collider* other)
    {
        const std::string tag = TagOf(other);
        if (TagIsDeer(tag))
            playerHere = true;
        if (NameOf(ObjectMet(other)) == "underwater")
        {
            PlayOrStopParticles(splash, true);
            inWater = true;
            // A divisor for jump, gravity and run speed, set before checkWaterSpeed reads it. The
            // fall is cut to an eighth at the surface, so -16 becomes -2.
            brain.underwaterHeight = 3.5f;
            vel.y *= 0.125f;
            checkWaterSpeed();
        }
        if (tag == "Food")
        {
            // Stops the fawn for the bite: the goal is zero and goTime 1 puts the blend at its
            // end, so there is no slowing down. `oldVel` holds the speed from before the meal
            // meanwhile.
            brain.canMove = false;
            oldVel = ControllerVelocity(controller);
            vel = Vector3(0.0f, vel.y, 0.0f);
            goTime = 1.0f;
            Broadcast(get_gameObject(), "eatAnimation");
            Broadcast(get_gameObject(), "addHealth", Boxed<int32_t>(1));
            Send(ObjectMet(other), "stoleFood");
            co_yield WaitForSeconds::New(0.2f);
            brain.canMove = true;
            // The order matters: the kept speed becomes the goal before `oldVel` is overwritten
            // with the present one. With goTime at 0 the fawn then picks up speed again over a
            // second.
            vel = oldVel;
            oldVel = ControllerVelocity(controller);
            goTime = 0.0f;
            // The deer's type in this slot is handed in with every meal; a negative answer means
            // the fawn doesn't grow this time.
            const int32_t grown = meals.Eat(GetScriptPreferences().GetInt(SlotKey("deerType", saveNum)));
            if (grown >= 0)
                Broadcast(get_gameObject(), "grow", Boxed<int32_t>(grown));
        }
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (TagIsDeer(TagOf(other)))
            playerHere = false;
        if (NameOf(ObjectMet(other)) == "underwater")
        {
            PlayOrStopParticles(splash, true);
            inWater = false;
            // Back to 1, which leaves jump, gravity and speed undivided. It must be set before
            // checkWaterSpeed works out the new goal.
            brain.underwaterHeight = 1.0f;
            checkWaterSpeed();
        }
    }

    // Sets a new running goal from the direction and the water divisor: 9 on land, 9 / 3.5 or
    // about 2.6 in water. `goTime` is not restarted, so if the last change is over a second old
    // the new speed holds at once.
    void checkWaterSpeed()
    {
        oldVel = ControllerVelocity(controller);
        vel = Vector3((brain.dir ? runSpeed : -runSpeed) / brain.underwaterHeight, vel.y, 0.0f);
    }

    void setBlock()
    {
        // The fawn's stage is stored first, whichever way the block is settled below.
        GetScriptPreferences().SetInt(SlotKey("babyType", saveNum), meals.babyType);
        GameObject* block = BlockUnder(get_transform());
        // A block below is asked to deal with the fawn itself. Only when the ray meets nothing at
        // all is the last known id written instead; a hit without a parent object does neither.
        if (Exists(block))
            Send(block, "returnBabyId", get_gameObject());
        else if (!RayDown(get_transform(), ray))
            StartCoroutine(setDeathId(myId));
    }

    // The id comes as an argument, so it stays the one known at the call, while the position is
    // read after the half second has passed.
    ScriptEnumerator* setDeathId(int32_t id)
    {
        co_yield WaitForSeconds::New(0.5f);
        SlotPreferences& preferences = GetScriptPreferences();
        const Vector3 at = get_transform()->position();
        preferences.SetInt(SlotKey("playerBlock", saveNum), id);
        preferences.SetFloat(SlotKey("playerX", saveNum), at.x);
        preferences.SetFloat(SlotKey("playerY", saveNum), at.y);
        if (preferences.GetInt(SlotKey("gameMode", saveNum)) != 1)
            co_return;
        // In game mode 1 the save point only moves to the right. With a stored saveX of 40, a fawn
        // at 55 moves it and one at 30 leaves it alone.
        if (preferences.GetFloat(SlotKey("saveX", saveNum)) < at.x)
        {
            preferences.SetFloat(SlotKey("saveX", saveNum), at.x);
            preferences.SetFloat(SlotKey("saveY", saveNum), at.y);
            preferences.SetInt(SlotKey("saveBlock", saveNum), id);
        }
        Broadcast(Find("GUI"), "savedGameFade");
    }
};

// Messages find their methods by the texts given here, such as the `receiveId` that
// heart::spawnBaby broadcasts, so a renamed method needs its senders changed too.
const GameScript<babyDeer> s_BabyDeer("babyDeer", [](auto& c) {
    c.Field("jumpHeight", &babyDeer::jumpHeight);
    c.Field("runSpeed", &babyDeer::runSpeed);
    c.Field("splash", &babyDeer::splash);
    c.template Method<&babyDeer::getBlockId>("getBlockId");
    c.template Method<&babyDeer::receiveId>("receiveId");
    c.template Method<&babyDeer::setBlock>("setBlock");
    c.template Method<&babyDeer::setDeathId>("setDeathId");
    c.template Method<&babyDeer::checkWaterSpeed>("checkWaterSpeed");
});

// The fawn's pictures in its five stages, and the light rays of its growth.
struct babyAnimator : VelkoEngine::TrellisBehaviour
{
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
    // False while the eating picture is shown; Update would otherwise replace it in the next
    // frame.
    bool canAnimate = true;
    CharacterController* controller = nullptr;
    float counter = 0.0f;
    // Counted in pictures, not seconds: this and `fallCounter` grow by 12 a second in the air and
    // go back to 0 on the ground.
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;
    float idleCounter = 0.0f;
    int32_t i = 0;
    bool isSitting = false;
    // The stage from 0 to 4. It picks the row in UseSet and is also the index into the sitting and
    // eating pictures, so those arrays need one picture per stage.
    int32_t babyType = 0;
    ObjectArray* curIdle = nullptr;
    ObjectArray* curWalk = nullptr;
    ObjectArray* curRun = nullptr;
    ObjectArray* curJump = nullptr;

    VelkoEngine::Renderer* Picture() { return AnimalRenderer(this); }
    bool Show(VelkoEngine::Object* frame, bool onlyIfDifferent = true) { return ShowFrame(Picture(), frame, onlyIfDifferent); }

    void UseSet(int32_t stage)
    {
        // The table is filled from the fields on each call, one row per stage. `stage` indexes it
        // directly and must be 0 to 4.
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
        // The jump pictures are split in two: the first half for rising, the second for falling.
        // With 8 pictures `half` is 4, so a fallCounter of 1.5 shows picture 5.
        const size_t half = FrameCount(curJump) / 2;
        if (!grounded && velocity.y > 2.0f)
        {
            jumpCounter += dt * 12.0f;
            if (jumpCounter < float(half))
                Show(FrameAt(curJump, size_t(jumpCounter)), false);
        }
        // The falling half starts as soon as the rise drops below 2, so the top of the jump
        // already belongs to it.
        if (!grounded && velocity.y < 2.0f)
        {
            fallCounter += dt * 12.0f;
            if (fallCounter < float(half))
                Show(FrameAt(curJump, size_t(fallCounter) + half), false);
        }
        // Comes after the jump pictures, so a seated fawn shows its sitting picture even in the
        // air, and nothing below can replace it.
        if (isSitting)
        {
            Show(FrameAt(sitTextures, size_t(babyType)));
            return;
        }
        if (speed != 0.0f)
            idleCounter = 0.0f;
        else
        {
            // Two seconds of standing show the first idle picture, after that the second. Any
            // sideways speed starts the wait again.
            idleCounter += dt;
            if (grounded && idleCounter < 2.0f)
                Show(FrameAt(curIdle, 0));
            else if (grounded && idleCounter > 2.0f)
                Show(FrameAt(curIdle, 1));
        }
        // In the air the walking cycle must not run, or it would cover the jump picture chosen
        // above.
        if (!grounded)
            return;
        jumpCounter = 0.0f;
        fallCounter = 0.0f;
        // The steps follow the speed. Walking at 3 with a frameRate of 12 gives 3 * 12 / 6 = 6
        // pictures a second.
        if (speed < 6.0f)
        {
            counter += speed * dt * frameRate / 6.0f;
            StepCycle(Picture(), curWalk, counter, i, true);
        }
        else if (speed > 6.0f)
        {
            // The youngest stage runs at frameRate / 6 pictures per unit, the others at a fixed
            // 1.5. At speed 9 that is 18 against 13.5 a second with the default frameRate.
            counter += speed * dt * (babyType == 0 ? frameRate / 6.0f : 1.5f);
            StepCycle(Picture(), curRun, counter, i, true);
        }
    }

    void sitDown() { isSitting = true; }
    void standUp() { isSitting = false; }

    // Holds the picture for 0.2 seconds, the same time babyDeer stands still for its food.
    ScriptEnumerator* eatAnimation()
    {
        canAnimate = false;
        Show(FrameAt(eatTextures, size_t(babyType)), false);
        co_yield WaitForSeconds::New(0.2f);
        canAnimate = true;
    }

    void grow(int32_t type)
    {
        // The type received is turned into a picture stage first, and that result must fit the
        // five rows of UseSet. The light rays run on their own, so the new pictures appear at
        // once.
        babyType = Family::FawnStageShown(type);
        StartCoroutine(spawnRay());
        UseSet(babyType);
    }

    // Sent by the fawn at each swimming stroke. Without it the rising pictures would run out after
    // the first stroke, as they otherwise start again only on the ground.
    void resetJump()
    {
        Print("GOT RESET");
        jumpCounter = 0.0f;
        i = 0;
    }

    void Ray()
    {
        GameObject* ray = static_cast<GameObject*>(VelkoEngine::Object::Instantiate(
            growParticle, get_transform()->position(), VelkoEngine::Quaternion::Euler(-90.0f, 0.0f, 0.0f)));
        // Hung on the fawn so the ray moves along with it.
        if (Exists(ray))
            ray->get_transform()->set_parent(get_transform());
    }

    // Three rays, a third of a second apart. Without a particle object nothing is started.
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

// The fawn's health: five hits, whatever they deal; spikes kill at once.
struct babyHealth : VelkoEngine::TrellisBehaviour
{
    int32_t health = 5;
    GameObject* deathAnimation = nullptr;
    // The health at Start, handed to the model along with the current value whenever it takes a
    // hit or heals.
    int32_t origHealth = 5;

    void Start() { origHealth = health; }

    void Die()
    {
        // The death animation is placed while the fawn's position can still be read, then the fawn
        // is removed.
        InstantiateAt(deathAnimation, get_transform()->position());
        VelkoEngine::Object::Destroy(get_gameObject());
    }

    void OnDamage(int32_t)
    {
        // The rules live in the model, which is built from the two fields for one hit; its health
        // must be copied back or the hit would be lost.
        Family::FawnHealth model{health, origHealth};
        const bool dead = model.Hit();
        health = model.health;
        if (dead)
            Die();
    }

    // Leads to the same counting as a local hit; neither the flag nor the amount changes the
    // result.
    void networkDamage(bool, int32_t amount) { OnDamage(amount); }
    void networkHit(int32_t) {}

    // The amount is ignored: one call is one Heal, which is what the fawn's meal sends.
    void addHealth(int32_t)
    {
        Family::FawnHealth model{health, origHealth};
        model.Heal();
        health = model.health;
    }

    // Goes round the hit count, so the remaining health doesn't matter.
    void spikeHit() { Die(); }
};

// The two network calls carry the RPC mark, which lets other peers call them by name; the rest are
// reached by local messages.
const GameScript<babyHealth> s_BabyHealth("babyHealth", [](auto& c) {
    c.Field("health", &babyHealth::health);
    c.Field("deathAnimation", &babyHealth::deathAnimation);
    c.template Method<&babyHealth::OnDamage>("OnDamage");
    c.template Method<&babyHealth::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyHealth::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyHealth::addHealth>("addHealth");
    c.template Method<&babyHealth::spikeHit>("spikeHit");
});

// The mate: she wanders round where she was put, stops by the deer, and
// fills her heart while a grown deer stays beside her.
struct femaleDeer : VelkoEngine::TrellisBehaviour
{
    // Set for the mate that belongs to the beginning of a game; Start lets her appear once per
    // save slot.
    bool startingDeer = false;
    GameObject* heart = nullptr;
    CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    bool onPatrol = true;
    bool love = false;
    // A factor on the 50 units per second squared of the fall, so 1 is the fawn's gravity on land.
    float gravity = 1.0f;
    float goTime = 0.0f;
    float patrolCounter = 0.5f;
    // Kept here between frames together with `love`, as the courtship model is built anew for each
    // step.
    float loveCounter = 0.0f;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    Vector3 origPos{0.0f, 0.0f, 0.0f};
    // While true, Court is skipped: no patrol, no stopping by the deer and no filling of the
    // heart.
    bool lavender = false;
    bool canLove = true;
    int32_t saveNum = 0;
    float origX = 1.0f;

    void Start()
    {
        origX = get_transform()->localScale().x;
        saveNum = CurrentSlot();
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // The centre of her patrol, which Court keeps to about 10 units on either side.
        origPos = get_transform()->position();
        if (!startingDeer)
            return;
        IgnoreColliders(this, target);
        SlotPreferences& preferences = GetScriptPreferences();
        // The first visit in a slot writes the flag and she stays; on a later one the flag is
        // found and she is removed.
        if (preferences.GetInt(SlotKey("isBeginning", saveNum)) == 1)
            VelkoEngine::Object::Destroy(get_gameObject());
        else
            preferences.SetInt(SlotKey("isBeginning", saveNum), 1);
    }

    // Replaces the whole goal, vertical part included. That is harmless to her standing, as Update
    // works out `vel.y` right after Court.
    void SpeedChange(const Vector3& to)
    {
        oldVel = ControllerVelocity(controller);
        vel = to;
        goTime = 0.0f;
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (!lavender)
            Court(dt);
        // On the ground a small downward speed keeps her pressed to it; in the air the fall builds
        // up frame by frame.
        vel.y = ControllerGrounded(controller) ? -0.25f : vel.y + gravity * -50.0f * dt;
        goTime += dt;
        // Here the vertical speed is blended too, so after a change of speed her fall also eases
        // in over a second.
        BlendMove(controller, oldVel, vel, goTime, dt, true);
        // Fallen out of the world: in a network game the host removes her
        // on every peer.
        VelkoEngine::RaycastHit ground;
        if (!RayDown(get_transform(), ground))
        {
            if (!InNetworkGame())
                VelkoEngine::Object::Destroy(get_gameObject());
            else if (VelkoEngine::Network::isServer())
                VelkoEngine::Network::Destroy(get_gameObject());
        }
    }

    // The heart hears it on every peer in a network game.
    void TellHeart(const char* message)
    {
        // The local message is sent outside a network game, and also inside one if the call on the
        // view reports that it wasn't made.
        if (!InNetworkGame() || !CallOnView(heart, message, VelkoEngine::RPCMode::All))
            Send(heart, message);
    }

    void Court(float dt)
    {
        Transform* self = get_transform();
        // Without a deer `dist` is only a filler: the patrol below doesn't use it, and the method
        // returns before the tests that do.
        const bool hasTarget = Exists(target);
        const float dist = hasTarget ? Vector3::Distance(target->get_transform()->position(), self->position()) : 0.0f;
        Vector3 at = self->position();
        at.z = 0.5f;
        self->set_position(at);
        if (onPatrol)
        {
            patrolCounter -= dt;
            if (patrolCounter < 0.0f)
            {
                // Of the drawn values 1 walks right, 0 walks left and the rest stand. Beyond 10
                // units from the start the draw is overruled: put down at 50, she is sent left at
                // 61 and right at 39.
                int32_t r = VelkoEngine::Random::Range(0, 4);
                patrolCounter = VelkoEngine::Random::Range(1.0f, 2.0f);
                if (at.x > origPos.x + 10.0f)
                    r = 0;
                if (at.x < origPos.x - 10.0f)
                    r = 1;
                if (r == 1)
                    SpeedChange(Vector3(4.0f, 0.0f, 0.0f));
                else if (r == 0)
                    SpeedChange(Vector3(-4.0f, 0.0f, 0.0f));
                else
                {
                    // Standing gets its own, longer time, 1.5 to 4 seconds in place of the 1 to 2
                    // drawn for walking.
                    patrolCounter = VelkoEngine::Random::Range(1.5f, 4.0f);
                    SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
                }
            }
        }
        if (!hasTarget)
            return;
        // Clearing `onPatrol` makes the stop happen once on arrival. Past 3 units the patrol takes
        // up the time left on its counter.
        if (dist < 3.0f && onPatrol)
        {
            onPatrol = false;
            SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
        }
        if (dist > 3.0f && !onPatrol)
            onPatrol = true;
        // A deer tagged invisible isn't courted, and neither is any once alreadyUsed was called;
        // patrolling and stopping go on.
        if (!canLove || TagOf(target) == "invisible")
            return;
        const int32_t deerType = GetScriptPreferences().GetInt(SlotKey("deerType", saveNum));
        // The model gets the two stored values, makes one step from time, distance and deer type,
        // and hands them back. Without the copies below each frame would start from the same
        // state.
        Family::Courtship courtship{loveCounter, love};
        const Family::Courtship::Tell tell = courtship.Step(dt, dist, deerType);
        loveCounter = courtship.loveCounter;
        love = courtship.love;
        // Closer than 2 units her goal is held at zero and she is turned towards the deer.
        if (dist < 2.0f)
        {
            oldVel = ControllerVelocity(controller);
            vel = Vector3(0.0f, 0.0f, 0.0f);
            SetScaleX(self, at.x > target->get_transform()->position().x ? -origX : origX);
        }
        if (tell == Family::Courtship::Tell::kIncrease)
            TellHeart("increase");
        else if (tell == Family::Courtship::Tell::kDecrease)
            TellHeart("decrease");
    }

    void newTarget(GameObject* other)
    {
        // Objects without a deer tag are passed over, so the present target stays.
        if (TagIsDeer(TagOf(other)))
            target = other;
    }

    // For three seconds she heads left at up to 4 units a second, whatever the deer does. Update
    // still moves her and applies gravity; afterwards she is stopped before Court takes over
    // again.
    ScriptEnumerator* goLeft()
    {
        lavender = true;
        SpeedChange(Vector3(-4.0f, 0.0f, 0.0f));
        co_yield WaitForSeconds::New(3.0f);
        SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
        lavender = false;
    }

    // Nothing in this class sets it back, so it holds for as long as she lives.
    void alreadyUsed() { canLove = false; }
};

const GameScript<femaleDeer> s_FemaleDeer("femaleDeer", [](auto& c) {
    c.Field("startingDeer", &femaleDeer::startingDeer);
    c.Field("heart", &femaleDeer::heart);
    c.Field("gravity", &femaleDeer::gravity);
    c.template Method<&femaleDeer::newTarget>("newTarget");
    c.template Method<&femaleDeer::goLeft>("goLeft");
    c.template Method<&femaleDeer::alreadyUsed>("alreadyUsed");
});

// The heart over the mate: five pictures for five seconds of courting,
// then a light ray falls and the fawn is born beside her.
const GameScript<heartMeter> s_HeartMeter("heartMeter", [](auto& c) {
    c.Field("heartSound", &heartMeter::heartSound);
    // TellHeart calls these two by name, through the network view or as a plain message, so both
    // the names and the RPC mark are needed.
    c.template Method<&heartMeter::increase>("increase").template Attribute<VelkoEngine::RPC>();
    c.template Method<&heartMeter::decrease>("decrease").template Attribute<VelkoEngine::RPC>();
});

// Adds pictures and the birth to the meter it derives from. The messages `increase` and `decrease`
// reach the base, Update steps the counter, and a full meter leads to the light ray and spawnBaby;
// `isFinished` then ends the updates.
struct heart : heartMeter
{
    ObjectArray* textures = nullptr;
    GameObject* lightRay = nullptr;
    // The object a fawn is made from. Inside this struct the name means this field and not the
    // fawn's script type.
    GameObject* babyDeer = nullptr;
    int32_t blockId = 0;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        // The id comes back through receiveId and is kept to be passed on to the newborn.
        Broadcast(BlockUnder(get_transform()), "returnId", get_gameObject());
    }

    void receiveId(int32_t theId) { blockId = theId; }

    void Update()
    {
        if (isFinished)
            return;
        Transform* self = get_transform();
        Vector3 at = self->position();
        at.z = -0.5f;
        self->set_position(at);
        Transform* parent = self->parent();
        // The mate turns by a negative x scale, which would mirror the heart as well. Taking the
        // same sign cancels it: -1 * -0.75 is 0.75 again.
        SetScaleX(self, Exists(parent) && parent->localScale().x < 0.0f ? -0.75f : 0.75f);
        // Built for one step from the base's fields, after which only the counter is copied back.
        // A negative picture number means the heart shown stays as it is.
        Family::HeartMeter meter{counter, isActivated, false};
        bool full = false;
        const int32_t picture = meter.Step(Time::deltaTime(), full);
        counter = meter.counter;
        if (picture >= 0)
            ShowFrame(Picture(), FrameAt(textures, size_t(picture)), true);
        if (!full)
            return;
        VelkoEngine::Object::Instantiate(lightRay, at, VelkoEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        // In a network game the host decides the birth.
        if (!InNetworkGame() || VelkoEngine::Network::isServer())
            spawnBaby();
        ShowHeart(false);
    }

    void spawnBaby()
    {
        if (isFinished)
            return;
        // Set before anything is made, so a second call, local or from the network, can't bring a
        // second birth.
        isFinished = true;
        // In a network game the birth brings a dead partner back here.
        if (InNetworkGame())
        {
            CallOnView(Find("multiplayerGameManager"), "mateRespawn", VelkoEngine::RPCMode::All, {Boxed(get_transform()->position())});
            return;
        }
        if (!Exists(babyDeer))
            return;
        SlotPreferences& preferences = GetScriptPreferences();
        // In game mode 1 a birth is a save point: the stored player position and block are copied
        // over whatever was saved, without the test for being further right that setDeathId makes.
        if (preferences.GetInt(SlotKey("gameMode", saveNum)) == 1)
        {
            preferences.SetFloat(SlotKey("saveX", saveNum), preferences.GetFloat(SlotKey("playerX", saveNum)));
            preferences.SetFloat(SlotKey("saveY", saveNum), preferences.GetFloat(SlotKey("playerY", saveNum)));
            preferences.SetInt(SlotKey("saveBlock", saveNum), preferences.GetInt(SlotKey("playerBlock", saveNum)));
            Broadcast(Find("GUI"), "savedGameFade");
        }
        // The heart hangs on the mate, so its parent's position is the birthplace, raised by half
        // a unit; without a parent the heart's own position serves.
        Transform* mother = get_transform()->parent();
        const Vector3 at = (Exists(mother) ? mother->position() : get_transform()->position()) + Vector3(0.0f, 0.5f, 0.0f);
        GameObject* fawn = InstantiateAt(babyDeer, at);
        // Gives the fawn an id to fall back on even if no block answers its own question.
        Broadcast(fawn, "receiveId", Boxed<int32_t>(blockId));
        GameObject* tutorial = Find("tutorialBox");
        // The flag is written only when the tutorial box was there to show the text, so otherwise
        // a later birth in this slot can still show it.
        if (preferences.GetInt(SlotKey("firstBaby", saveNum)) == 0 && Exists(tutorial))
        {
            Broadcast(tutorial, "setTutorial", Boxed(VelkoEngine::Vector2(7.0f, 1.0f)));
            preferences.SetInt(SlotKey("firstBaby", saveNum), 1);
        }
    }
};

// The base is named as well, so the heart is registered as a kind of heartMeter.
const GameScript<heart, heartMeter> s_Heart("heart", [](auto& c) {
    c.Field("textures", &heart::textures);
    c.Field("lightRay", &heart::lightRay);
    c.Field("babyDeer", &heart::babyDeer);
    c.template Method<&heart::receiveId>("receiveId");
    c.template Method<&heart::spawnBaby>("spawnBaby");
});

// The pictures of the world's other deer: an idle loop with pauses, walking
// frames at their speed, facing where they go.
struct deerAnimator : VelkoEngine::TrellisBehaviour
{
    // When false only the idle loop runs, whatever the speed, until `finished` is received.
    bool canWalk = true;
    float frameRate = 8.0f;
    ObjectArray* idleTextures = nullptr;
    ObjectArray* walkTextures = nullptr;
    CharacterController* controller = nullptr;
    // Shared by the idle loop and the walking cycle, counted in pictures.
    float counter = 0.0f;
    int32_t i = 0;
    // False during the pause between two idle loops.
    bool canIdle = true;
    // The network synchroniser on the same object, when there is one.
    VelkoEngine::Component* syncScript = nullptr;
    Vector3 vel{0.0f, 0.0f, 0.0f};

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // The script class is looked up by name, and as a static only once for all deer. If it
        // isn't found, `syncScript` stays null.
        static ScriptingClassPtr syncClass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "objectNetUpdate");
        if (syncClass != nullptr)
            syncScript = GetComponent(Trellis::GetSystemType(syncClass));
    }

    void IdleLoop(float dt)
    {
        counter += dt * frameRate;
        // With 5 pictures `last` is 4: pictures 0 to 3 are shown as the counter passes them, at
        // most one per call, and past 4 the loop ends. At a frameRate of 8 that takes half a
        // second.
        const float last = float(FrameCount(idleTextures)) - 1.0f;
        if (counter < last && counter > float(i))
        {
            ShowFrame(AnimalRenderer(this), FrameAt(idleTextures, size_t(i)), false);
            ++i;
        }
        if (counter > last)
        {
            // Both are reset before the pause, so the next loop begins with the first picture.
            counter = 0.0f;
            i = 0;
            canIdle = false;
            StartCoroutine(resetIdle());
        }
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        // Another peer's deer moves as its owner's synchroniser says.
        bool grounded = false;
        // A copy of another peer's deer gets `vel` filled in by the call; only when that returns
        // false is the local controller asked.
        if (!NetworkCopyMotion(this, vel, grounded))
            vel = ControllerVelocity(controller);
        const float speed = vel.x < 0.0f ? -vel.x : vel.x;
        // The size is fixed at 2.5 here, so an x scale set elsewhere lasts only until the deer
        // moves sideways.
        if (vel.x < 0.0f)
            SetScaleX(get_transform(), -2.5f);
        else if (vel.x > 0.0f)
            SetScaleX(get_transform(), 2.5f);
        if (!canWalk)
        {
            if (canIdle)
                IdleLoop(dt);
            return;
        }
        // At speed 4 and a frameRate of 8 this adds 16 pictures a second. Standing still it adds
        // nothing, so the idle loop alone drives the counter.
        counter += speed * dt * frameRate * 0.5f;
        if (speed == 0.0f && canIdle)
            IdleLoop(dt);
        // Between 0 and 0.1 neither cycle runs and the last picture stays.
        if (speed > 0.1f)
            StepCycle(AnimalRenderer(this), walkTextures, counter, i, true);
    }

    void finished() { canWalk = true; }

    ScriptEnumerator* resetIdle()
    {
        // The length is drawn anew each time, so the idle loops don't follow a fixed beat.
        co_yield WaitForSeconds::New(VelkoEngine::Random::Range(1.5f, 4.0f));
        canIdle = true;
    }
};

// `finished` has no caller in the class itself; it is reached by this name.
const GameScript<deerAnimator> s_DeerAnimator("deerAnimator", [](auto& c) {
    c.Field("canWalk", &deerAnimator::canWalk);
    c.Field("frameRate", &deerAnimator::frameRate);
    c.Field("idleTextures", &deerAnimator::idleTextures);
    c.Field("walkTextures", &deerAnimator::walkTextures);
    c.template Method<&deerAnimator::finished>("finished");
    c.template Method<&deerAnimator::resetIdle>("resetIdle");
});
} // namespace FamilyScripts
