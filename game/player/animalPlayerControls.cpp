// The controls of the animal forms a deer is reborn as: keys, a game
// controller or the touch screen; running, jumps, swimming, sliding, the
// form's one attack, a carnivore's meal.
#include "game/GameScripts.h"
#include "game/player/AnimalFormScriptSupport.h"

namespace AnimalFormScripts
{
// TouchInput uses 0.25 for a control being touched and 0 to hide the stick.
void SetControlAlpha(GameObject* control, float alpha)
{
    MenuScripts::SetAlpha(MenuScripts::TextureOf(control), alpha);
}

// A screen control's place in viewport units, depth kept.
void PlaceControl(GameObject* control, float x, float y)
{
    if (!Exists(control))
        return;
    Vector3 at = control->transform()->position();
    at.x = x;
    at.y = y;
    control->transform()->set_position(at);
}

// A missing control reads as the origin. With both stick parts missing, knob and ring compare
// equal and the form does not run by itself.
Vector3 PlaceOfControl(GameObject* control)
{
    return Exists(control) ? control->transform()->position() : Vector3(0.0f, 0.0f, 0.0f);
}

// The form's own values are its settings, a second base.
struct animalPlayerControls : VelkoEngine::TrellisBehaviour, AnimalForm::FormSettings
{
    bool isCarnivore = false;
    // Lets the form hurt what it touches without an attack running; the pause in resetAttack still
    // applies.
    bool attackOnTouch = false;
    VelkoEngine::AudioClip* jumpSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    GameObject* dust = nullptr;
    GameObject* iceSound = nullptr;

    CharacterController* controller = nullptr;
    // False for 0.1 seconds after a bump, until ceilingHit sets it again.
    bool canCeiling = true;
    // Off until Start has waited out the rise, and again during a meal, after death and once the
    // obelisk is touched.
    bool canControl = false;
    // Keeps StartRunning, which runs on every frame of a held direction, from starting the running
    // sound again each time.
    bool soundPlaying = false;
    bool onRamp = false;
    bool isDead = false;
    bool usingController = false;
    GameObject* joyOut = nullptr;
    GameObject* joyIn = nullptr;
    GameObject* jumpButton = nullptr;
    GameObject* skillButton = nullptr;
    int32_t saveNum = 0;
    // One flag for all targets: after a hit begins, no other begins for 0.25 seconds.
    bool canHit = true;
    bool onIce = false;
    bool obeliskTouched = false;
    bool usingSwipe = false;
    bool usingButton = false;
    // Running time of the current swipe. Swipes sets it to 0.2 or more to rule a touch out.
    float touchCounter = 0.0f;
    Vector3 startTouch{0.0f, 0.0f, 0.0f};
    Vector3 endTouch{0.0f, 0.0f, 0.0f};
    bool didSkillButton = false;
    // The state last applied to the screen buttons, so they are switched when the connection
    // changes and not on each poll.
    bool buttonsActive = true;
    bool connected = false;

    FormMotion motion;

    // The settings are this object's own base, so motion reads the field values as they are at the
    // time of the call.
    const AnimalForm::FormSettings& Settings() const { return *this; }

    VelkoEngine::AudioSource* Source() { return EngineComponent<VelkoEngine::AudioSource>(this, "AudioSource"); }
    float VelocityX() { return ControllerVelocity(controller).x; }
    bool Grounded() { return ControllerGrounded(controller); }

    // Looks up the screen controls and the camera, hands the run speed to motion and the animator,
    // then waits before giving control. The wait of 4.25 seconds ends just before the animator's
    // rise of 4.4 seconds.
    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        SlotPreferences& preferences = GetScriptPreferences();
        usingSwipe = preferences.GetInt("swipeSet") == 0;
        // The button choice is read second and wins over swiping, so at most one of the two attack
        // inputs is on.
        if (preferences.GetInt("buttonSet") == 1)
        {
            usingButton = true;
            usingSwipe = false;
        }
        StartCoroutine(CheckForControllers());
        preferences.SetInt(SlotKey("luck", saveNum), 0);
        joyOut = Find("GUI/joystickouter");
        joyIn = Find("GUI/joystickinner");
        jumpButton = Find("GUI/jump-mobile");
        skillButton = Find("GUI/skill-mobile");
        // The form number is read now, while the achievement check it starts waits six seconds on
        // its own.
        StartCoroutine(checkReincarnationAchievement(preferences.GetInt(SlotKey("reincarnationType", saveNum))));
        Send(Find("001 - Camera/Gameplay Camera"), "getTarget", transform());
        motion.runSpeed = runSpeed;
        motion.origSpeed = runSpeed;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        Broadcast(gameObject(), "getSpeed", Boxed(runSpeed));
        preferences.SetInt(SlotKey("isCarnivore", saveNum), isCarnivore ? 1 : 0);
        co_yield WaitForSeconds::New(4.25f);
        getControl();
        gameObject()->set_tag(Text("Player"));
    }

