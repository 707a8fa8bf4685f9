// The light the deer shines from its antlers (two levels under the deer):
// 2 energy and a flare sound each second it is on; it scares enemies coming
// in and wakes light switches staying in.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// Two inputs drive this light: usedLight and stopLight switch it, and Update runs the cost, the
// switch-off checks and the volume fade each frame. isOn is the shared state; the meter and the
// trigger callbacks do nothing while it is false. Switching also toggles the collider, so the area
// that finds enemies and switches exists only with the light. Fade records where the volume starts
// and ends, and Update moves it along.
struct antlerLight : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::AudioClip* flareSound = nullptr;
    GameObject* lightParticles = nullptr;
    bool isOn = false;
    // Kept here between frames because Update builds a new LightMeter each time; stopLight puts it
    // back to 0.9, so each lighting starts from the same count.
    float soundCounter = 0.9f;
    float oldVolume = 0.0f;
    float newVolume = 0.0f;
    float goTime = 0.0f;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    // Gives null when either level above is missing.
    GameObject* Deer()
    {
        Transform* parent = transform()->parent();
        Transform* deer = Exists(parent) ? parent->parent() : nullptr;
        return Exists(deer) ? deer->gameObject() : nullptr;
    }

    VelkoEngine::AudioSource* Source() { return EngineComponent<VelkoEngine::AudioSource>(this, "AudioSource"); }

    float Volume()
    {
        VelkoEngine::AudioSource* source = Source();
        return Exists(source) ? source->volume() : 0.0f;
    }

    void Fade(float to)
    {
        // Starts from the volume heard now, so a fade cut short by another goes on from there
        // without a jump.
        oldVolume = Volume();
        newVolume = to;
        goTime = 0.0f;
    }

    void usedLight()
    {
        isOn = true;
        Fade(0.9f);
        PlayParticle(lightParticles, true);
        EnableCollider(this, true);
        Broadcast(gameObject(), "turnOnFlare");
    }

    void stopLight()
    {
        soundCounter = 0.9f;
        isOn = false;
        Fade(0.0f);
        EnableCollider(this, false);
        Broadcast(gameObject(), "turnOffFlare");
        PlayParticle(lightParticles, false);
    }

    void mobilePowerButtonUp()
    {
        // Releasing the button with the light out must not restart the fade.
        if (isOn)
            stopLight();
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (isOn)
        {
            PowerEffects::LightMeter meter{soundCounter};
            // Another peer's deer pays for its light on its own peer.
            if (meter.Step(dt))
            {
                PlayOnce(this, flareSound);
                if (!IsNetworkCopy(this))
                    Broadcast(Deer(), "doEnergy", Boxed(PowerEffects::LightMeter::kEnergyPerSecond));
            }
            // Without this copy back the meter would lose the time it has just counted.
            soundCounter = meter.soundCounter;
        }
        const float energy = GetScriptPreferences().GetFloat(SlotKey("energy", saveNum));
        // Only the first test asks for isOn; the other two can get here with the light already
        // out.
        if ((PowerKeyReleased() && isOn) || Input::GetButtonUp("p1power") || PowerEffects::LightMeter::TooTired(energy))
        {
            // In a network game every peer's copy goes out. A light already
            // out only restarts its own fade: tired, that is every frame, and
            // the peers' copies are out too.
            if (!isOn || !InNetworkGame() || !CallOnView(gameObject(), "stopLight", VelkoEngine::RPCMode::All))
                stopLight();
        }
        // A fade takes 1.5 seconds: after 0.75 seconds goTime is 0.5 and a fade from 0.9 to 0
        // stands at 0.45.
        goTime += dt / 1.5f;
        if (VelkoEngine::AudioSource* source = Source(); Exists(source))
            source->set_volume(VelkoEngine::Mathf::Lerp(oldVolume, newVolume, goTime));
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (isOn && TagOf(other) == "Enemy")
            Broadcast(ObjectOf(other), "scaredAway");
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (isOn && TagOf(other) == "Enemy")
            Broadcast(ObjectOf(other), "scaredEnd");
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (isOn && NameOf(ObjectOf(other)) == "SmartTrigger")
            Send(ObjectOf(other), "activateByLight");
    }
};

// Update calls stopLight on the peers by its name, so the string there and the one registered here
// must stay the same.
const GameScript<antlerLight> s_AntlerLight("antlerLight",
                                            [](auto& c)
                                            {
                                                c.Field("flareSound", &antlerLight::flareSound);
                                                c.Field("lightParticles", &antlerLight::lightParticles);
                                                c.template Method<&antlerLight::usedLight>("usedLight").template Attribute<VelkoEngine::RPC>();
                                                c.Field("isOn", &antlerLight::isOn, Trellis::kFieldAttrPrivate);
                                                c.template Method<&antlerLight::stopLight>("stopLight").template Attribute<VelkoEngine::RPC>();
                                                c.template Method<&antlerLight::mobilePowerButtonUp>("mobilePowerButtonUp");
                                            });
} // namespace PowerEffectScripts
