// The robber's frames: he gets up when the deer comes by, idles and runs,
// and shows his death.
#include "game/GameScripts.h"
#include "game/world/cutscenes/Train.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include <cmath>

namespace robberAnimatorFile
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using RobberFrames = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

// Shows the robber in stages: still until EnteredByDeer accepts a visitor, then the stand frames
// while getUp is set, then idle or run frames once isStanding is set. All lists share counter and
// i through FrameStep, so both go back to zero when a stage begins. doDeathAnimation, which
// robberFollow broadcasts by name, sets isDead, stops Update for good and leaves the picture to
// deathAnim.
struct robberAnimator : VelkoEngine::TrellisBehaviour
{
    RobberFrames* standTextures = nullptr;
    RobberFrames* idleTextures = nullptr;
    RobberFrames* runTextures = nullptr;
    Ref<GameObject> deathAnim = nullptr;
    Ref<CharacterController> controller = nullptr;
    bool isStanding = false;
    bool getUp = false;
    bool isDead = false;
    float counter = 0.0f;
    int32_t i = 0;

    // A null list counts as empty, so callers can compare against the length without a test of
    // their own.
    static int32_t Length(RobberFrames* list) { return list != nullptr ? int32_t(list->Length()) : 0; }

    void Show(VelkoEngine::Texture* texture)
    {
        Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (renderer && renderer->material())
            renderer->material()->set_mainTexture(texture);
    }

    // One step of the frame clock over `list`.
    void FrameStep(RobberFrames* list, float d)
    {
        // d is an amount of frames, not seconds: at 8 frames a second, a frame time of 0.05 passes
        // 0.4.
        FrameClock clock{counter, i};
        const int32_t frame = clock.Step(d, Length(list));
        counter = clock.counter;
        i = clock.i;
        // A negative frame means there is nothing new to show, and it must not be used as an
        // index.
        if (frame >= 0)
            Show(list->Data()[frame]);
    }

    void Start() { controller = EngineComponent<CharacterController>(this, ControllerType()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        // Lets the deer pass through the robber instead of bumping into him. It is repeated on
        // every accepted entry, not just the first.
        if (Ref own = OwnComponent<Collider>(this, "Collider"))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        // Both flags are needed: without getUp, a second entry while he rises would rewind him to
        // the first stand frame.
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
        if (isStanding && controller)
        {
            // Off the ground the frame clock rests and run frame 5 is held, provided the list has
            // at least six.
            if (controller->isGrounded())
            {
                // Idle frames 8 a second, running ones 4 per unit of speed.
                const float speed = std::fabs(controller->velocity().x);
                // Any sideways speed other than exactly 0 counts as running. At speed 3 the run
                // list advances 12 frames a second.
                RobberFrames* list = speed == 0.0f ? idleTextures : runTextures;
                FrameStep(list, speed == 0.0f ? 8.0f * dt : speed * dt * 4.0f);
                // Starts the list over at its end. It also resets an i carried over from the other
                // list when that one is longer.
                if (i >= Length(list))
                {
                    counter = 0.0f;
                    i = 0;
                }
            }
            else if (Length(runTextures) > 5)
                Show(runTextures->Data()[5]);
        }
        if (getUp)
        {
            FrameStep(standTextures, 8.0f * dt);
            // An empty or missing stand list has length 0, so the test holds at once and he goes
            // straight to standing.
            if (i >= Length(standTextures))
            {
                getUp = false;
                isStanding = true;
                counter = 0.0f;
                i = 0;
            }
        }
    }

    void doDeathAnimation()
    {
        isDead = true;
        // Just the renderer goes off. The object stays active, so a deathAnim placed below it can
        // still appear.
        if (Ref renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer"))
            renderer->set_enabled(false);
        if (deathAnim)
            deathAnim->SetActive(true);
        // Update reads the controller, but isDead was set above and makes it return before it gets
        // there.
        if (controller)
            Object::Destroy(controller);
        if (Ref sphere = OwnComponent<VelkoEngine::SphereCollider>(this, "SphereCollider"))
            Object::Destroy(sphere);
    }
};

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
    c.template Method<&robberAnimator::doDeathAnimation>("doDeathAnimation");
});
} // namespace robberAnimatorFile