    // Polls for as long as the component runs, so a controller plugged in or pulled out is noticed
    // within about two seconds. Update chooses its input path by the connected flag set here.
    ScriptEnumerator* CheckForControllers()
    {
        for (;;)
        {
            auto* names = Input::GetJoystickNames();
            if (names == nullptr || names->Length() == 0)
            {
                connected = false;
                if (!buttonsActive)
                {
                    if (Exists(jumpButton))
                        jumpButton->SetActive(true);
                    if (Exists(skillButton))
                        skillButton->SetActive(true);
                    buttonsActive = true;
                }
            }
            else
            {
                connected = true;
                if (buttonsActive)
                {
                    if (Exists(skillButton))
                        skillButton->SetActive(false);
                    if (Exists(jumpButton))
                        jumpButton->SetActive(false);
                    buttonsActive = false;
                }
            }
            co_yield WaitForSeconds::New(2.0f);
        }
    }

    // Start, resumeLife and eatAnimation all hand control back through here, so a form that died
    // during one of their waits stays without it.
    void getControl()
    {
        if (!isDead)
            canControl = true;
    }

    // The effects of a jump without its speed: sound, one experience point, and dust one unit
    // below the form. Clearing soundPlaying lets the running sound start again after landing.
    void Jump()
    {
        if (VelkoEngine::AudioSource* source = Source(); Exists(source))
            source->Pause();
        soundPlaying = false;
        Broadcast(gameObject(), "gotExp", Boxed<int32_t>(1));
        PlayOnce(this, jumpSound);
        InstantiateAt(dust, transform()->position() - Vector3(0.0f, 1.0f, 0.0f));
    }

    // Sets the upward speed directly, without asking for ground. With jumpHeight 7 it gives 7 in
    // the open and 2 under water, where the divisor is 3.5.
    void jump()
    {
        motion.velY = jumpHeight / motion.underwaterHeight;
        Jump();
    }

    // The extra jump in the air comes first and restarts the jump's frames
    // before a ground jump of the same press.
    void PressJump(FormMotion::JumpInput input)
    {
        // The motion decides how many jumps this press makes and sets their speed; the loop adds
        // the effects of each. A result of 0 jumps does nothing.
        const FormMotion::JumpResult result = motion.PressJump(Settings(), Grounded(), input);
        for (int32_t k = 0; k < result.jumps; ++k)
        {
            Jump();
            if (k == 0 && result.resetJump)
                gameObject()->BroadcastMessage(Text("resetJump"), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver);
        }
    }

    // Called on every frame a direction is held. The sound waits for ground contact, and RunStart
    // is called just when that direction is not yet set, so holding a key does not restart the
    // run.
    void StartRunning(bool toRight)
    {
        if (!soundPlaying && Grounded())
        {
            if (VelkoEngine::AudioSource* source = Source(); Exists(source))
                source->Play();
            soundPlaying = true;
        }
        if (toRight ? !motion.right : !motion.left)
            motion.RunStart(toRight, VelocityX());
    }

    // Without a controller, a keyboard is read as one while one of the
    // form's keys is held or let go: the touch stick alone would leave a
    // keyboard player no way to move the form. Only the controller's stick
    // stops the form by coming back to the middle.
    static bool KeyboardInUse()
    {
        // Releases count as use because ControllerInput does the stopping. Without them the frame
        // that lets a key go would be read by TouchInput, and the release would be missed.
        return Input::GetButton("key1left") || Input::GetButtonUp("key1left") || Input::GetButton("key1right") ||
               Input::GetButtonUp("key1right") || Input::GetButtonDown("key1jump") || Input::GetButtonUp("key1jump") ||
               Input::GetButtonDown("key1skill");
    }

