// The deer's picture: each frame the texture of the deer's material is the
// frame `DeerAnimation` picks from how the deer moves, the deer faces its way
// of travel by mirroring its scale, and one-shot actions (attack, eating,
// lying down) show their frame for a while. Its life stage picks the texture
// set and the size; growing flickers between the old and the new look.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/player/DeerAnimation.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/GrowthStages.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Texture;
using VelkoEngine::Vector3;
using TextureArray = Trellis::ScriptArrayOf<Texture*>;

// Update gathers the deer's motion, lets DeerAnimation choose a clip and frame through the Canvas
// adapter, and feeds the resulting speed to the splash state. The coroutines for waking, attacks,
// eating and death draw frames themselves and hold Update off through isAttacking, isDead or
// canAnimate. The current array links life stage to drawing: networkSwitch and useToadTextures
// swap its pointers, and the next frame drawn comes from them. In a network game the one-shot
// messages go out as RPCs through the deer's view; in single play the same coroutines start
// directly.
constexpr int kClipCount = 6;
// Particles a splash bursts as the deer goes into or out of water or sand.
constexpr int32_t kSplashBurst = 100;

// The stored frame arrays: six per life stage, in clip order.
#define DEER_FRAME_SET(X, stage) X(stage##Idle) X(stage##Walk) X(stage##Push) X(stage##Run) X(stage##Jump) X(stage##Misc)
// The order of the stages here is their number, 0 to 5, and StageFrames computes an index into
// this expansion. Moving a stage or a clip in either list changes which pictures a saved stage
// shows.
#define DEER_FRAME_FIELDS(X)                                                                                                               \
    DEER_FRAME_SET(X, young) DEER_FRAME_SET(X, teen) DEER_FRAME_SET(X, teen1) DEER_FRAME_SET(X, teen2) DEER_FRAME_SET(X, adult)          \
        DEER_FRAME_SET(X, elder)

struct playerAnimator : VelkoEngine::TrellisBehaviour
{
#define DEER_FRAME_MEMBER(name) TextureArray* name = nullptr;
    DEER_FRAME_FIELDS(DEER_FRAME_MEMBER)
#undef DEER_FRAME_MEMBER
    TextureArray* toadTextures = nullptr;
    // The arrays drawn now.
    TextureArray* current[kClipCount] = {};
    GameObject* razorParticle = nullptr;
    Ref<GameObject> growParticle = nullptr;
    GameObject* polymorphParticle = nullptr;
    Ref<GameObject> movableObjects = nullptr;
    GameObject* waterSplash = nullptr;
    GameObject* sandSplash = nullptr;
    Ref<GameObject> halo = nullptr;
    Ref<VelkoEngine::Material> moonMat = nullptr;
    Ref<VelkoEngine::Material> normalMat = nullptr;
    VelkoEngine::AudioClip* waterSound = nullptr;
    VelkoEngine::AudioClip* sandSound = nullptr;

    // The life stage. Start and networkSwitch store it unchecked, so code that indexes frame
    // arrays with it has to check for 0 to 5 first.
    int32_t deerType = 0;
    int32_t saveNum = 0;
    // The deer's reference width for Face, which hands it to DeerFacing together with the present
    // scale. Under a parent, getScale stores it multiplied by the parent's x scale.
    float xScale = 0.0f;
    float karmaCounter = 0.0f;
    // False while the deer wakes and while it eats. Together with isAttacking and isDead it
    // suspends the frame animation and the turning in Update.
    bool canAnimate = false;
    bool isAttacking = false;
    bool isDead = false;
    // Marks a razor hoof that still waits for its landing burst. Update clears it on the ground,
    // networkRazor after 0.7 s at the latest.
    bool usedRazor = false;
    bool isPushing = false;
    bool onIce = false;
    bool onRamp = false;
    // The grounded flag of the last Update, kept for code that runs outside it: networkEat and the
    // ramp trigger.
    bool checkGrounded = true;
    DeerAnimation animation;
    DeerSplashes splashes;
    Ref<VelkoEngine::Renderer> deerRenderer = nullptr;
    // The material that the frames and the karma tint are written to. It has to be fetched again
    // whenever the renderer is given another material, as UseMaterial does.
    Ref<VelkoEngine::Material> deerMaterial = nullptr;
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    GameObject* cam = nullptr;

