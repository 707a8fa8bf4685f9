// Small hazards the deer meets: an icicle that shakes, falls and shatters
// on the ground or on the deer, and the bar of the deer's air under water.
#include "game/GameScripts.h"
#include "game/world/Oxygen.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include <optional>

namespace
{
using namespace WorldScripts;

// Runs an icicle, the trigger that sets it off and an air bar, all of which react to trigger
// colliders. IsDeer picks out the deer by tag for the icicle scripts. iceFallTrigger sends
// startFall up its parents, iceFall shakes, then falls, and breaks on landing or on touching the
// deer, which also takes damage. oxygenBar runs its air while it is inside an object named
// underwater, sends damage when the air calls for it, and redraws itself from the result.
bool IsDeer(VelkoEngine::Collider* other)
{
    if (!Object::op_Implicit(other))
        return false;
    const std::string tag = ToText(other->get_gameObject()->get_tag());
    return tag == "Player" || tag == "invisible";
}

struct iceFall : VelkoEngine::TrellisBehaviour
{
    int32_t damageAmount = 4;
    GameObject* breakParticle = nullptr;
    bool falling = false;
    bool shaking = false;
    // Only y is driven by the fall; x and z keep whatever was set on the script.
    Vector3 vel;
    float origY = 0.0f;
    // Rest position around which the shaking is computed.
    float origX = 0.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    float counter = 0.0f;
    IcicleFall fall;

    void Start()
    {
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        const Vector3 at = get_transform()->position();
        origY = at.y;
        origX = at.x;
    }

    // Shaking comes first, and after the wait falling takes over. Nothing sets falling back, so
    // the icicle then drops until Break destroys it.
    ScriptEnumerator* Shake(float wait)
    {
        shaking = true;
        co_yield VelkoEngine::WaitForSeconds::New(wait);
        falling = true;
        shaking = false;
    }
    // Starts the coroutine itself, whereas startFall hands it back to its caller; the two differ
    // otherwise only in their wait.
    void gotHit(int32_t) { StartCoroutine(Shake(IcicleFall::kHitWait)); }
    ScriptEnumerator* startFall() { return Shake(IcicleFall::kPassWait); }

    void Break()
    {
        // The particle is placed while the icicle's position can still be read, before the object
        // is destroyed.
        InstantiateAt(breakParticle, get_transform()->position());
        Object::Destroy(get_gameObject());
    }

    void Update()
    {
        Transform* transform = get_transform();
        if (shaking)
        {
            const Vector3 at = transform->position();
            // Computed from origX and not from the current x, so the offsets do not add up and the
            // icicle cannot drift sideways.
            transform->set_position(Vector3(IcicleFall::ShakeX(origX, VelkoEngine::Time::time()), at.y, at.z));
        }
        if (!falling)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // The fall keeps its own state between frames, so it must be advanced once per frame and
        // only while falling.
        vel.y = fall.Fall(dt);
        counter += dt;
        bool grounded = false;
        if (Object::op_Implicit(controller))
        {
            controller->Move(vel * dt);
            // Read after Move, since the controller's grounded state comes from its latest move.
            grounded = controller->isGrounded();
        }
        else
            transform->set_position(transform->position() + vel * dt);
        // Without a controller grounded stays false, and the fall's own state alone decides when
        // the icicle breaks.
        if (fall.Done(grounded))
            Break();
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!IsDeer(other))
            return;
        // Sent before Break, whether the icicle is falling or still hanging.
        Broadcast(other->get_gameObject(), "OnDamage", Boxed<int32_t>(damageAmount));
        Break();
    }
};

// The volume under an icicle: the deer passing sets it shaking.
struct iceFallTrigger : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        // Trigger events also reach disabled scripts, so the enabled flag has to be tested here;
        // clearing it below makes the trigger work once.
        if (!IsDeer(other) || !get_enabled())
            return;
        // Upwards: this object, then each parent in turn.
        for (Transform* level = get_transform(); Object::op_Implicit(level); level = level->parent())
            Send(level->get_gameObject(), "startFall");
        set_enabled(false);
    }
};