    void ControllerInput(bool withStick)
    {
        // Without the stick the axis reads 0, so neither direction test passes on it, and
        // withStick also keeps that 0 from counting as a stick let go.
        const float axis = withStick ? Input::GetAxis("p1horizontal") : 0.0f;
        if (Input::GetButton("key1left") || axis < 0.0f)
            StartRunning(false);
        if (Input::GetButton("key1right") || axis > 0.0f)
            StartRunning(true);
        // Stopping comes after starting, so in a frame with both the release wins. A stick resting
        // in the middle gets here every frame; the velX test lets Stop run just while there is a
        // run to end.
        if (Input::GetButtonUp("key1left") || Input::GetButtonUp("key1right") || (withStick && axis == 0.0f))
            if (motion.velX != 0.0f)
            {
                if (VelkoEngine::AudioSource* source = Source(); Exists(source))
                    source->Pause();
                soundPlaying = false;
                motion.Stop(VelocityX());
            }
        if (Input::GetButtonDown("key1jump") || Input::GetButtonDown("p1jump"))
            PressJump(FormMotion::JumpInput::kController);
        // Letting go ends the hold that motion tracks for the jump; the press above goes in with
        // its kind of input.
        if (Input::GetButtonUp("key1jump") || Input::GetButtonUp("p1jump"))
            motion.holdingJump = false;
        if (Input::GetButtonDown("key1skill") || Input::GetButtonDown("p1skill"))
            AttackRule();
    }

