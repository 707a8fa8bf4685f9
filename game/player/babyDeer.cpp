// The fawn: it wanders near the deer, follows it, jumps what is in its way,
// swims, sits on command, eats and grows, and keeps the block under it.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"

namespace FamilyScripts
{
// Moves the fawn by turning decisions into a blended velocity. Awake finds the deer and sets up
// collisions; each frame Update handles sit commands, lets the brain choose a speed, moves the
// controller, and then sets jumps and gravity for the next move. The trigger callbacks change the
// state that Update reads: whether the deer is near, whether the fawn is in water, and whether it
// pauses to eat. Separately, the fawn keeps the id of the block below it, which setBlock and
// setDeathId use for the saved position. The random draws here feed the brain.
const Family::Draws& GameDraws()
{
    static const Family::Draws draws{
        [](int32_t lo, int32_t hi) { return VelkoEngine::Random::Range(lo, hi); },
        [](float lo, float hi) { return VelkoEngine::Random::Range(lo, hi); },
    };
    return draws;
}

GameObject* ObjectMet(VelkoEngine::Collider* other)
{
    return Exists(other) ? other->gameObject() : nullptr;
}

// A stick counts only while canDown is set, so holding it gives one command; the button and key
// tests already fire on a single frame.
bool SitCommandThisFrame(bool canDown)
{
    return Input::GetButtonDown("key1down") || (Input::GetAxis("p1vertical") > 0.75f && canDown) ||
           (Input::GetAxis("win-dpad-vert") > 0.75f && canDown) || (Input::GetAxis("lin-dpad-vert") > 0.75f && canDown) ||
           Input::GetKeyDown(356);
}

// Sideways movement blends from oldVel to vel as goTime grows, so whoever changes the speed
// normally sets all three. vel.y is different: jumps and gravity write it directly and it carries
// over from frame to frame.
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
    float goTime = 0.0f;
    // Seconds left before another obstacle jump is allowed; it may run below zero.
    float jumpCounter = 0.0f;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    float origX = 1.0f;
    int32_t myId = 0;
    float checkIdCounter = 0.0f;
    float groundCounter = 0.0f;
    bool playerHere = false;
    bool canDown = true;
    int32_t saveNum = 0;
    bool inWater = false;
    float waterJumpCounter = 0.0f;
    bool mobilePressed = false;

    Family::FawnBrain brain;
    Family::FawnMeals meals;

    void Awake()
    {
        saveNum = CurrentSlot();
        SlotPreferences& preferences = GetScriptPreferences();
        // The familyMan flag is shared by all slots while the births are counted per slot. The
        // fifth birth in one slot sets the flag, and after that no slot counts any more.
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
        gameObject()->set_name(Text("babyDeer"));
        // Friendly animals pass through each other; the fawn itself carries the tag too, so it is
        // left out.
        if (auto* friendly = GameObject::FindGameObjectsWithTag(Text("Friendly")))
            for (size_t k = 0; k < friendly->Length(); ++k)
                if (!VelkoEngine::Object::op_Equality(friendly->At(k), gameObject()))
                    IgnoreColliders(this, friendly->At(k));
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (Exists(target))
        {
            // Starts off towards the deer at speed 4, easing to a stop because vel is still zero.
            oldVel.x = target->transform()->position().x <= transform()->position().x ? -4.0f : 4.0f;
            IgnoreColliders(this, target);
        }
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // Facing is done by the sign of the x scale, so the starting scale is kept as the size to
        // flip.
        origX = transform()->localScale().x;
        getBlockId();
    }

    // Asks the block below for its id and passes the fawn along; receiveId stores what comes back.
    // Until an id arrives myId keeps its last value.
    void getBlockId() { Send(BlockUnder(transform()), "returnId", gameObject()); }
    void receiveId(int32_t id) { myId = id; }

    void SpeedChange(float x)
    {
        // The blend starts from the speed actually reached, not the one last asked for, so a fawn
        // held by a wall does not start with a jerk.
        oldVel = ControllerVelocity(controller);
        vel = Vector3(x, vel.y, 0.0f);
        goTime = 0.0f;
    }

    void ToggleSit()
    {
        // Disarms the stick; otherwise a held stick would toggle sitting every frame.
        canDown = false;
        brain.isSitting = !brain.isSitting;
        Broadcast(gameObject(), brain.isSitting ? "sitDown" : "standUp");
    }