    // The frame canvas over the material's main texture.
    struct Canvas final : DeerFrameCanvas
    {
        explicit Canvas(playerAnimator& a) : self(a) {}
        int32_t Length(DeerClip clip) const override { return self.Length(clip); }
        // Compares texture pointers, not indexes. A missing frame counts as not shown, so that a
        // null frame does not match a material without a texture.
        bool Shows(DeerClip clip, int32_t index) const override
        {
            Texture* frame = self.Frame(clip, index);
            return frame != nullptr && self.Showing() == frame;
        }
        void Show(DeerClip clip, int32_t index) override { self.ShowFrame(self.Frame(clip, index)); }
        playerAnimator& self;
    };

    int32_t Length(DeerClip clip) const
    {
        TextureArray* frames = current[int(clip)];
        return frames != nullptr ? int32_t(frames->Length()) : 0;
    }
    // Gives null for a missing array or an index outside it, and ShowFrame ignores null. A stage
    // with a short array therefore keeps its last picture: ShowMisc(7) on seven frames draws
    // nothing new.
    Texture* Frame(DeerClip clip, int32_t index) const
    {
        TextureArray* frames = current[int(clip)];
        if (frames == nullptr || index < 0 || uint32_t(index) >= frames->Length())
            return nullptr;
        return frames->Data()[index];
    }
    Texture* Showing() { return deerMaterial ? deerMaterial->mainTexture() : nullptr; }
    void ShowFrame(Ref<Texture> frame)
    {
        if (deerMaterial && frame)
            deerMaterial->set_mainTexture(frame);
    }
    void ShowMisc(int32_t index) { ShowFrame(Frame(DeerClip::kMisc, index)); }

    // The frame arrays of `stage` (0 to 5).
    TextureArray* StageFrames(int32_t stage, DeerClip clip)
    {
        TextureArray* const all[] = {
#define DEER_FRAME_ITEM(name) name,
            DEER_FRAME_FIELDS(DEER_FRAME_ITEM)
#undef DEER_FRAME_ITEM
        };
        // Six arrays per stage lie in a row: stage 4 with clip value 3 gives 4 * 6 + 3 = 27, which
        // is adultRun. The stage is not checked here; callers must pass 0 to 5.
        return all[stage * kClipCount + int(clip)];
    }
    // Replaces all six pointers at once, which also undoes the toad's arrays or a half-finished
    // growth flicker.
    void UseSet(int32_t stage)
    {
        for (int k = 0; k < kClipCount; ++k)
            current[k] = StageFrames(stage, DeerClip(k));
    }

