// The elders that teach the deer its skills: the elder itself (lying until
// the deer comes, facing it, wandering without it, talking), and the learn
// object under it, which records the lesson and announces it.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/Elders.h"
#include "game/player/HeartMeterScript.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Text/Text.h"

namespace ElderLessonScripts
{
using namespace EnemyScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Input;
using VelkoEngine::Time;
using StringArray = Trellis::ScriptArrayOf<Trellis::ScriptString*>;

// The elder: it lies until the deer first comes, then stands and faces it;
// the deer talks to it and learns its lesson at the dialogue's end.
struct elderDeer : VelkoEngine::TrellisBehaviour
{
    StringArray* dialogue = nullptr;
    VelkoEngine::AudioClip* finishSound = nullptr;
    GameObject* learnObj = nullptr;
    GameObject* target = nullptr;
    // Set in Start once a player is found. Update moves the elder only while it exists.
    CharacterController* controller = nullptr;
    // Seconds since the last Walk, used as the share of the blend from oldVel to vel.
    float goTime = 0.0f;
    float gravity = 1.0f;
    float patrolCounter = 0.5f;
    // The size of the elder's x scale as placed; facing left is its negative.
    float origX = 1.0f;
    bool isLaying = true;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    Vector3 origPos{0.0f, 0.0f, 0.0f};
    bool playerHere = false;
    // Cleared only by cutShort. After a full dialogue it is canTalk that keeps the elder silent.
    bool isTalking = false;
    bool mobilePressed = false;
    bool canTalk = true;
    int32_t saveNum = 0;
    GameObject* dialogueBox = nullptr;

    void Start()
    {
        saveNum = CurrentSlot();
        findPlayer();
        if (!Exists(target))
            return;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        // The deer can then walk through the elder instead of being blocked by it.
        IgnoreEachOther(this, target);
        origX = get_transform()->localScale().x;
        origPos = get_transform()->position();
        if (Elders::AllLearned(GetScriptPreferences(), saveNum))
            VelkoEngine::Object::Destroy(get_gameObject());
    }

    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void Walk(float x)
    {
        oldVel = ControllerVelocity(controller);
        // This clears the falling speed too; Update sets the y part again later in the same frame.
        vel = Vector3(x, 0.0f, 0.0f);
        goTime = 0.0f;
    }

    void Wander(float dt)
    {
        Transform* self = get_transform();
        patrolCounter -= dt;
        // The counter starts at 0.5, so an elder without a player makes its first choice after
        // half a second.
        if (patrolCounter < 0.0f)
        {
            const int32_t r = Elders::WanderRoll(VelkoEngine::Random::Range(0, 4), self->position().x, origPos.x);
            patrolCounter = VelkoEngine::Random::Range(1.0f, 2.0f);
            if (r == 1 || r == 0)
                Walk(r == 1 ? 4.0f : -4.0f);
            else
            {
                patrolCounter = VelkoEngine::Random::Range(1.5f, 4.0f);
                Walk(0.0f);
                if (VelkoEngine::Random::Range(0, 2) == 1)
                    Broadcast(get_gameObject(), "doIdle");
            }
        }
        const float vx = ControllerVelocity(controller).x;
        if (vx < 0.0f)
            SetScaleX(self, -origX);
        else if (vx > 0.0f)
            SetScaleX(self, origX);
    }

    bool TalkInput()
    {
        return Input::GetButtonDown("key1down") || Input::GetAxis("p1vertical") > 0.75f || Input::GetAxis("win-dpad-vert") > 0.75f ||
               Input::GetAxis("lin-dpad-vert") > 0.75f || Input::GetKeyDown(356);
    }

