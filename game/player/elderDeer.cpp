// The elder: it lies until the deer first comes, then stands and faces it;
// the deer talks to it and learns its lesson at the dialogue's end.
#include "game/GameScripts.h"
#include "game/player/ElderScriptSupport.h"

namespace ElderLessonScripts
{
// Drives the elder as a small state machine held in flags. The trigger methods keep playerHere,
// and the first visit also wakes the elder. Update wanders while there is no player; otherwise it
// faces the player and starts the dialogue on a key or a touch. The dialogue comes back through
// messages: cutShort allows another talk, while stoppedTalking hands out the lesson and closes the
// elder for good. Walking and falling both go through vel, which Update blends in and passes to
// the controller.
struct elderDeer : VelkoEngine::TrellisBehaviour
{
    StringArray* dialogue = nullptr;
    VelkoEngine::AudioClip* finishSound = nullptr;
    GameObject* learnObj = nullptr;
    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    float goTime = 0.0f;
    float gravity = 1.0f;
    float patrolCounter = 0.5f;
    float origX = 1.0f;
    bool isLaying = true;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    Vector3 origPos{0.0f, 0.0f, 0.0f};
    bool playerHere = false;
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
        IgnoreEachOther(this, target);
        origX = transform()->localScale().x;
        origPos = transform()->position();
        // An elder with nothing left to teach in this slot removes itself.
        if (Elders::AllLearned(GetScriptPreferences(), saveNum))
            VelkoEngine::Object::Destroy(gameObject());
    }

    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void Walk(float x)
    {
        // The blend in Update starts from the speed the controller really has, so a change of
        // direction is eased over one second. From 0 to 4, half a second after the call, the elder
        // moves at 2.
        oldVel = ControllerVelocity(controller);
        vel = Vector3(x, 0.0f, 0.0f);
        goTime = 0.0f;
    }

    void Wander(float dt)
    {
        Transform* self = transform();
        patrolCounter -= dt;
        if (patrolCounter < 0.0f)
        {
            // WanderRoll gets the present and the starting x along with the roll, and only its
            // result counts: 1 walks right, 0 walks left, anything else rests.
            const int32_t r = Elders::WanderRoll(VelkoEngine::Random::Range(0, 4), self->position().x, origPos.x);
            patrolCounter = VelkoEngine::Random::Range(1.0f, 2.0f);
            if (r == 1 || r == 0)
                Walk(r == 1 ? 4.0f : -4.0f);
            else
            {
                // A rest replaces the walk's 1 to 2 seconds, drawn above, with a longer time.
                patrolCounter = VelkoEngine::Random::Range(1.5f, 4.0f);
                Walk(0.0f);
                if (VelkoEngine::Random::Range(0, 2) == 1)
                    Broadcast(gameObject(), "doIdle");
            }
        }
        // The facing follows the real movement, not the wanted one, and stays as it was at 0.
        const float vx = ControllerVelocity(controller).x;
        if (vx < 0.0f)
            SetScaleX(self, -origX);
        else if (vx > 0.0f)
            SetScaleX(self, origX);
    }

    bool TalkInput()
    {
        // The button counts only in the frame it goes down, but an axis stays above 0.75 while it
        // is held. The caller's isTalking test keeps a held stick from starting the dialogue again
        // each frame.
        return Input::GetButtonDown("key1down") || Input::GetAxis("p1vertical") > 0.75f || Input::GetAxis("win-dpad-vert") > 0.75f ||
               Input::GetAxis("lin-dpad-vert") > 0.75f || Input::GetKeyDown(356);
    }

    void Update()
    {
        if (!Exists(target))
            findPlayer();
        Transform* self = transform();
        Vector3 at = self->position();
        // The depth is set anew each frame, so no movement can carry the elder out of its layer.
        at.z = 0.5f;
        self->set_position(at);
        const float dt = Time::deltaTime();
        if (!Exists(target))
            Wander(dt);
        else
        {
            if (canTalk)
            {
                if (TalkInput() && playerHere && !isTalking)
                    StartDialogue();
                const int32_t touches = Input::touchCount();
                // One touch starts one talk: mobilePressed stays set until all fingers are lifted.
                // Within the loop isTalking refuses the other fingers.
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
            const float deerX = target->transform()->position().x;
            if (deerX < at.x)
                SetScaleX(self, -origX);
            else if (deerX > at.x)
                SetScaleX(self, origX);
        }
        // The small downward speed keeps the controller pressed to the ground, so it goes on
        // reporting contact. In the air, with gravity 1, a tenth of a second adds -5 to vel.y.
        if (ControllerGrounded(controller))
            vel.y = -0.25f;
        else
            vel.y += gravity * -50.0f * dt;
        goTime += dt;
        if (Exists(controller))
            controller->Move(Vector3::Lerp(oldVel * dt, vel * dt, goTime));
    }

    void StartDialogue()
    {
        // Set before the messages go out, so the elder already counts as talking if one of them
        // leads back here.
        isTalking = true;
        dialogueBox = Find("dialogueBox");
        Send(dialogueBox, "startDialogue", dialogue);
        Send(dialogueBox, "finishedObject", gameObject());
        Send(target, "startedTalking");
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!TagIsDeer(TagOf(other)))
            return;
        playerHere = true;
        // Only the first visit sends playerTarget down to the children; later ones just set
        // playerHere.
        if (isLaying)
        {
            isLaying = false;
            Broadcast(gameObject(), "playerTarget", other->gameObject());
        }
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (TagIsDeer(TagOf(other)))
            playerHere = false;
    }

    void finished()
    {
        // Nothing here sets canTalk again, so this ends the talking for good. The learn object
        // sends it when its lesson is announced or already used.
        canTalk = false;
        playerHere = false;
    }

    void stoppedTalking()
    {
        // In a network game every peer's learn object hears it, later
        // joiners too.
        if (!InNetworkGame() || !CallOnView(learnObj, "doLearn", VelkoEngine::RPCMode::AllBuffered))
            Send(learnObj, "doLearn");
        Broadcast(gameObject(), "deleteKey");
        canTalk = false;
        playerHere = false;
        PlayOnce(this, finishSound);
    }

    // canTalk is left alone, so the deer can start the dialogue again.
    void cutShort() { isTalking = false; }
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
} // namespace ElderLessonScripts