    ScriptEnumerator* Start()
    {
        // This waits 6 s by itself before it looks at deerType, so it can be started before the
        // stage is known.
        StartCoroutine(checkElderAchieve());
        // Another peer's deer keeps stage 0 until its owner's stage arrives.
        if (!IsNetworkCopy(this))
        {
            saveNum = CurrentSlot();
            deerType = GetScriptPreferences().GetInt(SlotKey("deerType", saveNum));
        }
        UseSet(0);
        // The picture may sit on a child object (a quad under the deer).
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        if (rendererType != nullptr)
            deerRenderer = static_cast<VelkoEngine::Renderer*>(gameObject()->GetComponentInChildren(rendererType));
        if (deerRenderer)
            deerMaterial = deerRenderer->material();
        // Sizes the deer before xScale is read from the transform below; the other way round
        // xScale would hold the scene's width instead of the stage's.
        getScale(deerType);
        StartCoroutine(animationSwitch(false));
        cam = Find("001 - Camera/Gameplay Camera");
        xScale = transform()->localScale().x;
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        animation.deerType = deerType;

        // Waking: lying, then getting up.
        ShowMisc(3);
        // Waking takes 4.4 s in all: 4 s lying, three getting-up frames of 0.1 s and 0.1 s of the
        // first idle frame. Until canAnimate is set at the end, Update leaves these pictures
        // alone.
        co_yield VelkoEngine::WaitForSeconds::New(4.0f);
        for (int k = 2; k >= 0; --k)
        {
            ShowMisc(k);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        }
        ShowFrame(Frame(DeerClip::kIdle, 0));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        canAnimate = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        DeerAnimationInput input;
        // Another peer's deer moves as its owner says, not by its controller here.
        Vector3 velocity;
        bool grounded = false;
        // When this returns true, velocity and grounded come from the network motion and the
        // controller is not asked. With neither a copy nor a controller, input keeps its default
        // values.
        const bool copy = NetworkCopyMotion(this, velocity, grounded);
        if (copy || controller)
        {
            if (!copy)
            {
                velocity = controller->velocity();
                grounded = controller->isGrounded();
            }
            input.velocityX = velocity.x;
            input.velocityY = velocity.y;
            input.grounded = grounded;
        }
        checkGrounded = input.grounded;
        input.onRamp = onRamp;
        input.pushing = isPushing;
        input.onIce = onIce;
        // A suspended deer neither turns nor gets its picture from the animation, but Step is
        // still called with the flag and the splashes still follow the speed it returns.
        const bool suspended = isAttacking || !canAnimate || isDead;
        if (!suspended)
            Face(input.velocityX);
        animation.deerType = deerType;
        Canvas canvas(*this);
        const float speed = animation.Step(input, dt, suspended, canvas);
        // Must follow Step, since it works from this frame's speed. The answer says which emitters
        // should play now and whether a splash sound is due.
        const DeerSplashes::Frame splash = splashes.Step(speed, dt);
        PlayOrStopParticles(waterSplash, splash.waterPlays);
        PlayOrStopParticles(sandSplash, splash.sandPlays);
        if (splash.waterSound)
            doSplashSound();

        // The razor's burst and shake wait for the ground: used in the air, they come at the
        // landing if that falls within 0.7 s. Clearing the flag keeps it to one burst per use.
        if (input.grounded && usedRazor)
        {
            InstantiateAt(razorParticle, transform()->position() - Vector3(0.0f, 0.5f, 0.0f));
            Send(cam, "startShaking", Boxed<float>(0.25f));
            usedRazor = false;
        }
        karmaCounter += dt;
        // The karma look is refreshed about once a second rather than per frame, as it reads
        // preferences and touches materials.
        if (karmaCounter > 1.0f)
        {
            karmaCounter = 0.0f;
            checkKarmaState();
        }
    }

    // DeerFacing works out the mirrored x scale from the velocity, the present scale, xScale and
    // the parent's scale. An empty answer leaves the transform and the splash emitters untouched.
    void Face(float velocityX)
    {
        Transform* transform = this->transform();
        Ref<Transform> parent = transform->parent();
        std::optional<float> parentScale;
        if (parent)
            parentScale = parent->localScale().x;
        const Vector3 scale = transform->localScale();
        if (const std::optional<float> x = DeerFacing::ScaleX(velocityX, scale.x, xScale, parentScale))
        {
            transform->set_localScale(Vector3(*x, scale.y, scale.z));
            // The splashes turn with the deer.
            for (Ref<GameObject> emitter : {waterSplash, sandSplash})
                if (emitter)
                {
                    Transform* place = emitter->transform();
                    const Vector3 s = place->localScale();
                    // The emitters take just the sign of the deer's x scale, not its size: a deer
                    // at -1.4 gives them -1.
                    place->set_localScale(Vector3(*x < 0.0f ? -1.0f : 1.0f, s.y, s.z));
                }
        }
    }

