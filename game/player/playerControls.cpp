// The deer's controls. Keys and a game controller come through the input
// manager's names ("key1left", "p1horizontal", ...; the arrow keys, "a",
// "d", space and "x" answer too), touches through the deer's own joystick,
// jump area, skill button and swipes. Every move goes through the deer's
// character controller; without one the deer is moved by its transform, so
// a scene still plays while it lacks one. Control comes 4.25 s after the
// start; gravity and the move run before it. A deer with nothing under it
// for a second is put back on its block.
// The skill is the dash, the small attack or the razor hoof, whichever the
// deer's energy, motion and learned skills allow; while one lasts, what the
// deer touches is hit. Items, water, quicksand, ice, bouncy pads, captures
// and knockbacks change the motion through the messages below.
#include "game/GameScripts.h"
#include "game/player/DeerEffects.h"
#include "game/player/DeerMotion.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/DeerSkills.h"
#include "game/player/DeerTouch.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Collision.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
using namespace WorldScripts;
using DeerEffects::Effect;
using VelkoEngine::Input;
using VelkoEngine::InputName;
using VelkoEngine::KeyCode;
using VelkoEngine::Vector3;

// Update runs the frame in a fixed order: gravity first, then the inventory, attack and
// lost-control cases that move the deer and return early, and last the keys and touches. Input
// does not move the deer directly; it changes the state in DeerMotion, which MoveDeer turns into
// one displacement. Messages from other scripts come in between and work through the same state,
// while coroutines end what they started after a delay. The flags canControl, isAttacking and
// isDead decide who may steer, and control is handed back through a check that refuses a dead
// deer.
VelkoEngine::GUITexture* GuiTextureOf(Ref<GameObject> object)
{
    static Trellis::ScriptSystemType* type = EngineType("GUITexture");
    if (type == nullptr || !object)
        return nullptr;
    return static_cast<VelkoEngine::GUITexture*>(object->GetComponent(type));
}

// Does nothing for a missing object or one without a GUI texture, so callers need not check the
// buttons a scene may lack.
void SetAlpha(GameObject* object, float alpha)
{
    Ref<VelkoEngine::GUITexture> texture = GuiTextureOf(object);
    if (!texture)
        return;
    VelkoEngine::Color color = texture->color();
    color.a = alpha;
    texture->set_color(color);
}

// A GUI texture object's place in screen fractions, x then y.
void PlaceAt(Ref<GameObject> object, DeerTouch::Point at)
{
    if (!object)
        return;
    Transform* transform = object->transform();
    Vector3 p = transform->position();
    p.x = at.x;
    transform->set_position(p);
    p.y = at.y;
    transform->set_position(p);
}

// A missing object gives a default point, which is why Start checks both joystick parts before it
// trusts their places.
DeerTouch::Point PlaceOf(Ref<GameObject> object)
{
    if (!object)
        return {};
    const Vector3 p = object->transform()->position();
    return DeerTouch::Point{p.x, p.y};
}

// The motion, with the item effects' timers, and the touch steps keep the
// component's fields as their own: the component is all three.
struct playerControls : VelkoEngine::TrellisBehaviour, DeerMotion, DeerTouch::Controls
{
    VelkoEngine::AudioClip* jumpSound = nullptr;
    VelkoEngine::AudioClip* dashSound = nullptr;
    VelkoEngine::AudioClip* useItemSound = nullptr;
    GameObject* dust = nullptr;
    GameObject* featherParticle = nullptr;
    GameObject* lotusParticle = nullptr;
    GameObject* coffeeParticle = nullptr;
    GameObject* bubbleParticle = nullptr;
    Ref<GameObject> iceSound = nullptr;
    bool useCheats = false;
    // Stays null on another peer's deer and on one without the component. The helpers below then
    // report the deer as grounded and use the motion's own velocity.
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    Ref<GameObject> joyOut = nullptr;
    Ref<GameObject> joyIn = nullptr;
    GameObject* powerButton = nullptr;
    GameObject* jumpButton = nullptr;
    GameObject* skillButton = nullptr;
    // Lets a ceiling contact count once; ceilingHit opens it again after 0.1 s.
    bool canCeiling = true;
    // Input is read only while this is set. It starts false, and the capture, talk, door,
    // knockback and eating messages drop it for a time.
    bool canControl = false;
    // True from the start of a skill to its end. It blocks input in Update and turns touched
    // hittables into hits.
    bool isAttacking = false;
    // A copy of the energy that the energyAmount message delivers; here it is only handed to the
    // skill choice.
    float energy = 10.0f;
    int32_t dashPower = 0;
    int32_t antlerPower = 0;
    int32_t razorPower = 0;
    // Set by died and not cleared in this class, so getControl and resumeLife refuse from then on.
    bool isDead = false;
    // The ground probe's answer.
    VelkoEngine::RaycastHit hit{};
    // Set for the length of the razor hoof; a hit landing in that time sends razorHit besides the
    // ordinary messages.
    bool usingRazor = false;
    bool onIce = false;
    int32_t saveNum = 0;
    float worldFallCount = 0.0f;
    bool usingInventory = false;
    bool usingSwipe = true;
    bool usingButton = false;
    bool buttonsActive = true;
    bool connected = false;

    // These three return the same object seen as one of its bases. No copy is made: a change
    // through motion() is a change to the component's registered fields.
    DeerMotion& motion() { return *this; }
    DeerEffects::Timers& effects() { return *this; }
    DeerTouch::Controls& touch() { return *this; }

