// The bar of the deer's air under water: it empties while the deer swims
// and hurts it once empty.
#include "game/GameScripts.h"
#include "game/world/mechanisms/Oxygen.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace oxygenBarFile
{
using namespace WorldScripts;

// Shows the remaining air while the deer is in a volume named "underwater". Entering turns the bar
// on, and each Update then advances an OxygenAir, passes on the damage it calls for and redraws
// the bar from its state. Leaving hides the bar and refills the air. The model holds the real
// values; the counters and the flash fields are copies of it.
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
    Ref<GameObject> target = nullptr;
    OxygenAir air;

    VelkoEngine::Renderer* OwnRenderer()
    {
        // The static keeps the type after the first lookup, for all bars together.
        static Trellis::ScriptSystemType* type = EngineType("Renderer");
        return EngineComponent<VelkoEngine::Renderer>(this, type);
    }
    void Show(bool shown)
    {
        if (Ref renderer = OwnRenderer())
            renderer->set_enabled(shown);
    }

    void Start()
    {
        Transform* transform = this->transform();
        // Saved before any flip, as Update writes this value back with either sign.
        origX = transform->localScale().x;
        Show(false);
        // The target is the object two levels up. With fewer levels above the bar, the field keeps
        // the value it had.
        Ref<Transform> parent = transform->parent();
        if (parent && parent->parent())
            target = parent->parent()->gameObject();
    }

    void OnTriggerEnter(Ref<VelkoEngine::Collider> other)
    {
        // The match is on the object's name, not its tag, so a water volume under another name has
        // no effect.
        if (other && NameOf(other->gameObject()) == "underwater")
        {
            isOn = true;
            Show(true);
        }
    }

    void OnTriggerExit(Ref<VelkoEngine::Collider> other)
    {
        if (!other || NameOf(other->gameObject()) != "underwater")
            return;
        isOn = false;
        Show(false);
        // Refill has to come before Amount is read, or the field would keep the count from the end
        // of the swim.
        air.Refill();
        oxygenAmount = air.Amount();
        oxygenCounter = hurtCounter = 0.0f;
    }

    void Update()
    {
        if (!isOn)
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        // A true result means that damage is due on this frame: one point goes to the target, and
        // the bubble sound plays if there is a source and a clip.
        if (air.Update(dt))
        {
            Send(target, "OnDamage", Boxed<int32_t>(1));
            static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
            if (Ref source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); source && bubbleSound != nullptr)
                source->PlayOneShot(bubbleSound);
        }
        oxygenAmount = air.Amount();
        oxygenCounter = air.OxygenCounter();
        hurtCounter = air.HurtCounter();
        flashAmount = air.Flash();
        increase = air.Increase();
        Ref<VelkoEngine::Renderer> renderer = OwnRenderer();
        if (!renderer)
            return;
        Ref<VelkoEngine::Material> material = renderer->material();
        if (material)
        {
            // The cast turns a negative amount into a huge number, so one comparison guards both
            // ends. With 8 textures the amounts 0 to 7 pick one, and any other leaves the last
            // texture showing.
            if (barTextures != nullptr && size_t(oxygenAmount) < barTextures->Length())
                material->set_mainTexture(barTextures->Data()[oxygenAmount]);
            // Red stays full while green and blue follow the flash: 1 leaves the texture untinted
            // and 0 makes it pure red.
            material->set_color(VelkoEngine::Color(1.0f, flashAmount, flashAmount, 1.0f));
        }
        Transform* transform = this->transform();
        const bool deerFacesRight = !target || target->transform()->localScale().x >= 0.0f;
        const Vector3 scale = transform->localScale();
        // Cancels the mirroring that the bar inherits from the deer. With origX 0.5 and a deer
        // scale of -1, the bar gets -0.5, and the two signs multiply back to a positive width.
        transform->set_localScale(Vector3(deerFacesRight ? origX : -origX, scale.y, scale.z));
    }
};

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
} // namespace oxygenBarFile