    void checkKarmaState()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        const KarmaLook look =
            KarmaLookFor(preferences.GetFloat(SlotKey("darkKarma", saveNum)), preferences.GetFloat(SlotKey("lightKarma", saveNum)));
        if (halo)
        {
            static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
            Ref haloRenderer = EngineComponent<VelkoEngine::Renderer>(halo->transform(), rendererType);
            Ref<VelkoEngine::Material> haloMaterial = haloRenderer ? haloRenderer->material() : nullptr;
            if (haloMaterial)
            {
                VelkoEngine::Color glow = haloMaterial->color();
                // The colour is written back only when the alpha differs, so a steady karma costs
                // no material change. The glow's red, green and blue stay as they were.
                if (glow.a != look.haloAlpha)
                {
                    glow.a = look.haloAlpha;
                    haloMaterial->set_color(glow);
                }
                // A clear halo adds nothing to the picture, yet drawn it
                // would cost every pixel its motes cover: its motes drift
                // on unseen until the karma shows them.
                DrawOnlyWhileShown(haloRenderer, look.haloAlpha > 0.0f);
            }
        }
        if (!deerMaterial)
            return;
        VelkoEngine::Color colour = deerMaterial->color();
        // Green and blue carry one shared value while red and alpha are kept, so a value below red
        // tints the deer towards red.
        if (colour.g != look.greenBlue || colour.b != look.greenBlue)
        {
            colour.g = colour.b = look.greenBlue;
            deerMaterial->set_color(colour);
        }
    }

    // Despite its name this stores a speed: playerControls broadcasts its run speed here, and the
    // animation tells running from walking by it.
    void getSpeed(float value) { animation.speed = value; }
    void resetJump() { animation.ResetJump(); }

    // In a network game a one-shot runs on every peer's copy of the deer,
    // later joiners too, through the deer's view; the message here only
    // calls it.
    bool Mirrored(const char* call)
    {
        // In single play the answer is false, which tells the caller to start the coroutine
        // itself.
        if (!(VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient()))
            return false;
        // A false answer from the view also falls back to the local coroutine, so the action still
        // shows on this machine.
        return CallOnView(gameObject(), call, VelkoEngine::RPCMode::AllBuffered);
    }
    // A coroutine in form only: it hands the work on and ends without waiting. The co_return is
    // what makes the function a coroutine; razorHoof, died, fakeDeath and eatAnimation follow the
    // same pattern.
    ScriptEnumerator* dashed()
    {
        if (!Mirrored("networkDash"))
            StartCoroutine(networkDash());
        co_return;
    }
    ScriptEnumerator* smallAttack() { return dashed(); }
    ScriptEnumerator* razorHoof()
    {
        if (!Mirrored("networkRazor"))
            StartCoroutine(networkRazor());
        co_return;
    }
    ScriptEnumerator* died()
    {
        if (!Mirrored("networkDied"))
            StartCoroutine(networkDied());
        co_return;
    }
    ScriptEnumerator* fakeDeath()
    {
        if (!Mirrored("networkFakeDeath"))
            StartCoroutine(networkFakeDeath());
        co_return;
    }
    ScriptEnumerator* eatAnimation()
    {
        if (!Mirrored("networkEat"))
            StartCoroutine(networkEat());
        co_return;
    }

    // The flag goes up before the frame is shown and stays up for the 0.2 s; without it the next
    // Update would draw a moving frame over the attack.
    ScriptEnumerator* networkDash()
    {
        isAttacking = true;
        ShowMisc(7);
        co_yield VelkoEngine::WaitForSeconds::New(0.2f);
        isAttacking = false;
    }

    // Two spans overlap: the attack frame holds for 0.2 s, while usedRazor stays for 0.5 s more,
    // giving Update 0.7 s to see the deer land.
    ScriptEnumerator* networkRazor()
    {
        usedRazor = true;
        isAttacking = true;
        ShowMisc(6);
        co_yield VelkoEngine::WaitForSeconds::New(0.2f);
        isAttacking = false;
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        usedRazor = false;
    }

    ScriptEnumerator* networkDied()
    {
        // A second death call while the deer is down must not play the fall again. After the fall
        // isDead stays set, which keeps the lying frame on screen.
        if (isDead)
            co_return;
        isDead = true;
        for (int k = 0; k < 3; ++k)
        {
            ShowMisc(k);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        }
        ShowMisc(3);
    }

    // The fall, the rest and the rising last 0.3 + 2.5 + 0.2 = 3 s. The last frame needs no wait,
    // because clearing isDead hands the picture back to Update.
    ScriptEnumerator* networkFakeDeath()
    {
        isDead = true;
        for (int k = 0; k < 3; ++k)
        {
            ShowMisc(k);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        }
        ShowMisc(3);
        co_yield VelkoEngine::WaitForSeconds::New(2.5f);
        for (int k = 2; k >= 1; --k)
        {
            ShowMisc(k);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        }
        ShowMisc(0);
        isDead = false;
    }

    ScriptEnumerator* networkEat()
    {
        // Eating is refused in the air, judged by the grounded flag of the last Update.
        if (!checkGrounded)
            co_return;
        canAnimate = false;
        ShowMisc(6);
        co_yield VelkoEngine::WaitForSeconds::New(0.3f);
        canAnimate = true;
    }

    void usedMoonflower()
    {
        // The tag changes along with the look, so code that looks for the tag Player does not
        // match the deer until removeMoonflower sets it back.
        gameObject()->set_tag(Text("invisible"));
        UseMaterial(moonMat);
    }
    void removeMoonflower()
    {
        gameObject()->set_tag(Text("Player"));
        UseMaterial(normalMat);
    }
    // The renderer draws the new material now, not the copy the frames and
    // the karma tint wrote to: they go on to the new one's own copy, from
    // the frame showing.
    void UseMaterial(VelkoEngine::Material* material)
    {
        if (!deerRenderer || !material)
            return;
        // The frame has to be read before the swap: Showing asks deerMaterial, which is another
        // material two lines further on.
        Ref<Texture> showing = Showing();
        deerRenderer->set_material(material);
        deerMaterial = deerRenderer->material();
        ShowFrame(showing);
    }

    // All six clips point to the one toad array, so the toad shows the same frames whatever it
    // does. Restart begins the clips anew, as positions in the deer's arrays mean nothing in the
    // toad's.
    ScriptEnumerator* useToadTextures()
    {
        InstantiateAt(polymorphParticle, transform()->position());
        if (toadTextures != nullptr)
            for (int k = 0; k < kClipCount; ++k)
                current[k] = toadTextures;
        animation.Restart();
        // The same 10 s as playerControls::turnToToad waits; a change to one of them needs the
        // other.
        co_yield VelkoEngine::WaitForSeconds::New(10.0f);
        InstantiateAt(polymorphParticle, transform()->position());
        // No stage was saved for the toad, so a switch without rays brings the deer's own arrays
        // back from its life stage.
        StartCoroutine(animationSwitch(false));
        animation.Restart();
    }

    // Water (layer 4) and sand (14) sound as the deer goes in and out; the
    // surface flags follow the triggers it stands in.
    void Surface(Ref<VelkoEngine::Collider> other, bool entered)
    {
        if (!other)
            return;
        GameObject* object = other->gameObject();
        const int32_t layer = object->layer();
        if (layer == 4)
            Splash(DeerSurface::kWater, waterSplash, entered);
        if (layer == 14)
            Splash(DeerSurface::kSand, sandSplash, entered);
        // The checks are separate, not alternatives: a collider named ice may also be tagged as a
        // ramp and then sets both. Entering a ramp does nothing here, since OnTriggerStay handles
        // it once the deer stands.
        const std::string tag = ToText(object->tag());
        if (tag == "pushabletrigger")
            isPushing = entered;
        if (NameOf(object) == "ice")
            onIce = entered;
        if (tag == "Ramp" && !entered)
        {
            onRamp = false;
            Tilt(0.0f);
        }
    }
    // Going in or out bursts 100 particles from the surface's emitter (out
    // of it from a little lower down) and sounds once.
    void Splash(DeerSurface surface, Ref<GameObject> emitter, bool entered)
    {
        // Leaving moves the emitter to a local y of -1 for the burst and afterwards to -0.6,
        // whatever its y was before. Its x and z are kept.
        if (!entered && emitter)
        {
            Transform* place = emitter->transform();
            const Vector3 at = place->localPosition();
            place->set_localPosition(Vector3(at.x, -1.0f, at.z));
            EmitParticles(emitter, kSplashBurst);
            place->set_localPosition(Vector3(at.x, -0.6f, at.z));
        }
        else
        {
            EmitParticles(emitter, kSplashBurst);
        }
        if (surface == DeerSurface::kWater)
            doSplashSound();
        else
            doSandSound();
        // The surface is recorded after the burst; splashes.Step in Update decides from it, per
        // frame, which emitter keeps playing.
        if (entered)
            splashes.Enter(surface);
        else
            splashes.Leave(surface);
    }
    void OnTriggerEnter(VelkoEngine::Collider* other) { Surface(other, true); }
    void OnTriggerExit(VelkoEngine::Collider* other) { Surface(other, false); }

    // The tilt is applied while staying, not on entering, so a deer that jumps into the ramp's
    // trigger tilts only once it has landed.
    void OnTriggerStay(Ref<VelkoEngine::Collider> other)
    {
        if (!other || ToText(other->gameObject()->tag()) != "Ramp")
            return;
        // The grounded flag of this frame's motion: another peer's deer has
        // it from its synchroniser, not from a controller here.
        if (checkGrounded)
        {
            onRamp = true;
            Tilt(-10.0f);
        }
    }

    // Sets the z angle outright instead of adding to it, so the repeated calls during a stay do
    // not turn the deer further.
    void Tilt(float z)
    {
        Transform* transform = this->transform();
        const Vector3 euler = transform->eulerAngles();
        transform->set_eulerAngles(Vector3(euler.x, euler.y, z));
    }

    void PlayOnce(VelkoEngine::AudioClip* clip) { PlayOnceOn(this, clip); }
    void doSplashSound() { PlayOnce(waterSound); }
    void doSandSound() { PlayOnce(sandSound); }

    // Stage operations.
    void growUp() { Grown(GrowthStages::GrowUp(GetScriptPreferences(), saveNum, deerType)); }
    void growElder() { Grown(GrowthStages::GrowElder(GetScriptPreferences(), saveNum, deerType)); }

    // deerType has to be set before animationSwitch starts, because single play passes it on from
    // the field. In a network game the stage sent is read from the preferences instead.
    void Grown(const GrowthStages::GrowResult& grown)
    {
        deerType = grown.stage;
        if (grown.checkAdult)
            StartCoroutine(checkAdultAchieve());
        StartCoroutine(animationSwitch(true));
        Print("playerAnimator: the deer grew to stage " + std::to_string(deerType));
    }

    // In a network game the owner's stage is set on every peer's copy,
    // later joiners too; another peer's deer waits for its owner's call.
    ScriptEnumerator* animationSwitch(bool doRay)
    {
        if (VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient())
        {
            // The owner alone may announce a stage. A copy that went on would send this machine's
            // saved stage for somebody else's deer.
            if (IsNetworkCopy(this))
                co_return;
            const int32_t latestType = GetScriptPreferences().GetInt(SlotKey("deerType", saveNum));
            // If the call cannot go through the view, control falls out of the block and the
            // switch runs on this machine.
            if (CallOnView(gameObject(), "networkSwitch", VelkoEngine::RPCMode::AllBuffered,
                           {Boxed<int32_t>(latestType), Boxed<bool>(doRay)}))
                co_return;
        }
        StartCoroutine(networkSwitch(deerType, doRay));
    }

    ScriptEnumerator* networkSwitch(int32_t stage, bool doRay)
    {
        deerType = stage;
        if (doRay)
            StartCoroutine(spawnRay());
        // An unknown stage is still stored in deerType, but the arrays drawn now stay, as
        // StageFrames would read past its table.
        if (stage < 0 || stage > 5)
            co_return;
        UseSet(stage);
        animation.Restart();
        // The flicker needs the arrays of the stage before; stage 0 has none, and stage - 1 would
        // give a negative index.
        if (!doRay || stage == 0)
            co_return;
        TextureArray* newIdle = StageFrames(stage, DeerClip::kIdle);
        TextureArray* oldIdle = StageFrames(stage - 1, DeerClip::kIdle);
        // Thirty rounds of 2 * 0.015 s make 0.9 s of flicker. Only the idle clip alternates; the
        // others show the new stage at once.
        for (int k = 0; k < 30; ++k)
        {
            current[int(DeerClip::kIdle)] = newIdle;
            co_yield VelkoEngine::WaitForSeconds::New(0.015f);
            current[int(DeerClip::kIdle)] = oldIdle;
            co_yield VelkoEngine::WaitForSeconds::New(0.015f);
        }
        // Another switch may have arrived during the 0.9 s, so the final set follows deerType as
        // it is now and not the stage this coroutine began with.
        UseSet(deerType >= 0 && deerType <= 5 ? deerType : stage);
    }

    // Up to three rays fall, at about 0, 0.33 and 0.66 s. The position is read anew for each, so
    // they follow a deer that moves.
    ScriptEnumerator* spawnRay()
    {
        for (int k = 0; k < 3; ++k)
        {
            if (k > 0)
                co_yield VelkoEngine::WaitForSeconds::New(0.33f);
            if (!growParticle)
                continue;
            // In a network game every peer sees the rays.
            const Vector3 at = transform()->position();
            const VelkoEngine::Quaternion up = VelkoEngine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);
            Ref ray = static_cast<GameObject*>(VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient()
                                                     ? VelkoEngine::Network::Instantiate(growParticle, at, up, 0)
                                                     : VelkoEngine::Object::Instantiate(growParticle, at, up));
            // As a child of the deer the ray goes along with it instead of staying where it was
            // made.
            if (ray)
                ray->transform()->set_parent(transform());
        }
    }

    // The 4 s let the growth be seen first. The message goes out only if ClaimAchievement agrees,
    // which is where repeats are turned away.
    ScriptEnumerator* checkAdultAchieve()
    {
        co_yield VelkoEngine::WaitForSeconds::New(4.0f);
        if (GrowthStages::ClaimAchievement(GetScriptPreferences(), "allGrownUp"))
            Send(Find("achievementManager"), "completedAchievement", Text("allGrownUp"));
    }

    ScriptEnumerator* checkElderAchieve()
    {
        co_yield VelkoEngine::WaitForSeconds::New(6.0f);
        if (deerType == GrowthStages::kElder && GrowthStages::ClaimAchievement(GetScriptPreferences(), "chooseElder"))
            Send(Find("achievementManager"), "completedAchievement", Text("chooseElder"));
    }

    // Despite its name this sets the size and returns nothing. Start calls it, and playerControls
    // broadcasts it after reading the stage's stats.
    void getScale(int32_t stage)
    {
        Transform* transform = this->transform();
        Ref<Transform> parent = transform->parent();
        if (stage != GrowthStages::kFawn)
        {
            const Vector3 position = transform->position();
            // The lift is relative to where the deer stands, so it is applied again with each call
            // for a stage other than the fawn's.
            transform->set_position(Vector3(position.x, position.y + 0.25f, position.z));
        }
        // Without a parent the stage's size is the local scale itself, and the carrying point
        // moves to the stage's height. A stage that has no table entry keeps its present size.
        if (!parent)
        {
            if (const std::optional<StageScale> size = GrowthStages::FreeScale(stage))
                transform->set_localScale(Vector3(size->x, size->y, size->z));
            if (const std::optional<float> height = GrowthStages::CarryHeight(stage); height && movableObjects)
            {
                Transform* carry = movableObjects->transform();
                const Vector3 p = carry->localPosition();
                carry->set_localPosition(Vector3(p.x, *height, p.z));
            }
            xScale = transform->localScale().x;
            return;
        }
        const Vector3 p = parent->localScale();
        // Dividing by the parent's scale cancels it out: a size of 2 under a parent of 4 gives a
        // local 0.5, and xScale below becomes 0.5 * 4 = 2. No axis of the parent's scale may be
        // zero.
        if (const std::optional<StageScale> size = GrowthStages::ParentedScale(stage))
            transform->set_localScale(Vector3(size->x / p.x, size->y / p.y, 1.0f / p.z));
        xScale = transform->localScale().x * p.x;
    }
};