    void Update()
    {
        // Looked for again each frame while there is none, so a player that appears later or is
        // replaced is picked up.
        if (!Exists(target))
            findPlayer();
        Transform* self = get_transform();
        Vector3 at = self->position();
        at.z = 0.5f;
        self->set_position(at);
        const float dt = Time::deltaTime();
        if (!Exists(target))
            Wander(dt);
        else
        {
            if (canTalk)
            {
                // All three must hold: a fresh wish to talk, the deer inside the trigger and no
                // dialogue running.
                if (TalkInput() && playerHere && !isTalking)
                    StartDialogue();
                const int32_t touches = Input::touchCount();
                if (touches < 1)
                    mobilePressed = false;
                else if (!mobilePressed)
                    for (int32_t k = 0; k < touches; ++k)
                        if (Elders::TouchTalks(Input::GetTouch(k).position().x, VelkoEngine::Screen::width()) && playerHere && !isTalking)
                        {
                            mobilePressed = true;
                            StartDialogue();
                        }
            }
            const float deerX = target->get_transform()->position().x;
            if (deerX < at.x)
                SetScaleX(self, -origX);
            else if (deerX > at.x)
                SetScaleX(self, origX);
        }
        if (ControllerGrounded(controller))
            vel.y = -0.25f;
        else
            vel.y += gravity * -50.0f * dt;
        goTime += dt;
        // Both ends are multiplied by dt because Move takes a distance, not a speed.
        if (Exists(controller))
            controller->Move(Vector3::Lerp(oldVel * dt, vel * dt, goTime));
    }

    void StartDialogue()
    {
        isTalking = true;
        dialogueBox = Find("dialogueBox");
        // The box gets the lines first and then this elder's object, the one that holds
        // stoppedTalking and cutShort.
        Send(dialogueBox, "startDialogue", dialogue);
        Send(dialogueBox, "finishedObject", get_gameObject());
        Send(target, "startedTalking");
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!TagIsDeer(TagOf(other)))
            return;
        playerHere = true;
        if (isLaying)
        {
            isLaying = false;
            // The learn object under the elder takes this in playerTarget and keeps the deer as
            // the one to give the power to.
            Broadcast(get_gameObject(), "playerTarget", other->get_gameObject());
        }
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (TagIsDeer(TagOf(other)))
            playerHere = false;
    }

    void finished()
    {
        canTalk = false;
        playerHere = false;
    }

    void stoppedTalking()
    {
        // In a network game every peer's learn object hears it, later
        // joiners too.
        if (!InNetworkGame() || !CallOnView(learnObj, "doLearn", VelkoEngine::RPCMode::AllBuffered))
            Send(learnObj, "doLearn");
        Broadcast(get_gameObject(), "deleteKey");
        canTalk = false;
        playerHere = false;
        PlayOnce(this, finishSound);
    }

    void cutShort() { isTalking = false; }
    // Registered as remote calls with empty bodies: a hit or a target sent to the elder over the
    // network changes nothing.
    void networkHit(int32_t) {}
    void networkTarget() {}
};

const GameScript<elderDeer> s_ElderDeer("elderDeer", [](auto& c) {
    c.Field("dialogue", &elderDeer::dialogue);
    c.Field("finishSound", &elderDeer::finishSound);
    c.Field("learnObj", &elderDeer::learnObj);
    c.Field("gravity", &elderDeer::gravity);
    c.template Method<&elderDeer::findPlayer>("findPlayer");
    c.template Method<&elderDeer::finished>("finished");
    c.template Method<&elderDeer::stoppedTalking>("stoppedTalking");
    c.template Method<&elderDeer::cutShort>("cutShort");
    c.template Method<&elderDeer::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&elderDeer::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
});

// What the two learn objects share: the skill flags, the heart players
// fill in local play, and the announcement of a lesson.
struct learnBase : heartMeter
{
    // These four say which skill the object teaches. They go to Elders only together, through
    // Skills.
    bool firstElder = false;
    bool secondElder = false;
    bool thirdElder = false;
    bool fourthElder = false;
    ObjectArray* textures = nullptr;
    GameObject* lightRay = nullptr;
    GameObject* learnText = nullptr;
    GameObject* learnGUI = nullptr;
    // Filled by the elder's playerTarget message; GivePower uses it only outside a network game.
    GameObject* target = nullptr;
    int32_t saveNum = 0;