    ScriptEnumerator* Start()
    {
        // A stored 0, which is also what a missing setting reads as, means swipes; another value
        // means the skill button.
        usingSwipe = PlayerPrefs::GetInt(Text("swipeSet")) == 0;
        usingButton = !usingSwipe;
        StartCoroutine(CheckForControllers());
        // Another peer's deer is driven by its own peer, and the camera is not given to it.
        // The two players' deer start in one place and pass each other.
        KeepPlayersApart(this);
        if (IsNetworkCopy(this))
        {
            // Returning here also skips the slot, the camera and the controller, so those fields
            // keep their defaults on a copy.
            set_enabled(false);
            co_return;
        }
        saveNum = CurrentSlot();
        PlayerPrefs::SetInt(Text(SlotKey("isCarnivore", saveNum)), 0);
        Input::set_multiTouchEnabled(true);
        // Hands the camera this deer's transform; copies have already returned, so the camera
        // follows the local player's deer.
        Send(Find("001 - Camera/Gameplay Camera"), "getTarget", transform());
        origSpeed = runSpeed;
        if (ControllerType() != nullptr)
            controller = static_cast<VelkoEngine::CharacterController*>(GetComponent(ControllerType()));
        // The animator tells running from walking by this speed, so it hears
        // the life stage's: the scene's setting is one a fawn never reaches,
        // and with it the fawn would only ever walk.
        addPower();
        // Has to come before the broadcast below, since it replaces runSpeed with the stage's
        // value.
        checkDeerStats();
        Broadcast(gameObject(), "getSpeed", Boxed<float>(runSpeed));
        // The animator's waking takes 4.4 s, so control comes back just before its last frame
        // ends.
        co_yield VelkoEngine::WaitForSeconds::New(4.25f);
        // Goes through the dead check, so a deer that died during the wait does not get control.
        getControl();
        gameObject()->set_tag(Text("Player"));
        // Stage and skills are read a second time, so that what was stored during the wait counts
        // from the moment control begins.
        checkDeerStats();
        addPower();
        // Luck and the spike mark belong to one run of the scene and start from zero, even if the
        // last run ended before their clean-up.
        PlayerPrefs::SetInt(Text(SlotKey("luck", saveNum)), 0);
        PlayerPrefs::SetInt(Text(SlotKey("killedInSpikes", saveNum)), 0);
        joyOut = Find("GUI/joystickouter");
        joyIn = Find("GUI/joystickinner");
        powerButton = Find("GUI/power-mobile");
        jumpButton = Find("GUI/jump-mobile");
        skillButton = Find("GUI/skill-mobile");
        // The touch step learns the resting places of ring and knob from the scene, and only when
        // both were found.
        if (joyOut && joyIn)
            touch().SetJoystick(PlaceOf(joyOut), PlaceOf(joyIn));
    }

    // While a controller is attached, touches do nothing and the touch jump
    // and power buttons are hidden.
    ScriptEnumerator* CheckForControllers()
    {
        // Runs as long as the component does and looks every 2 s, so a controller plugged in or
        // pulled out is noticed within about that time.
        for (;;)
        {
            auto* names = Input::GetJoystickNames();
            connected = names != nullptr && names->Length() > 0;
            // The two flags should be opposites, so being equal means a change. At the start they
            // are false and true and nothing happens; once a controller appears both are true and
            // the buttons are hidden.
            if (connected == buttonsActive)
            {
                buttonsActive = !connected;
                for (Ref<GameObject> button : {powerButton, jumpButton})
                    if (button)
                        button->SetActive(buttonsActive);
            }
            co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        }
    }

    // The learned skills.
    void addPower()
    {
        // The fields are copies of the saved values, so a newly learned skill counts after this
        // runs again. It is also registered as an RPC.
        SlotPreferences& preferences = GetScriptPreferences();
        dashPower = preferences.GetInt(SlotKey("dashPower", saveNum));
        jumpPower = preferences.GetInt(SlotKey("jumpPower", saveNum));
        razorPower = preferences.GetInt(SlotKey("razorPower", saveNum));
        antlerPower = preferences.GetInt(SlotKey("antlerPower", saveNum));
    }