// The air itself lives in `air`; the amount, counter and flash fields are copies for display,
// overwritten on each update under water.
struct oxygenBar : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptArrayOf<VelkoEngine::Texture*>* barTextures = nullptr;
    VelkoEngine::AudioClip* bubbleSound = nullptr;
    bool isOn = false;
    int32_t oxygenAmount = 7;
    float oxygenCounter = 0.0f;
    float hurtCounter = 0.0f;
    float origX = 0.0f;
    float flashAmount = 0.0f;
    bool increase = true;
    GameObject* target = nullptr;
    OxygenAir air;

    VelkoEngine::Renderer* OwnRenderer()
    {
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        return EngineComponent<VelkoEngine::Renderer>(this, type);
    }
    void Show(bool shown)
    {
        // Only the renderer is switched, so the hidden object still receives the trigger event
        // that shows it again.
        if (auto* renderer = OwnRenderer(); Object::op_Implicit(renderer))
            renderer->set_enabled(shown);
    }

    void Start()
    {
        Transform* transform = get_transform();
        origX = transform->localScale().x;
        Show(false);
        Transform* parent = transform->parent();
        // The deer is taken to be two levels up. With a shallower hierarchy target stays null, and
        // the bar is drawn as if facing right.
        if (Object::op_Implicit(parent) && Object::op_Implicit(parent->parent()))
            target = parent->parent()->get_gameObject();
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (Object::op_Implicit(other) && NameOf(other->get_gameObject()) == "underwater")
        {
            isOn = true;
            Show(true);
        }
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (!Object::op_Implicit(other) || NameOf(other->get_gameObject()) != "underwater")
            return;
        isOn = false;
        Show(false);
        // Surfacing restores the air at once. The copies are refreshed here because Update returns
        // early while isOn is false.
        air.Refill();
        oxygenAmount = air.Amount();
        oxygenCounter = hurtCounter = 0.0f;
    }

    void Update()
    {
        if (!isOn)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // A true result means damage is due this frame: one point goes to the target, with a
        // bubble sound if there are both a source and a clip.
        if (air.Update(dt))
        {
            Send(target, "OnDamage", Boxed<int32_t>(1));
            static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
            if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Object::op_Implicit(source) && bubbleSound != nullptr)
                source->PlayOneShot(bubbleSound);
        }
        oxygenAmount = air.Amount();
        oxygenCounter = air.OxygenCounter();
        hurtCounter = air.HurtCounter();
        flashAmount = air.Flash();
        increase = air.Increase();
        VelkoEngine::Renderer* renderer = OwnRenderer();
        if (!Object::op_Implicit(renderer))
            return;
        VelkoEngine::Material* material = renderer->material();
        if (Object::op_Implicit(material))
        {
            // The cast turns a negative amount into a huge number, so this one test guards both
            // ends. Showing an amount of 7 takes at least eight textures.
            if (barTextures != nullptr && size_t(oxygenAmount) < barTextures->Length())
                material->set_mainTexture(barTextures->Data()[oxygenAmount]);
            // Red stays full while green and blue follow the flash: 1 gives white, 0 gives pure
            // red.
            material->set_color(VelkoEngine::Color(1.0f, flashAmount, flashAmount, 1.0f));
        }
        Transform* transform = get_transform();
        const bool deerFacesRight = !Object::op_Implicit(target) || target->get_transform()->localScale().x >= 0.0f;
        const Vector3 scale = transform->localScale();
        // A deer facing left has a negative x scale, which would mirror the bar beneath it.
        // Negating the bar's own x cancels that: -1 times -0.5 is 0.5 again.
        transform->set_localScale(Vector3(deerFacesRight ? origX : -origX, scale.y, scale.z));
    }
};

const GameScript<iceFall> s_IceFall("iceFall", [](auto& c) {
    c.Field("damageAmount", &iceFall::damageAmount);
    c.Field("breakParticle", &iceFall::breakParticle);
    c.Field("falling", &iceFall::falling);
    c.Field("shaking", &iceFall::shaking);
    c.Field("vel", &iceFall::vel);
    c.Field("origY", &iceFall::origY);
    c.Field("origX", &iceFall::origX);
    c.Field("controller", &iceFall::controller);
    c.Field("counter", &iceFall::counter);
    c.template Method<&iceFall::gotHit>("gotHit");
    // iceFallTrigger reaches the method by this text, so both names must change together.
    c.template Method<&iceFall::startFall>("startFall");
});
const GameScript<iceFallTrigger> s_IceFallTrigger("iceFallTrigger");
// `air` is not registered, so a value set from outside on one of its copies does not change the
// air supply.
const GameScript<oxygenBar> s_OxygenBar("oxygenBar", [](auto& c) {
    c.Field("barTextures", &oxygenBar::barTextures);
    c.Field("bubbleSound", &oxygenBar::bubbleSound);
    c.Field("isOn", &oxygenBar::isOn);
    c.Field("oxygenAmount", &oxygenBar::oxygenAmount);
    c.Field("oxygenCounter", &oxygenBar::oxygenCounter);
    c.Field("hurtCounter", &oxygenBar::hurtCounter);
    c.Field("origX", &oxygenBar::origX);
    c.Field("flashAmount", &oxygenBar::flashAmount);
    c.Field("increase", &oxygenBar::increase);
    c.Field("target", &oxygenBar::target);
});
} // namespace