    void SitCommands()
    {
        if (SitCommandThisFrame(canDown))
            ToggleSit();
        // The stick is armed again only when all three axes are back at zero or below. Easing from
        // 0.8 to 0.5 and up again gives no second command.
        if (!(Input::GetAxis("p1vertical") > 0.0f) && !(Input::GetAxis("win-dpad-vert") > 0.0f) && !(Input::GetAxis("lin-dpad-vert") > 0.0f))
            canDown = true;
        const int32_t touches = Input::touchCount();
        if (touches < 1)
        {
            mobilePressed = false;
            return;
        }
        // After a tap has been taken, further touches are ignored until every finger is up.
        if (mobilePressed)
            return;
        const int32_t third = VelkoEngine::Screen::width() / 3;
        for (int32_t k = 0; k < touches; ++k)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(k);
            const float x = touch.position().x;
            // Only the middle third counts: on a screen 960 wide, x must lie between 320 and 640,
            // both excluded.
            if (x > float(third) && x < float(2 * third))
            {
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
        SetScaleX(transform(), x);
        if (Exists(splash))
            SetScaleX(splash->transform(), x < 0.0f ? -1.0f : 1.0f);
    }

    void Update()
    {
        // The deer may be replaced during play, so it is looked up again when gone. Without one
        // the fawn does nothing this frame, not even fall.
        if (!Exists(target))
            target = GameObject::FindGameObjectWithTag(Text("Player"));
        if (!Exists(target))
            return;
        const float dt = Time::deltaTime();
        if (playerHere)
            SitCommands();
        const Vector3 velocity = ControllerVelocity(controller);
        if (velocity.x < 0.0f)
            Face(-origX);
        else if (velocity.x > 0.0f)
            Face(origX);
        Transform* self = transform();
        const Vector3 deerAt = target->transform()->position();
        Vector3 at = self->position();
        const float dist = Vector3::Distance(deerAt, at);
        // Holds the fawn at one depth, so collisions cannot push it out of the plane it walks in.
        at.z = 0.5f;
        self->set_position(at);

        brain.runSpeed = runSpeed;
        Family::FawnBrain::Outcome outcome;
        if (brain.isSitting)
        {
            // Both ends of the blend must be zero, or the fawn would slide on while sitting. It is
            // still moved within 20 of the deer, so gravity goes on working.
            vel.x = 0.0f;
            oldVel.x = 0.0f;
            outcome.moves = dist < 20.0f;
        }
        else
        {
            // The last flag tells the brain that the fawn is not moving sideways.
            outcome = brain.Think(dt, {dist, deerAt.x, at.x}, velocity.x == 0.0f, GameDraws());
            if (outcome.speed.changed)
                SpeedChange(outcome.speed.x);
            if (outcome.doIdle)
                Broadcast(gameObject(), "doIdle");
            // Runs after the facing by velocity above and so wins for this frame.
            if (outcome.faceDeer)
                SetScaleX(self, deerAt.x > at.x ? origX : -origX);
        }
        if (outcome.moves)
        {
            goTime += dt;
            BlendMove(controller, oldVel, vel, goTime, dt, false);
            checkIdCounter += dt;
            // The block id is refreshed once a second, and only while the fawn is being moved.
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
            // Swims in strokes, one about every 0.2 seconds. With the default height, and 3.5 in
            // water, a stroke sets the upward speed to 14 / 1.75 = 8.
            if (inWater)
            {
                waterJumpCounter += dt;
                if (waterJumpCounter > 0.2f)
                {
                    Broadcast(gameObject(), "resetJump");
                    waterJumpCounter = 0.0f;
                    vel.y = jumpHeight / (brain.underwaterHeight * 0.5f);
                }
            }
            // Jumps at a ledge: the ground was left less than 0.15 seconds ago and what lies below
            // is more than 5 away. On land this gives speed 14, in water 4. If the ray finds
            // nothing there is no jump.
            if (RayDown(self, rayDown) && groundCounter < 0.15f && rayDown.distance() > 5.0f)
                vel.y = jumpHeight / brain.underwaterHeight;
        }
        if (ControllerGrounded(controller))
        {
            groundCounter = 0.0f;
            // Keeps a small downward push on the ground and drops the speed built up in a fall, so
            // the next ledge does not start with it. A jump set just above is positive and stays.
            if (vel.y < -1.5f)
                vel.y = -1.5f;
        }
        else
        {
            // Gravity is 50 on land and about 14.3 in water, where sinking is also limited to
            // speed 4.
            vel.y += dt * -50.0f / brain.underwaterHeight;
            groundCounter += dt;
            if (inWater && vel.y < -4.0f)
                vel.y = -4.0f;
        }
    }

    void ObstacleJump(float dist)
    {
        Transform* self = transform();
        const Vector3 ahead = brain.dir ? self->right() : self->right() * -1.0f;
        VelkoEngine::RaycastHit& hit = brain.dir ? rayRight : rayLeft;
        if (!VelkoEngine::Physics::Raycast(self->position(), ahead, hit) || !Exists(hit.collider()))
            return;
        const float vx = ControllerVelocity(controller).x;
        // A fast fawn jumps early, within 6, when running towards the obstacle. A slow one jumps
        // only right at it, and only if the deer is more than 5 away, so it does not hop about
        // beside the deer.
        const bool fast = hit.distance() < 6.0f && (brain.dir ? vx > 10.0f : vx < -10.0f);
        const bool close = hit.distance() < 0.75f && dist > 5.0f;
        if (!fast && !close)
            return;
        VelkoEngine::Collider* wall = hit.collider();
        const std::string tag = TagOf(wall);
        const bool solid = tag != "Player" && tag != "invisible" && tag != "Food" && !wall->isTrigger();
        // The named fire is jumped even when its tag or trigger setting would rule it out. The 1.5
        // second wait prevents repeated hops at something too high.
        if ((solid || NameOf(wall->gameObject()) == "forestfireSingle(Clone)") && ControllerGrounded(controller) && jumpCounter <= 0.0f)
        {
            vel.y = jumpHeight / brain.underwaterHeight;
            jumpCounter = 1.5f;
        }
    }

    ScriptEnumerator* OnTriggerEnter(VelkoEngine::Collider* other)
    {
        // Read before the wait below, as the other object may be gone afterwards.
        const std::string tag = TagOf(other);
        if (TagIsDeer(tag))
            playerHere = true;
        if (NameOf(ObjectMet(other)) == "underwater")
        {
            PlayOrStopParticles(splash, true);
            inWater = true;
            brain.underwaterHeight = 3.5f;
            // Breaks the fall on entry: a speed of -16 becomes -2. The water height must be set
            // before checkWaterSpeed, which divides by it.
            vel.y *= 0.125f;
            checkWaterSpeed();
        }
        if (tag == "Food")
        {
            // Stops the fawn for the meal. oldVel keeps its speed for afterwards, and goTime 1
            // puts the blend at its end so that it halts at once instead of easing out.
            brain.canMove = false;
            oldVel = ControllerVelocity(controller);
            vel = Vector3(0.0f, vel.y, 0.0f);
            goTime = 1.0f;
            Broadcast(gameObject(), "eatAnimation");
            Broadcast(gameObject(), "addHealth", Boxed<int32_t>(1));
            Send(ObjectMet(other), "stoleFood");
            co_yield WaitForSeconds::New(0.2f);
            brain.canMove = true;
            // Order matters: the kept speed goes back into vel before oldVel is overwritten with
            // the present one, and the fawn then eases back into its run.
            vel = oldVel;
            oldVel = ControllerVelocity(controller);
            goTime = 0.0f;
            const int32_t grown = meals.Eat(GetScriptPreferences().GetInt(SlotKey("deerType", saveNum)));
            // A negative result means this meal brought no new stage.
            if (grown >= 0)
                Broadcast(gameObject(), "grow", Boxed<int32_t>(grown));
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
            // With 1 the divisions by the height change nothing, which gives back the land values.
            brain.underwaterHeight = 1.0f;
            checkWaterSpeed();
        }
    }

    void checkWaterSpeed()
    {
        oldVel = ControllerVelocity(controller);
        // Full speed in the brain's present direction: 9 on land, about 2.6 in water. Unlike
        // SpeedChange it leaves goTime running.
        vel = Vector3((brain.dir ? runSpeed : -runSpeed) / brain.underwaterHeight, vel.y, 0.0f);
    }

    void setBlock()
    {
        GetScriptPreferences().SetInt(SlotKey("babyType", saveNum), meals.babyType);
        GameObject* block = BlockUnder(transform());
        // With no block and nothing at all below, the last known id is used instead. If the ray
        // does hit something, no position is stored here.
        if (Exists(block))
            Send(block, "returnBabyId", gameObject());
        else if (!RayDown(transform(), ray))
            StartCoroutine(setDeathId(myId));
    }

    // The id is fixed at the call, but the position is read after the half second, so it is where
    // the fawn is by then.
    ScriptEnumerator* setDeathId(int32_t id)
    {
        co_yield WaitForSeconds::New(0.5f);
        SlotPreferences& preferences = GetScriptPreferences();
        const Vector3 at = transform()->position();
        preferences.SetInt(SlotKey("playerBlock", saveNum), id);
        preferences.SetFloat(SlotKey("playerX", saveNum), at.x);
        preferences.SetFloat(SlotKey("playerY", saveNum), at.y);
        if (preferences.GetInt(SlotKey("gameMode", saveNum)) != 1)
            co_return;
        // The save point only moves to the right: with saveX at 100, a fawn at 80 leaves it alone
        // and one at 120 replaces it. The message below is sent in both cases.
        if (preferences.GetFloat(SlotKey("saveX", saveNum)) < at.x)
        {
            preferences.SetFloat(SlotKey("saveX", saveNum), at.x);
            preferences.SetFloat(SlotKey("saveY", saveNum), at.y);
            preferences.SetInt(SlotKey("saveBlock", saveNum), id);
        }
        Broadcast(Find("GUI"), "savedGameFade");
    }
};

// setBlock, getBlockId and receiveId are reached by message, so their names must match the
// senders' strings.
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
} // namespace FamilyScripts