    // The values are matched by position, so their order has to follow that of Elders::Flags.
    Elders::Flags Skills() const { return {firstElder, secondElder, thirdElder, fourthElder}; }
    void Start()
    {
        saveNum = CurrentSlot();
        decrease();
    }

    // Returns whether the heart is full this frame.
    bool StepHeart()
    {
        Transform* self = get_transform();
        Vector3 at = self->position();
        at.z = -0.5f;
        self->set_position(at);
        Transform* parent = self->parent();
        // The elder turns by making its x scale negative, which would mirror the heart under it. A
        // negative scale here cancels that: -1 times -0.25 is 0.25 again.
        SetScaleX(self, Exists(parent) && parent->localScale().x < 0.0f ? -0.25f : 0.25f);
        // The heart is a temporary made anew each frame, so the counter is copied back below;
        // without that the filling would start over each time.
        Elders::LearnHeart heart{counter, isActivated};
        bool full = false;
        const int32_t picture = heart.Step(Time::deltaTime(), full);
        counter = heart.counter;
        // A negative number means there is no picture to change in this frame.
        if (picture >= 0)
            ShowFrame(Picture(), FrameAt(textures, size_t(picture)), true);
        return full;
    }

    void playerTarget(GameObject* player) { target = player; }

    void SpawnRay()
    {
        VelkoEngine::Object::Instantiate(lightRay, get_transform()->position(), VelkoEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    }

    // Records the lesson in the slot and shows it; a quest step also
    // records the quest's stage.
    void Announce(bool questStep, int32_t questId, int32_t questStage)
    {
        SlotPreferences& preferences = GetScriptPreferences();
        if (questStep)
        {
            // Both keys carry the slot, so the quest moves on only in the running game.
            preferences.SetInt(SlotKey("questNum", saveNum), questId);
            preferences.SetInt(SlotKey("questStage", saveNum), questStage);
        }
        // Tells the elder above that its teaching is over, which sets its canTalk to false.
        SendUpwards(this, "finished");
        GameObject* camera = Find("001 - Camera/Gameplay Camera");
        auto* view = Exists(camera) ? EngineComponent<VelkoEngine::Camera>(camera->get_transform(), "Camera") : nullptr;
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        // The size is divided by below, so a screen of 0 is left out along with a missing camera.
        if (Exists(view) && width > 0.0f && height > 0.0f)
        {
            const Vector3 screen = view->WorldToScreenPoint(get_transform()->position());
            // The GUI places things from 0 to 1, not in pixels: at 480 of 1920 pixels x becomes
            // 0.25. The sign then appears over the learn object.
            InstantiateAt(learnGUI, Vector3(screen.x / width, screen.y / height, 0.0f));
        }
        GameObject* label = InstantiateAt(learnText, Vector3(0.5f, 0.15f, 0.0f));
        // Learn runs whether or not the label could be made, since it also records the skills in
        // the slot. It has to come before GivePower and updateSkills, which make the deer and the
        // GUI take up the new skills.
        const std::string text = Elders::Learn(preferences, saveNum, Skills());
        auto* shown = Exists(label) ? EngineComponent<VelkoEngine::GUIText>(label->get_transform(), "GUIText") : nullptr;
        if (Exists(shown))
            shown->set_text(Text(text));
        Print("learned: " + text);
        GivePower();
        Broadcast(Find("GUI"), "updateSkills");
    }

    // Closes the elder without a lesson: nothing is recorded and no power is given.
    void alreadyUsed() { SendUpwards(this, "finished"); }

    // The deer reloads its skills: in a network game every player's deer,
    // by a buffered call to all through its view (each peer's heart fills
    // on its own, and no player is the learn object's target there).
    void GivePower()
    {
        if (!EnemyScripts::InNetworkGame())
        {
            Send(target, "addPower");
            return;
        }
        GameObjectArray* players = GameObject::FindGameObjectsWithTag(Text("Player"));
        // The null test comes first in the condition, so a search without a result ends the loop
        // before Length is asked.
        for (size_t i = 0; players != nullptr && i < players->Length(); ++i)
            CallOnView(players->Data()[i], "addPower", VelkoEngine::RPCMode::AllBuffered);
    }
};

const GameScript<learnBase, heartMeter> s_LearnBase("learnBase", [](auto& c) {
    c.Field("firstElder", &learnBase::firstElder);
    c.Field("secondElder", &learnBase::secondElder);
    c.Field("thirdElder", &learnBase::thirdElder);
    c.Field("fourthElder", &learnBase::fourthElder);
    c.Field("textures", &learnBase::textures);
    c.Field("lightRay", &learnBase::lightRay);
    c.Field("learnText", &learnBase::learnText);
    c.Field("learnGUI", &learnBase::learnGUI);
    c.template Method<&learnBase::playerTarget>("playerTarget");
    c.template Method<&learnBase::alreadyUsed>("alreadyUsed");
});

// An elder that is also a quest step: the lesson sets the quest's stage.
struct learnElder : learnBase
{
    int32_t questId = 0;
    int32_t questStage = 0;