    // Areas are shares of the screen. At 1200 by 800 the stick takes x below 480 and y below 400,
    // the jump button x above 1000 and y below 200, and the skill button x above 1000 and y
    // between 200 and 480.
    void TouchInput(float dt)
    {
        const int32_t width = VelkoEngine::Screen::width();
        const int32_t height = VelkoEngine::Screen::height();
        const int32_t touches = Input::touchCount();
        // Touch positions are divided by these sizes below, so a screen without a size is left
        // alone.
        if (width <= 0 || height <= 0)
            return;
        for (int32_t k = 0; k < touches; ++k)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(k);
            const VelkoEngine::Vector2 at = touch.position();
            if (at.x < float(width) / 2.5f && at.y < float(height / 2))
            {
                // The ring is placed where the finger lands and the knob follows the finger. Both
                // start at the same point, so a touch alone does not run the form; moving sideways
                // does.
                if (touch.phase() == TouchPhase::Began)
                {
                    PlaceControl(joyOut, at.x / float(width), at.y / float(height));
                    SetControlAlpha(joyOut, 0.25f);
                    SetControlAlpha(joyIn, 0.25f);
                }
                PlaceControl(joyIn, at.x / float(width), at.y / float(height));
            }
        }
        // Read from the controls and not from the touches, so the direction holds for as long as
        // the knob stays beside the ring.
        const Vector3 knob = PlaceOfControl(joyIn);
        const Vector3 ring = PlaceOfControl(joyOut);
        if (knob.x < ring.x)
            StartRunning(false);
        if (ring.x < knob.x)
            StartRunning(true);
        for (int32_t k = 0; k < touches; ++k)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(k);
            const VelkoEngine::Vector2 at = touch.position();
            if (at.x > float(width / 6 * 5) && at.y < float(height / 4))
            {
                if (touch.phase() == TouchPhase::Began)
                {
                    SetControlAlpha(jumpButton, 0.25f);
                    PressJump(FormMotion::JumpInput::kTouch);
                }
                if (touch.phase() == TouchPhase::Ended)
                    motion.holdingJump = false;
            }
        }
        // The stick counts as released when no finger is down, or when the single finger left is
        // past the first third of the width.
        if (touches == 0 || (touches == 1 && Input::GetTouch(0).position().x > float(width / 3)))
            if (motion.velX != 0.0f)
            {
                SetControlAlpha(joyOut, 0.0f);
                SetControlAlpha(joyIn, 0.0f);
                soundPlaying = false;
                motion.Stop(VelocityX());
                // The knob goes back onto the ring, or the comparison above would start the run
                // again on the next frame.
                PlaceControl(joyIn, ring.x, ring.y);
            }
        if (touches > 0 && usingSwipe)
            Swipes(dt, touches, width);
        if (touches > 0 && usingButton)
            for (int32_t k = 0; k < touches; ++k)
            {
                const VelkoEngine::Touch touch = Input::GetTouch(k);
                const VelkoEngine::Vector2 at = touch.position();
                if (at.x > float(width / 6 * 5) && at.y > float(height / 4) && at.y < float(height / 5 * 3))
                {
                    // A finger resting on the button attacks once; a touch that ends in this area
                    // clears the flag for the next.
                    if (!motion.isAttacking && !didSkillButton)
                    {
                        SetControlAlpha(skillButton, 0.25f);
                        didSkillButton = true;
                        AttackRule();
                    }
                    if (touch.phase() == TouchPhase::Ended)
                        didSkillButton = false;
                }
            }
    }

    // A swipe is a touch that ends within 0.2 seconds and far enough from its start. All fingers
    // share one counter and one start point.
    void Swipes(float dt, int32_t touches, int32_t width)
    {
        for (int32_t k = 0; k < touches; ++k)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(k);
            // Each touch adds its share, so the counter grows by dt per frame however many fingers
            // are down.
            touchCounter += dt / float(touches);
            const VelkoEngine::Vector2 at = touch.position();
            if (touch.phase() == TouchPhase::Began)
            {
                touchCounter = 0.0f;
                startTouch = Vector3(at.x, at.y, 0.0f);
                // A touch that begins in the left quarter starts at the limit, so the finger on
                // the stick does not set off an attack.
                if (at.x < float(width / 4))
                    touchCounter = 0.2f;
            }
            if (touch.phase() != TouchPhase::Ended)
                continue;
            endTouch = Vector3(at.x, at.y, 0.0f);
            if (touchCounter >= 0.2f)
                continue;
            const float d = std::abs(endTouch.x - startTouch.x);
            bool swiped = false;
            // Sideways it must cover more than 75 but less than a third of the width: at 1200
            // wide, 700 to 600 is a swipe to the left, while 700 to 250 is too long.
            if (endTouch.x < startTouch.x - 75.0f && d < float(width / 3))
            {
                motion.left = true;
                motion.right = false;
                swiped = true;
            }
            if (endTouch.x > startTouch.x + 75.0f && d < float(width / 3))
            {
                motion.right = true;
                motion.left = false;
                swiped = true;
            }
            // Checked last, so a diagonal swipe down clears the direction the sideways tests have
            // just set.
            if (endTouch.y < startTouch.y - 100.0f)
            {
                Print("got swipe down");
                motion.left = motion.right = false;
                swiped = true;
            }
            // One attack per swipe, even when two of the tests passed. The directions are set
            // before it, because TryAttack works from the motion.
            if (swiped)
                AttackRule();
        }
    }

    // Shared by keys, controller, button and swipes. The sound and the coroutine follow just when
    // TryAttack grants an attack, so a refused press is silent.
    void AttackRule()
    {
        const FormMotion::Attack attack = motion.TryAttack(Settings());
        if (attack == FormMotion::Attack::kNone)
            return;
        PlayOnce(this, attackSound);
        StartCoroutine(attack == FormMotion::Attack::kLunge ? setAttack() : setStillAttack());
    }

    // The animator gets the same duration that is waited for here, so picture and lunge end
    // together. Update reads no input while motion.isAttacking holds.
    ScriptEnumerator* setAttack()
    {
        Broadcast(gameObject(), "attacked", Boxed(attackDuration));
        motion.StartLunge(Settings(), VelocityX());
        co_yield WaitForSeconds::New(attackDuration);
        motion.EndAttack(VelocityX(), false);
    }

    // As setAttack, but the form attacks on the spot, and EndAttack is told so by its second
    // argument.
    ScriptEnumerator* setStillAttack()
    {
        motion.StartInPlace(VelocityX());
        Broadcast(gameObject(), "attacked", Boxed(attackDuration));
        co_yield WaitForSeconds::New(attackDuration);
        motion.EndAttack(VelocityX(), true);
    }

    // Without this pause a form pressed against the ceiling would have its speed set to -1.25
    // again on every frame.
    ScriptEnumerator* ceilingHit()
    {
        co_yield WaitForSeconds::New(0.1f);
        canCeiling = true;
    }

    ScriptEnumerator* resetAttack()
    {
        co_yield WaitForSeconds::New(0.25f);
        canHit = true;
    }

    // The order matters: gravity, ceiling, input, ice, then one Move with the result. A jump
    // pressed in this frame is set after gravity and moves the form at its full speed.
    void Update()
    {
        if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(27))
            VelkoEngine::Application::Quit();
        const float dt = Time::deltaTime();
        Transform* self = transform();
        Vector3 at = self->position();
        // Movement is in x and y alone; putting the depth back each frame keeps the form in its
        // plane after any push.
        at.z = 0.5f;
        self->set_position(at);
        motion.Fall(dt, gravity, Grounded());
        // The mask finds contact above among other contacts: flags of 3 still give 2. It comes
        // after Fall, so the -1.25 replaces the speed gravity has just worked out.
        if (Exists(controller) && (int32_t(controller->collisionFlags()) & 2) != 0 && canCeiling)
        {
            canCeiling = false;
            motion.velY = -1.25f;
            StartCoroutine(ceilingHit());
        }
        // An attack keeps the directions it started with. Otherwise a connected controller comes
        // first, then the keyboard, then touch.
        if (!motion.isAttacking)
        {
            if (!canControl)
                motion.left = motion.right = false;
            else if (connected)
                ControllerInput(true);
            else if (KeyboardInUse())
                ControllerInput(false);
            else
                TouchInput(dt);
        }
        IceSound();
        const float axis = Input::GetAxis("p1horizontal");
        // Repeated each frame and placed after input, so neither a key nor a coroutine that gives
        // control back can set the form going again.
        if (obeliskTouched)
        {
            canControl = false;
            motion.oldVelX = VelocityX();
            motion.velX = 0.0f;
        }
        // MoveX gives a speed and Move takes a distance: a speed of 5 with dt 0.02 moves the form
        // by 0.1.
        const float x = motion.MoveX(dt, AnimalForm::SpeedScale(axis));
        if (Exists(controller))
            controller->Move(Vector3(x * dt, motion.velY * dt, 0.0f));
        usingController = axis != 0.0f || Input::GetButtonDown("p1jump");
    }

    // Sets how quickly the motion changes speed, 0.5 on ice against 4 elsewhere, and plays the
    // sliding sound while the form is faster than 1. Off the ice without control, both stay as
    // they are. A missing sound object affects the sound alone.
    void IceSound()
    {
        auto* sliding = Exists(iceSound) ? EngineComponent<VelkoEngine::AudioSource>(iceSound->transform(), "AudioSource") : nullptr;
        if (onIce)
        {
            motion.transSpeed = 0.5f;
            const float speed = std::abs(motion.velX);
            if (Exists(sliding) && !sliding->isPlaying() && speed > 1.0f)
                sliding->Play();
            if (Exists(sliding) && sliding->isPlaying() && speed < 1.0f)
                sliding->Stop();
        }
        else if (canControl)
        {
            motion.transSpeed = 4.0f;
            if (Exists(sliding) && sliding->isPlaying())
                sliding->Stop();
        }
    }

    // The hit lands halfway through the attack: with attackDuration 0.4, after 0.2 seconds. The
    // target may be destroyed in that time, so it is checked again after the wait.
    ScriptEnumerator* sendAttack(GameObject* other)
    {
        co_yield WaitForSeconds::New(attackDuration * 0.5f);
        if (!Exists(other))
            co_return;
        Broadcast(other, "gotHit", Boxed<int32_t>(1));
        // The side follows the form's own movement; standing still counts with moving left.
        Broadcast(other, VelocityX() <= 0.0f ? "hitFromLeft" : "hitFromRight");
        const std::string name = NameOf(other);
        // Hitting either of these two leaves the form's speed alone; any other target stops its
        // run.
        if (name != "Ghost1(Clone)" && name != "Ghost2(Clone)")
        {
            motion.velX = 0.0f;
            motion.oldVelX = VelocityX();
            motion.goTime = 0.5f;
        }
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        const std::string tag = TagOf(other);
        // Stay messages repeat while the two overlap, so canHit is cleared before the coroutines
        // start. Otherwise one attack would send a hit for each message.
        if (canHit && (tag == "Enemy" || tag == "Friendly") && (motion.isAttacking || attackOnTouch))
        {
            canHit = false;
            StartCoroutine(sendAttack(other->gameObject()));
            StartCoroutine(resetAttack());
        }
        if (tag == "Ramp" && Grounded())
            onRamp = true;
        // Eating takes the down key or the stick pulled below its ring. The prey gets this form's
        // object with the message.
        if (tag == "Friendly" && isCarnivore &&
            (Input::GetButtonDown("key1down") || PlaceOfControl(joyIn).y < PlaceOfControl(joyOut).y))
            Broadcast(other->gameObject(), "eatMeat", gameObject());
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        const std::string name = NameOf(Exists(other) ? other->gameObject() : nullptr);
        if (name == "underwater")
        {
            // The larger divisor weakens jumps under water, and the current speed is cut to an
            // eighth: a fall at -8 goes on at -1.
            motion.underwaterHeight = 3.5f;
            motion.velY *= 0.125f;
        }
        if (name == "ice")
            onIce = true;
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        const std::string name = NameOf(Exists(other) ? other->gameObject() : nullptr);
        if (TagOf(other) == "Ramp")
            onRamp = false;
        if (name == "underwater")
        {
            motion.underwaterHeight = 1.0f;
            // Undoes the weaker jump on the way out: a rise of 2 becomes 7, enough to leave the
            // water.
            motion.velY *= 3.5f;
        }
        if (name == "ice")
            onIce = false;
    }

    // isDead is set as well as canControl, because a wait still running in Start or eatAnimation
    // would otherwise give control back.
    void died()
    {
        isDead = true;
        gameObject()->set_tag(Text("invisible"));
        canControl = false;
        motion.oldVelX = VelocityX();
        motion.velX = 0.0f;
        motion.goTime = 0.0f;
        if (VelkoEngine::AudioSource* source = Source(); Exists(source))
            source->Pause();
    }

    void resumeLife() { getControl(); }

    // The animator registers a method of the same name. Control returns after 0.25 seconds,
    // slightly before its eating picture ends at 0.3.
    ScriptEnumerator* eatAnimation()
    {
        if (!Grounded())
            co_return;
        canControl = false;
        motion.oldVelX = VelocityX();
        motion.goTime = 0.0f;
        motion.velX = 0.0f;
        motion.velY = 0.0f;
        co_yield WaitForSeconds::New(0.25f);
        getControl();
    }

    // Sets the flag and leaves the stopping to Update, which takes control and run speed away on
    // each frame from then on.
    void stopAnimalPlayer()
    {
        obeliskTouched = true;
        motion.goTime = 0.0f;
    }

    // Sends the form number it was started with to the "achievementManager" object, six seconds
    // into the new life.
    ScriptEnumerator* checkReincarnationAchievement(int32_t form)
    {
        co_yield WaitForSeconds::New(6.0f);
        Send(Find("achievementManager"), "checkReincarnationAchieve", Boxed<int32_t>(form));
    }
};