    // Speed, jump and the power limit of the deer's life stage.
    void checkDeerStats()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        const int32_t deerType = preferences.GetInt(SlotKey("deerType", saveNum));
        // A type outside the table keeps the speed and jump the deer has now.
        if (const std::optional<DeerSkills::Stats> stats = DeerSkills::StatsFor(deerType))
        {
            // The limit goes to the preferences rather than to a field here; speed and jump height
            // go to the motion.
            preferences.SetInt(SlotKey("powerLimit", saveNum), stats->powerLimit);
            runSpeed = stats->runSpeed;
            jumpHeight = stats->jumpHeight;
        }
        // Runs for an unknown stage too, which makes the present speed the base speed that later
        // changes refer to.
        origSpeed = runSpeed;
        // Reaches playerAnimator::getScale, which sizes the deer for the same stage.
        Broadcast(gameObject(), "getScale", Boxed<int32_t>(deerType));
    }

    void energyAmount(float value) { energy = value; }
    void inInventory() { usingInventory = true; }
    void leftInventory() { usingInventory = false; }

    void PlayOnce(VelkoEngine::AudioClip* clip) { PlayOnceOn(this, clip); }

    // Prefers the velocity the controller really reached, which drops when a wall stops the deer.
    // Without a controller, the velocity the motion wants stands in.
    float ControllerVelocityX()
    {
        return controller ? controller->velocity().x : motion().VelocityX();
    }

    // A deer without a controller counts as standing, so its jumps, skills and eating are not
    // refused for being in the air.
    bool Grounded() { return controller ? controller->isGrounded() : true; }

    // --- Control taken and given back ---

    void getControl()
    {
        // The single gate for most ways back to control: doors, webs, talks and knockbacks that
        // end after the deer's death change nothing.
        if (!isDead)
            canControl = true;
    }

    // Unlike Hold, this passes the present horizontal velocity to the motion. Death and fake death
    // use it; captures and talks use Hold.
    void Freeze()
    {
        canControl = false;
        motion().Freeze(ControllerVelocityX());
    }

    void Hold()
    {
        canControl = false;
        motion().Halt();
    }

    void died()
    {
        // Set first, so that a coroutine already waiting to give control back finds the deer dead.
        isDead = true;
        gameObject()->set_tag(Text("invisible"));
        Freeze();
        motion().SetGoTime(0.0f);
    }

    // The same stop as died but without isDead and the tag, so resumeLife can undo it.
    void fakeDeath()
    {
        Freeze();
        motion().SetGoTime(0.0f);
    }

    // Gives control back after a fake death and clears the spike mark; after a real death it does
    // nothing.
    void resumeLife()
    {
        if (isDead)
            return;
        canControl = true;
        PlayerPrefs::SetInt(Text(SlotKey("killedInSpikes", saveNum)), 0);
    }

    void startedTalking() { Hold(); }
    void stoppedTalking() { getControl(); }

    ScriptEnumerator* usedDoor()
    {
        Hold();
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        getControl();
    }

    // The web holds for 2.6 s unless a breakFromWeb message gives control back sooner; both ways
    // end in getControl.
    ScriptEnumerator* caughtInWeb()
    {
        Hold();
        co_yield VelkoEngine::WaitForSeconds::New(2.6f);
        breakFromWeb();
    }
    void breakFromWeb() { getControl(); }

    void grabbedByEagle()
    {
        Hold();
        // The motion reads its own eagleGrabbed, so the flag is a DeerMotion field and must be
        // cleared again by eagleLetGo.
        eagleGrabbed = true;
    }
    void eagleLetGo()
    {
        getControl();
        eagleGrabbed = false;
    }

    // Control is withheld for the 0.75 s so that input cannot cancel the throw. The motion ends
    // its knock before control returns; otherwise the first key press would work on a knocked
    // state.
    ScriptEnumerator* Knockback(DeerMotion::Knock knock)
    {
        canControl = false;
        motion().Knockback(knock);
        co_yield VelkoEngine::WaitForSeconds::New(0.75f);
        motion().EndKnockback();
        getControl();
    }
    ScriptEnumerator* knockbackLeft() { return Knockback(DeerMotion::Knock::kLeft); }
    ScriptEnumerator* knockbackRight() { return Knockback(DeerMotion::Knock::kRight); }
    ScriptEnumerator* knockbackUp() { return Knockback(DeerMotion::Knock::kUp); }
    // A networked knockback runs on the one copy the sender names: the
    // server's when `onServer`, else a client's. In single play neither.
    static bool KnockHere(bool onServer)
    {
        // With neither a server nor a client running both answers are false, so single play
        // ignores these messages.
        return onServer ? VelkoEngine::Network::isServer() : VelkoEngine::Network::isClient();
    }
    void networkKnockLeft(bool onServer)
    {
        if (KnockHere(onServer))
            StartCoroutine(knockbackLeft());
    }
    void networkKnockRight(bool onServer)
    {
        if (KnockHere(onServer))
            StartCoroutine(knockbackRight());
    }

    // Shares its message name with the animator's eatAnimation: that one shows the frame for 0.3 s
    // while this one stops the deer for 0.25 s.
    ScriptEnumerator* eatAnimation()
    {
        if (!Grounded())
            co_return;
        canControl = false;
        motion().HaltFrom(ControllerVelocityX());
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        getControl();
    }

    // The 1 s wait comes before the stats are read from the saved stage, so the new speed and size
    // apply after the growth has begun.
    ScriptEnumerator* growUp()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        getControl();
        checkDeerStats();
    }

    ScriptEnumerator* turnToToad()
    {
        // A second toad item during the 10 s is ignored; otherwise two coroutines would each end
        // the spell, the first of them too early for the second.
        if (isToad)
            co_return;
        motion().BecomeToad();
        Broadcast(Find("GUI"), "playerIsToad");
        Broadcast(gameObject(), "useToadTextures");
        co_yield VelkoEngine::WaitForSeconds::New(10.0f);
        // Update forces runSpeed to 10 while isToad is set. The stage's speed has to be restored
        // before EndToad, so that the motion resumes with it; no frame runs between the two lines.
        checkDeerStats();
        motion().EndToad(ControllerVelocityX());
    }

    // --- Items ---

    void UseItem(Effect effect, GameObject* particle)
    {
        // Starts the effect's clock; CountItems does the matching clean-up when that clock runs
        // out.
        effects().Use(effect);
        PlayParticle(particle, true);
        PlayOnce(useItemSound);
    }
    void usedFeather() { UseItem(Effect::kFeather, featherParticle); }
    void usedLotus() { UseItem(Effect::kLotus, lotusParticle); }
    void usedCoffeebean()
    {
        UseItem(Effect::kCoffee, coffeeParticle);
        const float velocityX = ControllerVelocityX();
        if ((motion().Left() || motion().Right()) && velocityX != 0.0f)
            Print(motion().Left() ? "did left" : "did right");
        // Called after the clock has started, with the velocity at this moment, so the motion can
        // change speed in the direction the deer already runs.
        motion().StartCoffee(velocityX);
    }
    void usedLuck()
    {
        effects().Use(Effect::kLuck);
        // Luck is kept in the preferences for other scripts to read. It goes back to 0 when the
        // effect ends and at the next start.
        PlayerPrefs::SetInt(Text(SlotKey("luck", saveNum)), 3);
    }
    void usedWings() { effects().Use(Effect::kWings); }
    void usedVenom() { effects().Use(Effect::kVenom); }
    void usedMoonflower() { effects().Use(Effect::kMoonflower); }

    // The items' clocks, once a frame; each effect ends the frame its time
    // is up.
    void CountItems(float dt)
    {
        // Update advances the clocks and returns the effects that ended in this frame, possibly
        // several, and each gets its own clean-up.
        for (Effect ended : effects().Update(dt))
        {
            switch (ended)
            {
            case Effect::kFeather:
                PlayParticle(featherParticle, false);
                break;
            case Effect::kMoonflower:
                Broadcast(gameObject(), "removeMoonflower");
                break;
            case Effect::kLotus:
                PlayParticle(lotusParticle, false);
                break;
            case Effect::kCoffee:
                // The speed-up has to be taken back from the motion as well; stopping the particle
                // alone would leave the deer fast.
                motion().EndCoffee(ControllerVelocityX());
                PlayParticle(coffeeParticle, false);
                break;
            case Effect::kLuck:
                PlayerPrefs::SetInt(Text(SlotKey("luck", saveNum)), 0);
                break;
            // Wings and venom have nothing to undo here: no particle was started and no preference
            // written for them.
            default:
                break;
            }
        }
    }

    // --- Terrain ---

    // Mesh colliders are scenery the deer passes through: once touched,
    // the pair stops colliding.
    void OnCollisionEnter(VelkoEngine::Collision* collision)
    {
        // Looked up once and kept, as collisions are frequent and the class does not change.
        static ScriptingClassPtr meshColliderClass =
            Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", "MeshCollider");
        Ref other = collision != nullptr ? static_cast<VelkoEngine::Collider*>(collision->m_Collider) : nullptr;
        if (controller && other && meshColliderClass != nullptr &&
            Trellis::IsInstanceOf(other, meshColliderClass))
            VelkoEngine::Physics::IgnoreCollision(controller, other);
    }

    // The checks are independent, so one trigger may match by name and by tag. Water and quicksand
    // both slow the deer through EnterWater, and quicksand sets a flag on top.
    void OnTriggerEnter(Ref<VelkoEngine::Collider> other)
    {
        if (!other)
            return;
        GameObject* object = other->gameObject();
        const std::string name = NameOf(object);
        const std::string tag = ToText(object->tag());
        if (name == "underwater")
        {
            motion().EnterWater(ControllerVelocityX());
            PlayParticle(bubbleParticle, true);
        }
        if (name == "ice")
            onIce = true;
        if (tag == "quicksand")
        {
            Print("hit quicksand");
            motion().EnterWater(ControllerVelocityX());
            inQuickSand = true;
        }
        if (tag == "bouncy")
        {
            Transform* pad = object->transform();
            // Only a deer above the pad's top edge bounces: a pad at y 2 with a y scale of 1 needs
            // a deer higher than 2.5. Touching it from the side or below does nothing.
            if (transform()->position().y > pad->position().y + pad->localScale().y * 0.5f)
            {
                motion().Bounce();
                // Tells the animator to begin its jump frames again, since the deer may already be
                // in a jump.
                Broadcast(gameObject(), "resetJump");
            }
        }
        // Players pass through each other.
        if (tag == "Player" && controller && other != static_cast<VelkoEngine::Collider*>(controller.get()))
            VelkoEngine::Physics::IgnoreCollision(controller, other);
    }

    // Undoes what OnTriggerEnter set, flag by flag. Bouncy pads and other players left no state
    // behind, so they have no part here.
    void OnTriggerExit(Ref<VelkoEngine::Collider> other)
    {
        if (!other)
            return;
        GameObject* object = other->gameObject();
        const std::string name = NameOf(object);
        if (name == "ice")
            onIce = false;
        if (name == "underwater")
        {
            motion().LeaveWater(ControllerVelocityX());
            PlayParticle(bubbleParticle, false);
        }
        if (ToText(object->tag()) == "quicksand")
        {
            // LeaveWater runs while inQuickSand is still set, and the flag drops afterwards; on
            // entering, EnterWater likewise runs before the flag is raised.
            motion().LeaveWater(ControllerVelocityX());
            inQuickSand = false;
        }
    }

    // --- Skills and hits ---

    void UseSkill()
    {
        // The press collects what the choice depends on; DeerSkills::Choose holds the rules and
        // this class just carries out the answer.
        DeerSkills::SkillPress press;
        press.moving = motion().Left() || motion().Right();
        press.grounded = Grounded();
        press.energy = energy;
        press.dashPower = dashPower;
        press.razorPower = razorPower;
        const DeerSkills::Skill skill = DeerSkills::Choose(press);
        // With too little energy or no learned skill that fits, the press passes without a sound
        // and without blocking input.
        if (skill == DeerSkills::Skill::kNone)
            return;
        PlayOnce(dashSound);
        // Marked here and not left to the coroutine, because RunSkill does not mark the razor hoof
        // itself.
        isAttacking = true;
        StartCoroutine(RunSkill(skill));
    }

    ScriptEnumerator* RunSkill(DeerSkills::Skill skill)
    {
        // Read before the broadcasts and the motion change, so the skill starts from the speed the
        // deer had at the press.
        const float velocityX = ControllerVelocityX();
        // The dash and the small attack mark the attack themselves; the razor
        // hoof's caller has marked it.
        if (skill != DeerSkills::Skill::kRazorHoof)
            isAttacking = true;
        if (skill == DeerSkills::Skill::kDash)
        {
            // Starts the animator's dash frame through the message name; the other two skills do
            // the same with theirs.
            Broadcast(gameObject(), "dashed");
            motion().StartDash(velocityX);
        }
        else if (skill == DeerSkills::Skill::kSmallAttack)
        {
            Broadcast(gameObject(), "smallAttack");
            Print(std::string(motion().Left() ? "True" : "False") + " | " + (motion().Right() ? "True" : "False"));
            motion().StartSmallAttack(velocityX);
        }
        else
        {
            usingRazor = true;
            Broadcast(gameObject(), "razorHoof");
            motion().StartRazor(velocityX);
        }
        // Each skill has its own length. Until it passes, Update skips input and only moves the
        // deer.
        co_yield VelkoEngine::WaitForSeconds::New(DeerSkills::Duration(skill));
        usingRazor = false;
        isAttacking = false;
        // EndDash closes all three skills, not just the dash. It takes the velocity after the
        // skill, which may be far from the one at the start if the deer ran into something.
        motion().EndDash(ControllerVelocityX());
    }

    // The jump rule: the wings' jump, the air or water jump and the ground
    // jump each run when their condition holds, in that order.
    void PressJump(bool grounded)
    {
        // The motion changes its own vertical speed in this call and reports what it did; the code
        // below only adds sound, dust and experience.
        const DeerMotion::JumpPress press = motion().PressJump(grounded);
        if (press.wings)
        {
            PlayOnce(jumpSound);
            JumpTaken();
        }
        // The air or water jump comes first and restarts the jump's frames
        // before a ground jump of the same press.
        for (int32_t i = 0; i < press.jumps; ++i)
        {
            // One press can count twice: with an air jump and a ground jump, jumps is 2, so
            // experience and dust come twice, while resetJump is sent for the first alone.
            JumpTaken();
            if (i == 0 && press.airJump)
                Broadcast(gameObject(), "resetJump");
        }
    }

    // Each jump earns a point of experience and raises dust under the feet.
    void JumpTaken()
    {
        Broadcast(gameObject(), "gotExp", Boxed<int32_t>(1));
        InstantiateAt(dust, transform()->position() - Vector3(0.0f, 1.0f, 0.0f));
    }

    // The jumps by themselves, for callers outside the press rule.
    void jump()
    {
        // Skips the press rule, so the caller decides whether a jump is allowed. It makes no
        // sound, whereas wingsJump plays one.
        motion().Jump();
        JumpTaken();
    }
    void wingsJump()
    {
        motion().WingsJump();
        PlayOnce(jumpSound);
        JumpTaken();
    }

    // The skill coroutines; the caller marks the attack and starts them.
    ScriptEnumerator* setDash() { return RunSkill(DeerSkills::Skill::kDash); }
    // Shares RunSkill with the dash and the razor hoof, so lengths and clean-up are kept in one
    // place.
    ScriptEnumerator* setSmallAttack() { return RunSkill(DeerSkills::Skill::kSmallAttack); }
    ScriptEnumerator* setRazor() { return RunSkill(DeerSkills::Skill::kRazorHoof); }

    // Entering or leaving water or quicksand: the running direction at the
    // base speed over the new divisor.
    void checkWaterSpeed() { motion().CheckWaterSpeed(ControllerVelocityX()); }

    void Main() {}
    void fellThroughWorld() {}

    // While attacking, whatever hittable the deer touches is hit, once per
    // physics step; the receivers limit repeated hits themselves.
    void OnTriggerStay(Ref<VelkoEngine::Collider> other)
    {
        if (!isAttacking || !other)
            return;
        GameObject* target = other->gameObject();
        const std::string tag = ToText(target->tag());
        // The tag alone decides who can be hit; scenery, items and other tags end here.
        if (!DeerSkills::IsHittable(tag.c_str()))
            return;
        Hit(target, tag);
    }
    // An animal that has not seen the deer yet still blocks it with its
    // body, and its trigger, no wider than that body, is never reached: the
    // attack lands on the contact instead. Where both reach, the receivers
    // limit the hits as they do the per-step ones.
    void OnControllerColliderHit(VelkoEngine::ControllerColliderHit* contact)
    {
        if (isAttacking && contact != nullptr)
            if (Ref<VelkoEngine::Collider> other = contact->collider())
                OnTriggerStay(other);
    }

    void Hit(GameObject* target, const std::string& tag)
    {
        // Venom and the antler skill settle the damage once, so the hit and the razor message
        // carry the same number.
        const int32_t damage = DeerSkills::HitDamage(usingVenom, antlerPower);
        // In a network game the hit reaches every peer's copy through the
        // target's view; the host, whose animals they are, hears who hit.
        const bool networked = VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
        if (!networked)
            Broadcast(target, "gotHit", Boxed<int32_t>(damage));
        else if (Ref(ComponentOf<VelkoEngine::NetworkView>(target, "NetworkView")))
        {
            // Without a network view the networked hit is dropped.
            Print("attempted to send a network hit");
            // Sent with All, where the animator's one-shots use AllBuffered: a hit is a passing
            // event, and a peer that joins later should not receive old ones.
            CallOnView(target, "networkHit", VelkoEngine::RPCMode::All, {Boxed<int32_t>(damage)});
        }
        // An object cannot be passed to the host as the local broadcast does, so a client sends
        // networkTarget without arguments. The host and single play name the attacking deer
        // directly.
        if (VelkoEngine::Network::isClient())
            CallOnView(target, "networkTarget", VelkoEngine::RPCMode::Server);
        else
            Broadcast(target, "hitByTarget", gameObject());
        if (usingRazor)
            Broadcast(target, "razorHit", Boxed<int32_t>(damage));
        // The name follows the deer's direction of motion: moving right sends hitFromRight, while
        // moving left or standing still sends hitFromLeft.
        Broadcast(target, ControllerVelocityX() > 0.0f ? "hitFromRight" : "hitFromLeft");
        // Some targets stop the deer at the contact. This comes after the direction message,
        // because that one still needs the velocity.
        if (DeerSkills::StopsOnHit(NameOf(target).c_str(), tag.c_str()))
            motion().StopDead(ControllerVelocityX());
        Send(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed<float>(0.25f));
    }

    // --- The frame ---

    // The deer's own source loops its hoof beats while it runs on the ground.
    void RunningSound(const DeerMotionInput& input)
    {
        Ref<VelkoEngine::AudioSource> source = OwnAudioSource(this);
        if (!source)
            return;
        // Running means within 1 of full speed either way: with runSpeed 10 the sound plays above
        // 9 or below -9, so walking and speeding up stay silent.
        const bool running = input.grounded && (input.controllerVelocityX > runSpeed - 1.0f || input.controllerVelocityX < 1.0f - runSpeed);
        // Play is called only on a silent source; calling it each frame would restart the loop and
        // give a stutter.
        if (running && !source->isPlaying())
            source->Play();
        else if (!running && source->isPlaying())
            source->Stop();
    }

    ScriptEnumerator* ceilingHit()
    {
        // For 0.1 s further contacts with the same ceiling are ignored, since the controller
        // reports it in several frames running.
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        canCeiling = true;
    }

    // Nothing under the deer for over a second: the world puts it back.
    void CheckFallThrough(float dt)
    {
        Transform* transform = this->transform();
        // The ray goes down along the deer's own up axis, so on a ramp it tilts with the deer. The
        // surface found is kept in hit.
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f, hit))
        {
            worldFallCount = 0.0f;
            return;
        }
        worldFallCount += dt;
        if (worldFallCount > 1.0f)
        {
            Broadcast(Find("Generators"), "repositionPlayer");
            // Starts a new second, so the request is repeated about once a second and not in each
            // frame while nothing is below.
            worldFallCount = 0.0f;
        }
    }

    void Cheats()
    {
        if (Input::GetKeyDown(KeyCode::H))
        {
            for (const char* skill : {"dashPower", "razorPower", "antlerPower", "jumpPower"})
                PlayerPrefs::SetInt(Text(SlotKey(skill, saveNum)), 1);
            // The fields are set along with the preferences, so the skills work at once, without a
            // call to addPower.
            dashPower = razorPower = antlerPower = jumpPower = 1;
        }
        if (Input::GetKeyDown(KeyCode::P))
        {
            PlayerPrefs::SetInt(Text(SlotKey("darkPowerRank", saveNum)), 5);
            PlayerPrefs::SetInt(Text(SlotKey("lightPowerRank", saveNum)), 5);
        }
    }

    static bool Button(InputName name) { return Input::GetButton(name); }
    static bool ButtonDown(InputName name) { return Input::GetButtonDown(name); }
    static bool ButtonUp(InputName name) { return Input::GetButtonUp(name); }
    static float Axis(InputName name) { return Input::GetAxis(name); }
    static bool Key(KeyCode key) { return Input::GetKey(key); }
    static bool KeyDown(KeyCode key) { return Input::GetKeyDown(key); }
    static bool KeyUp(KeyCode key) { return Input::GetKeyUp(key); }

    // Keys and controller: steps a to c.
    void KeysAndController(const DeerMotionInput& input)
    {
        const float stick = Axis("p1horizontal");
        // Keys, letters and stick are equal sources, and the stick has no dead zone here: -0.01
        // already counts as left.
        const bool toLeft = Button("key1left") || Key(KeyCode::LeftArrow) || Key(KeyCode::A) || stick < 0.0f;
        const bool toRight = Button("key1right") || Key(KeyCode::RightArrow) || Key(KeyCode::D) || stick > 0.0f;
        if (toLeft)
            motion().StartLeft(input.controllerVelocityX);
        // Not an alternative to the left case: with both directions held, both starts run and the
        // right one comes last.
        if (toRight)
            motion().StartRight(input.controllerVelocityX);
        const bool released = ButtonUp("key1left") || ButtonUp("key1right") || KeyUp(KeyCode::LeftArrow) || KeyUp(KeyCode::A) ||
                              KeyUp(KeyCode::RightArrow) || KeyUp(KeyCode::D);
        // The stick has no release event, so a centred stick is taken as one. It counts only with
        // a controller attached and with both d-pad axes at zero too.
        const bool centred = connected && stick == 0.0f && Axis("win-dpad-horiz") == 0.0f && Axis("lin-dpad-horiz") == 0.0f;
        if (released || centred)
            motion().Stop(input.controllerVelocityX);

        if (ButtonDown("key1jump") || ButtonDown("p1jump") || KeyDown(KeyCode::Space))
        {
            // Set before the press is handled, so the motion knows the button is down when the
            // jump begins.
            motion().SetHoldingJump(true);
            PressJump(input.grounded);
        }
        if (ButtonUp("key1jump") || ButtonUp("p1jump") || KeyUp(KeyCode::Space))
            motion().SetHoldingJump(false);
        // A running skill or the toad's shape blocks a new skill.
        if ((ButtonDown("key1skill") || ButtonDown("p1skill") || KeyDown(KeyCode::X)) && !isAttacking && !isToad)
            UseSkill();
    }

    // The touch steps, f to m.
    void Touches(const DeerMotionInput& input, float dt)
    {
        // The touch step works on this plain copy of the frame and answers with actions; it reads
        // no input itself and does not move the deer.
        DeerTouch::Frame frame;
        frame.width = VelkoEngine::Screen::width();
        frame.height = VelkoEngine::Screen::height();
        frame.dt = dt;
        const int32_t count = Input::touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const VelkoEngine::Touch finger = Input::GetTouch(i);
            frame.fingers.push_back(DeerTouch::Finger{finger.position().x, finger.position().y, DeerTouch::Phase(finger.phase())});
        }
        frame.pointerX = Input::mousePosition().x;
        frame.usingSwipe = usingSwipe;
        frame.isAttacking = isAttacking;
        frame.isToad = isToad;
        frame.moving = motion().VelocityX() != 0.0f;
        // Remembered before Update, so that the ring's picture is moved only if the touch step
        // moved the ring. The knob is placed in every frame that gets here.
        const DeerTouch::Point ring = touch().Ring();
        const DeerTouch::Actions actions = touch().Update(frame);
        if (touch().Ring().x != ring.x || touch().Ring().y != ring.y)
            PlaceAt(joyOut, touch().Ring());
        PlaceAt(joyIn, touch().Knob());
        // A negative alpha means no change, and the button keeps the look it had. The three checks
        // below work the same way.
        if (actions.joystickAlpha >= 0.0f)
        {
            SetAlpha(joyOut, actions.joystickAlpha);
            SetAlpha(joyIn, actions.joystickAlpha);
        }
        if (actions.jumpButtonAlpha >= 0.0f)
            SetAlpha(jumpButton, actions.jumpButtonAlpha);
        if (actions.skillButtonAlpha >= 0.0f)
            SetAlpha(skillButton, actions.skillButtonAlpha);
        if (actions.powerButtonAlpha >= 0.0f)
            SetAlpha(powerButton, actions.powerButtonAlpha);

        if (actions.heading == DeerTouch::Heading::kLeft)
            motion().StartLeft(input.controllerVelocityX);
        else if (actions.heading == DeerTouch::Heading::kRight)
            motion().StartRight(input.controllerVelocityX);
        // Several presses may have ended up in one frame. Each runs the full jump rule, so a
        // second one can be the air jump.
        for (int32_t i = 0; i < actions.jumpPresses; ++i)
        {
            motion().SetHoldingJump(true);
            PressJump(input.grounded);
        }
        if (actions.jumpReleased)
            motion().SetHoldingJump(false);
        // A swipe sets left and right directly and so comes after the joystick's heading, which it
        // overrides.
        if (actions.swiped)
            motion().SetDirection(actions.swipeLeft, actions.swipeRight);
        for (int32_t i = 0; i < actions.swipeSkills; ++i)
            if (!isAttacking && !isToad)
                UseSkill();
        for (int32_t i = 0; i < actions.buttonSkills; ++i)
            UseSkill();
        // The stop comes last, so a finger lifted in this frame wins over a heading from the same
        // frame. The velocity is read anew here.
        if (actions.released)
            motion().Stop(ControllerVelocityX());
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const bool hasController = static_cast<bool>(controller);
        DeerMotionInput input;
        // Read once at the top; the whole frame then works with the ground contact and speed left
        // by the previous move.
        input.grounded = hasController ? controller->isGrounded() : true;
        input.controllerVelocityX = hasController ? controller->velocity().x : motion().VelocityX();
        // Comes before the early returns below, so the deer also falls while it attacks, is held
        // or has its inventory open.
        motion().ApplyGravity(input, dt);
        if (usingInventory)
        {
            if (Ref<VelkoEngine::AudioSource> source = OwnAudioSource(this))
                source->Stop();
            // With the inventory open the sideways motion is dropped but the move still runs, so a
            // deer in the air comes down.
            motion().ClearHorizontal();
            MoveDeer(input, dt, hasController);
            return;
        }
        // Set again in each frame, so a stats update during the spell does not give the toad the
        // deer's speed.
        if (isToad)
            runSpeed = 10.0f;
        RunningSound(input);
        CheckFallThrough(dt);
        if (useCheats)
            Cheats();
        // The deer stays in its plane.
        Transform* transform = this->transform();
        const Vector3 planar = transform->position();
        // Contacts can push the controller along z; the transform is written only if that has
        // happened.
        if (planar.z != 0.5f)
            transform->set_position(Vector3(planar.x, planar.y, 0.5f));
        CountItems(dt);
        // The flags describe the controller's last move, so this reacts to the ceiling met in the
        // previous frame.
        if (hasController && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0)
        {
            if (canCeiling)
            {
                canCeiling = false;
                motion().CeilingHit();
                StartCoroutine(ceilingHit());
            }
            // A deer riding on a parent is let go at the ceiling and set 0.1 lower, or the rising
            // parent would go on pressing it into the block.
            if (transform->parent())
            {
                transform->set_parent(nullptr);
                const Vector3 p = transform->position();
                transform->set_position(Vector3(p.x, p.y - 0.1f, p.z));
            }
        }
        // A skill's move runs to its end; gravity still acts.
        if (isAttacking)
        {
            MoveDeer(input, dt, hasController);
            return;
        }
        if (!canControl)
        {
            // The touch and direction state is dropped in each frame without control, so a finger
            // or key held since before does not carry the deer on when control returns.
            touch().LoseControl();
            motion().LoseDirection();
            MoveDeer(input, dt, hasController);
            return;
        }
        // Keys come before touches, so where both give a direction in one frame the touch has the
        // last word.
        KeysAndController(input);
        if (!connected)
        {
            // In play the Escape key opens the pause menu: quitting on it
            // would end a played game at the key meant to pause it. The
            // Menu key quits.
            if (KeyDown(KeyCode::Menu))
            {
                Print("quit happened");
                VelkoEngine::Application::Quit();
            }
            Touches(input, dt);
        }
        MoveDeer(input, dt, hasController);
    }

    // The one place where the deer's displacement is applied. The paths through Update reach it
    // once per frame, so gravity and sideways motion are not applied twice.
    void MoveDeer(const DeerMotionInput& input, float dt, bool hasController)
    {
        if (onIce)
        {
            // A low value makes the deer slow to change its speed on ice. Off the ice 4 comes back
            // only with control, so a deer thrown from the ice keeps sliding until then.
            transSpeed = 0.5f;
            IceSound(motion().VelocityX() < -1.0f || motion().VelocityX() > 1.0f);
        }
        else if (canControl)
        {
            transSpeed = 4.0f;
            IceSound(false);
        }
        // The caller's input is constant and goes without the stick; the copy adds the axis for
        // the motion.
        DeerMotionInput moveInput = input;
        moveInput.axis = Axis("p1horizontal");
        float dx = 0.0f;
        float dy = 0.0f;
        motion().Move(moveInput, dt, dx, dy);
        if (hasController)
        {
            // Move takes a distance, not a speed, and stops at colliders; dx and dy already
            // contain dt.
            controller->Move(Vector3(dx, dy, 0.0f));
            return;
        }
        Transform* transform = this->transform();
        const Vector3 position = transform->position();
        // Just x is applied: a plain transform does not collide, so using dy would let the deer
        // sink through the ground.
        transform->set_position(Vector3(position.x + dx, position.y, position.z));
    }

    // Plays while the deer slides faster than 1 on ice and stops otherwise. The playing check
    // keeps the loop from starting over in each frame.
    void IceSound(bool sliding)
    {
        if (!iceSound)
            return;
        static Trellis::ScriptSystemType* sourceType = EngineType("AudioSource");
        Ref source = sourceType != nullptr ? static_cast<VelkoEngine::AudioSource*>(iceSound->GetComponent(sourceType)) : nullptr;
        if (!source)
            return;
        if (sliding && !source->isPlaying())
            source->Play();
        else if (!sliding && source->isPlaying())
            source->Stop();
    }
};