    // Can also be called by its name, and then it announces the lesson without the ray, the hiding
    // of the heart or the isFinished mark that Finish adds.
    void learnedSkill() { Announce(true, questId, questStage); }

    void Finish()
    {
        // Finished first: a lesson whose step fails (a prefab missing) is
        // reported once, not again every frame.
        isFinished = true;
        SpawnRay();
        learnedSkill();
        ShowHeart(false);
    }

    void Update()
    {
        // isFinished is tested first, so a finished heart is no longer stepped or placed. The
        // lesson comes in the frame in which StepHeart reports it full.
        if (!isFinished && StepHeart())
            Finish();
    }

    void doLearn()
    {
        // This is the way in from the elder's dialogue, by message or remote call. The tests make
        // a repeated call, or one for a skill the slot already has, do nothing.
        if (!isFinished && Elders::LessonIsNew(GetScriptPreferences(), saveNum, Skills()))
            Finish();
    }
};

const GameScript<learnElder, learnBase> s_LearnElder("learnElder", [](auto& c) {
    c.Field("questId", &learnElder::questId);
    c.Field("questStage", &learnElder::questStage);
    c.template Method<&learnElder::doLearn>("doLearn").template Attribute<VelkoEngine::RPC>();
    c.template Method<&learnElder::learnedSkill>("learnedSkill");
});

// A plain teacher: the light ray always falls; the lesson only once.
struct learnSkill : learnBase
{
    void learnedSkill() { Announce(false, 0, 0); }

    void Update()
    {
        if (!isFinished && StepHeart())
        {
            // As the elder's lesson: finished before its steps run. In a
            // network game every peer's copy learns, later joiners too.
            isFinished = true;
            // The call to all includes this peer, so doLearn runs here directly only when there is
            // no network game or the call could not be made.
            if (!InNetworkGame() || !CallOnView(get_gameObject(), "doLearn", VelkoEngine::RPCMode::AllBuffered))
                doLearn();
        }
    }

    void doLearn()
    {
        // There is no isFinished test here because Update has already set it by now. A known skill
        // gets this one ray and no announcement; a new one gets a second ray below.
        SpawnRay();
        ShowHeart(false);
        if (!Elders::LessonIsNew(GetScriptPreferences(), saveNum, Skills()))
            return;
        SpawnRay();
        learnedSkill();
        // Needed on a peer where doLearn came from outside: its own Update has not set the mark,
        // and its heart could fill and teach again.
        isFinished = true;
    }
};

const GameScript<learnSkill, learnBase> s_LearnSkill("learnSkill", [](auto& c) {
    c.template Method<&learnSkill::doLearn>("doLearn").template Attribute<VelkoEngine::RPC>();
    c.template Method<&learnSkill::learnedSkill>("learnedSkill");
});
} // namespace ElderLessonScripts