// The settings are registered through their base, the rest through the form itself. Messages find
// methods by these strings, so a name that other scripts send must not change here alone.
const GameScript<animalPlayerControls> s_AnimalPlayerControls("animalPlayerControls", [](auto& c) {
    c.Field("gravity", &AnimalForm::FormSettings::gravity);
    c.Field("runSpeed", &AnimalForm::FormSettings::runSpeed);
    c.Field("jumpHeight", &AnimalForm::FormSettings::jumpHeight);
    c.Field("attackSpeed", &AnimalForm::FormSettings::attackSpeed);
    c.Field("attackDuration", &AnimalForm::FormSettings::attackDuration);
    c.Field("canAttack", &AnimalForm::FormSettings::canAttack);
    c.Field("stillAttack", &AnimalForm::FormSettings::stillAttack);
    c.Field("canDoubleJump", &AnimalForm::FormSettings::canDoubleJump);
    c.Field("isCarnivore", &animalPlayerControls::isCarnivore);
    c.Field("attackOnTouch", &animalPlayerControls::attackOnTouch);
    c.Field("jumpSound", &animalPlayerControls::jumpSound);
    c.Field("attackSound", &animalPlayerControls::attackSound);
    c.Field("dust", &animalPlayerControls::dust);
    c.Field("iceSound", &animalPlayerControls::iceSound);
    c.template Method<&animalPlayerControls::CheckForControllers>("CheckForControllers");
    c.template Method<&animalPlayerControls::jump>("jump");
    c.template Method<&animalPlayerControls::getControl>("getControl");
    c.template Method<&animalPlayerControls::ceilingHit>("ceilingHit");
    c.template Method<&animalPlayerControls::setAttack>("setAttack");
    c.template Method<&animalPlayerControls::setStillAttack>("setStillAttack");
    c.template Method<&animalPlayerControls::resetAttack>("resetAttack");
    c.template Method<&animalPlayerControls::eatAnimation>("eatAnimation");
    c.template Method<&animalPlayerControls::sendAttack>("sendAttack");
    c.template Method<&animalPlayerControls::checkReincarnationAchievement>("checkReincarnationAchievement");
    c.template Method<&animalPlayerControls::died>("died");
    c.template Method<&animalPlayerControls::resumeLife>("resumeLife");
    c.template Method<&animalPlayerControls::stopAnimalPlayer>("stopAnimalPlayer");
});
} // namespace AnimalFormScripts