// Messages and RPCs find their method by the strings given here. Mirrored, CallOnView and the
// broadcasts from playerControls use the same spellings, so a changed string must be changed there
// too.
const GameScript<playerAnimator> s_PlayerAnimator("playerAnimator", [](auto& c) {
// Registers each frame array under its own member name, so renaming a stage or clip in the macro
// also renames the field a scene fills.
#define DEER_FRAME_FIELD(name) c.Field(#name, &playerAnimator::name);
    DEER_FRAME_FIELDS(DEER_FRAME_FIELD)
#undef DEER_FRAME_FIELD
    c.Field("toadTextures", &playerAnimator::toadTextures);
    c.Field("razorParticle", &playerAnimator::razorParticle);
    c.Field("growParticle", &playerAnimator::growParticle);
    c.Field("polymorphParticle", &playerAnimator::polymorphParticle);
    c.Field("waterSplash", &playerAnimator::waterSplash);
    c.Field("sandSplash", &playerAnimator::sandSplash);
    c.Field("halo", &playerAnimator::halo);
    c.Field("movableObjects", &playerAnimator::movableObjects);
    c.Field("moonMat", &playerAnimator::moonMat);
    c.Field("normalMat", &playerAnimator::normalMat);
    c.Field("waterSound", &playerAnimator::waterSound);
    c.Field("sandSound", &playerAnimator::sandSound);
    c.Field("deerType", &playerAnimator::deerType);
    c.template Method<&playerAnimator::growUp>("growUp");
    c.template Method<&playerAnimator::growElder>("growElder");
    c.template Method<&playerAnimator::getScale>("getScale");
    c.template Method<&playerAnimator::getSpeed>("getSpeed");
    c.template Method<&playerAnimator::resetJump>("resetJump");
    c.template Method<&playerAnimator::dashed>("dashed");
    c.template Method<&playerAnimator::smallAttack>("smallAttack");
    c.template Method<&playerAnimator::razorHoof>("razorHoof");
    c.template Method<&playerAnimator::died>("died");
    c.template Method<&playerAnimator::fakeDeath>("fakeDeath");
    c.template Method<&playerAnimator::eatAnimation>("eatAnimation");
    c.template Method<&playerAnimator::networkDash>("networkDash").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::networkRazor>("networkRazor").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::networkDied>("networkDied").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::networkFakeDeath>("networkFakeDeath").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::networkEat>("networkEat").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::usedMoonflower>("usedMoonflower");
    c.template Method<&playerAnimator::removeMoonflower>("removeMoonflower");
    c.template Method<&playerAnimator::useToadTextures>("useToadTextures");
    c.template Method<&playerAnimator::checkKarmaState>("checkKarmaState");
    c.template Method<&playerAnimator::doSplashSound>("doSplashSound");
    c.template Method<&playerAnimator::doSandSound>("doSandSound");
    c.template Method<&playerAnimator::animationSwitch>("animationSwitch");
    c.template Method<&playerAnimator::networkSwitch>("networkSwitch").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerAnimator::spawnRay>("spawnRay");
    c.template Method<&playerAnimator::checkAdultAchieve>("checkAdultAchieve");
    c.template Method<&playerAnimator::checkElderAchieve>("checkElderAchieve");
});
} // namespace

#undef DEER_FRAME_FIELDS
#undef DEER_FRAME_SET