// Scenes and messages reach the component by these strings, not by the C++ names, so a string
// changed here has to be changed wherever it is sent.
const GameScript<playerControls> s_PlayerControls("playerControls", [](auto& c) {
    // The fields in their order: the settings a scene gives, then the state.
    c.Field("gravity", &DeerMotion::gravity);
    c.Field("runSpeed", &DeerMotion::runSpeed);
    c.Field("jumpHeight", &DeerMotion::jumpHeight);
    c.Field("jumpSound", &playerControls::jumpSound);
    c.Field("dashSound", &playerControls::dashSound);
    c.Field("useItemSound", &playerControls::useItemSound);
    c.Field("dust", &playerControls::dust);
    c.Field("featherParticle", &playerControls::featherParticle);
    c.Field("lotusParticle", &playerControls::lotusParticle);
    c.Field("coffeeParticle", &playerControls::coffeeParticle);
    c.Field("bubbleParticle", &playerControls::bubbleParticle);
    c.Field("iceSound", &playerControls::iceSound);
    c.Field("useCheats", &playerControls::useCheats);
    // From here on the fields are runtime state and carry the private attribute, unlike the
    // settings above.
    c.Field("controller", &playerControls::controller, Trellis::kFieldAttrPrivate);
    c.Field("joyOut", &playerControls::joyOut, Trellis::kFieldAttrPrivate);
    c.Field("joyIn", &playerControls::joyIn, Trellis::kFieldAttrPrivate);
    c.Field("powerButton", &playerControls::powerButton, Trellis::kFieldAttrPrivate);
    c.Field("jumpButton", &playerControls::jumpButton, Trellis::kFieldAttrPrivate);
    c.Field("skillButton", &playerControls::skillButton, Trellis::kFieldAttrPrivate);
    // Registered through the base's member pointer: DeerMotion, the timers and the touch controls
    // own part of the state, yet it appears as the component's.
    c.Field("goTime", &DeerMotion::goTime, Trellis::kFieldAttrPrivate);
    c.Field("transSpeed", &DeerMotion::transSpeed, Trellis::kFieldAttrPrivate);
    c.Field("origSpeed", &DeerMotion::origSpeed, Trellis::kFieldAttrPrivate);
    c.Field("oldVel", &DeerMotion::oldVel, Trellis::kFieldAttrPrivate);
    c.Field("vel", &DeerMotion::vel, Trellis::kFieldAttrPrivate);
    c.Field("left", &DeerMotion::left, Trellis::kFieldAttrPrivate);
    c.Field("right", &DeerMotion::right, Trellis::kFieldAttrPrivate);
    c.Field("canCeiling", &playerControls::canCeiling, Trellis::kFieldAttrPrivate);
    c.Field("canControl", &playerControls::canControl, Trellis::kFieldAttrPrivate);
    c.Field("isAttacking", &playerControls::isAttacking, Trellis::kFieldAttrPrivate);
    c.Field("canSecondJump", &DeerMotion::canSecondJump, Trellis::kFieldAttrPrivate);
    c.Field("inQuickSand", &DeerMotion::inQuickSand, Trellis::kFieldAttrPrivate);
    c.Field("energy", &playerControls::energy, Trellis::kFieldAttrPrivate);
    c.Field("dashPower", &playerControls::dashPower, Trellis::kFieldAttrPrivate);
    c.Field("jumpPower", &DeerMotion::jumpPower, Trellis::kFieldAttrPrivate);
    c.Field("antlerPower", &playerControls::antlerPower, Trellis::kFieldAttrPrivate);
    c.Field("razorPower", &playerControls::razorPower, Trellis::kFieldAttrPrivate);
    c.Field("usingFeather", &DeerEffects::Timers::usingFeather, Trellis::kFieldAttrPrivate);
    c.Field("featherCounter", &DeerEffects::Timers::featherCounter, Trellis::kFieldAttrPrivate);
    c.Field("usingCoffee", &DeerEffects::Timers::usingCoffee, Trellis::kFieldAttrPrivate);
    c.Field("coffeeCounter", &DeerEffects::Timers::coffeeCounter, Trellis::kFieldAttrPrivate);
    c.Field("coffeeSpeed", &DeerMotion::coffeeSpeed, Trellis::kFieldAttrPrivate);
    c.Field("usingLotus", &DeerEffects::Timers::usingLotus, Trellis::kFieldAttrPrivate);
    c.Field("lotusCounter", &DeerEffects::Timers::lotusCounter, Trellis::kFieldAttrPrivate);
    c.Field("usingWings", &DeerEffects::Timers::usingWings, Trellis::kFieldAttrPrivate);
    c.Field("wingsCounter", &DeerEffects::Timers::wingsCounter, Trellis::kFieldAttrPrivate);
    c.Field("usingLuck", &DeerEffects::Timers::usingLuck, Trellis::kFieldAttrPrivate);
    c.Field("luckCounter", &DeerEffects::Timers::luckCounter, Trellis::kFieldAttrPrivate);
    c.Field("isInvisible", &DeerEffects::Timers::isInvisible, Trellis::kFieldAttrPrivate);
    c.Field("invisibleCounter", &DeerEffects::Timers::invisibleCounter, Trellis::kFieldAttrPrivate);
    c.Field("underwaterHeight", &DeerMotion::underwaterHeight, Trellis::kFieldAttrPrivate);
    c.Field("isDead", &playerControls::isDead, Trellis::kFieldAttrPrivate);
    c.Field("hit", &playerControls::hit, Trellis::kFieldAttrPrivate);
    c.Field("jumpCounter", &DeerMotion::jumpCounter, Trellis::kFieldAttrPrivate);
    c.Field("touchCounter", &DeerTouch::Controls::touchCounter, Trellis::kFieldAttrPrivate);
    c.Field("startTouch", &DeerTouch::Controls::startTouch, Trellis::kFieldAttrPrivate);
    c.Field("endTouch", &DeerTouch::Controls::endTouch, Trellis::kFieldAttrPrivate);
    c.Field("usingRazor", &playerControls::usingRazor, Trellis::kFieldAttrPrivate);
    c.Field("isToad", &DeerMotion::isToad, Trellis::kFieldAttrPrivate);
    c.Field("eagleGrabbed", &DeerMotion::eagleGrabbed, Trellis::kFieldAttrPrivate);
    c.Field("holdingJump", &DeerMotion::holdingJump, Trellis::kFieldAttrPrivate);
    c.Field("onIce", &playerControls::onIce, Trellis::kFieldAttrPrivate);
    c.Field("saveNum", &playerControls::saveNum, Trellis::kFieldAttrPrivate);
    c.Field("venomCounter", &DeerEffects::Timers::venomCounter, Trellis::kFieldAttrPrivate);
    c.Field("usingVenom", &DeerEffects::Timers::usingVenom, Trellis::kFieldAttrPrivate);
    c.Field("worldFallCount", &playerControls::worldFallCount, Trellis::kFieldAttrPrivate);
    c.Field("usingInventory", &playerControls::usingInventory, Trellis::kFieldAttrPrivate);
    c.Field("usingSwipe", &playerControls::usingSwipe, Trellis::kFieldAttrPrivate);
    c.Field("usingButton", &playerControls::usingButton, Trellis::kFieldAttrPrivate);
    c.Field("didSkillButton", &DeerTouch::Controls::didSkillButton, Trellis::kFieldAttrPrivate);
    c.Field("buttonsActive", &playerControls::buttonsActive, Trellis::kFieldAttrPrivate);
    c.Field("connected", &playerControls::connected, Trellis::kFieldAttrPrivate);
    c.template Method<&playerControls::getControl>("getControl");
    c.template Method<&playerControls::addPower>("addPower").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerControls::checkDeerStats>("checkDeerStats");
    c.template Method<&playerControls::energyAmount>("energyAmount");
    c.template Method<&playerControls::inInventory>("inInventory");
    c.template Method<&playerControls::leftInventory>("leftInventory");
    c.template Method<&playerControls::died>("died");
    c.template Method<&playerControls::fakeDeath>("fakeDeath");
    c.template Method<&playerControls::resumeLife>("resumeLife");
    c.template Method<&playerControls::startedTalking>("startedTalking");
    c.template Method<&playerControls::stoppedTalking>("stoppedTalking");
    c.template Method<&playerControls::usedDoor>("usedDoor");
    c.template Method<&playerControls::caughtInWeb>("caughtInWeb");
    c.template Method<&playerControls::breakFromWeb>("breakFromWeb");
    c.template Method<&playerControls::grabbedByEagle>("grabbedByEagle");
    c.template Method<&playerControls::eagleLetGo>("eagleLetGo");
    c.template Method<&playerControls::knockbackLeft>("knockbackLeft");
    c.template Method<&playerControls::knockbackRight>("knockbackRight");
    c.template Method<&playerControls::knockbackUp>("knockbackUp");
    // The RPC attribute goes with the methods that other peers call by name; the plain knockbacks
    // above are local messages.
    c.template Method<&playerControls::networkKnockLeft>("networkKnockLeft").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerControls::networkKnockRight>("networkKnockRight").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerControls::eatAnimation>("eatAnimation");
    c.template Method<&playerControls::growUp>("growUp");
    c.template Method<&playerControls::turnToToad>("turnToToad");
    c.template Method<&playerControls::usedFeather>("usedFeather");
    c.template Method<&playerControls::usedCoffeebean>("usedCoffeebean");
    c.template Method<&playerControls::usedLotus>("usedLotus");
    c.template Method<&playerControls::usedLuck>("usedLuck");
    c.template Method<&playerControls::usedWings>("usedWings");
    c.template Method<&playerControls::usedVenom>("usedVenom");
    c.template Method<&playerControls::usedMoonflower>("usedMoonflower");
    c.template Method<&playerControls::ceilingHit>("ceilingHit");
    c.template Method<&playerControls::CheckForControllers>("CheckForControllers");
    c.template Method<&playerControls::jump>("jump");
    c.template Method<&playerControls::wingsJump>("wingsJump");
    c.template Method<&playerControls::setDash>("setDash");
    c.template Method<&playerControls::setSmallAttack>("setSmallAttack");
    c.template Method<&playerControls::setRazor>("setRazor");
    c.template Method<&playerControls::checkWaterSpeed>("checkWaterSpeed");
    c.template Method<&playerControls::Main>("Main");
    c.template Method<&playerControls::fellThroughWorld>("fellThroughWorld");
});
} // namespace
