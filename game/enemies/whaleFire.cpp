// The fire inside the whale: lit, it fills the whale with smoke, shakes it
// and blows the deer out through the spout, the hermit after it.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace whaleFireFile {
using namespace EnemyScripts;

struct whaleFire : VelkoEngine::TrellisBehaviour
{
    ObjectArray* fireTextures = nullptr;
    GameObject* fireLight = nullptr;
    GameObject* smokeParticle = nullptr;
    GameObject* sprayParticle = nullptr;
    GameObject* thrownHermit = nullptr;
    GameObject* teleportPoint = nullptr;
    GameObject* whaleSmoke = nullptr;

    bool onFire = false;
    float counter = 0.0f;
    int32_t i = 0;
    GameObject* target = nullptr;
    int32_t saveNum = 0;
    VelkoEngine::Renderer* picture = nullptr;

    void Start()
    {
        saveNum = CurrentSlot();
        picture = AnimalRenderer(this);
    }

    void Update()
    {
        if (!onFire)
            return;
        counter += 6.0f * VelkoEngine::Time::deltaTime();
        StepCycle(picture, fireTextures, counter, i, false);
    }

    void OnTriggerEnter(Collider* other)
    {
        // The first deer is kept and not cleared when it leaves, so it is blown out even if it has
        // stepped away from the fire by then.
        if (!EnteredByDeer(other) || Exists(target))
            return;
        target = other->gameObject();
        Print("whale fire got player as trigger");
    }

    // Two units over the spray: (10, 5, 0) gives (10, 7, 0). Without a spray object it is the
    // fire's own position, with nothing added.
    Vector3 AboveSpout() { return Exists(sprayParticle) ? sprayParticle->transform()->position() + Vector3(0.0f, 2.0f, 0.0f) : transform()->position(); }

    // Started by the message of the same name that whaleHermit broadcasts to its fireTarget.
    ScriptEnumerator* lightFire()
    {
        onFire = true;
        if (Exists(fireLight))
        {
            fireLight->SetActive(true);
            // Both the object and its Light component must be on for the light to shine, so each
            // is switched on.
            if (auto* light = ComponentOf<VelkoEngine::Behaviour>(fireLight, "Light"); Exists(light))
                light->set_enabled(true);
        }
        SetParticles(smokeParticle, true);
        SetParticles(whaleSmoke, true);
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed(4.0f));
        co_yield VelkoEngine::WaitForSeconds::New(3.55f);
        // Tested only now, so the deer may enter at any time during the first 6.55 s. Leaving here
        // comes before the fade and the saved value, so neither happens without a deer.
        if (!Exists(target))
        {
            // The fire burns on; no deer came in to be blown out.
            PrintError("whaleFire: no deer entered the fire's trigger");
            co_return;
        }
        Broadcast(target, "knockbackUp");
        co_yield VelkoEngine::WaitForSeconds::New(0.2f);
        Send(Find("GUI/essenceFader"), "fastFadeIn");
        Broadcast(Find("Generators"), "wentOutdoors");
        co_yield VelkoEngine::WaitForSeconds::New(0.375f);
        // Asked again because the deer may have been destroyed during the two waits.
        if (Exists(target))
        {
            target->transform()->set_position(AboveSpout());
            // A second throw, after the move, so that the deer flies up from the spout.
            Broadcast(target, "knockbackUp");
            // The gameplay camera, as a door moves it: its rig's root stays.
            if (GameObject* camera = Find("001 - Camera/Gameplay Camera"); Exists(camera))
            {
                const Vector3 at = target->transform()->position();
                Transform* view = camera->transform();
                // Only x and y follow the deer; the camera keeps its own z and so its distance
                // from the scene.
                view->set_position(Vector3(at.x, at.y, view->position().z));
            }
        }
        Send(Find("GUI/essenceFader"), "fastFadeOut");
        // The key ends in the slot read in Start: slot 2 writes matchesPickup2. It is written even
        // if the deer was gone at the move.
        PlayerPrefs::SetInt(Text("matchesPickup" + std::to_string(saveNum)), 2);
        co_yield VelkoEngine::WaitForSeconds::New(3.0f);
        InstantiateAt(thrownHermit, AboveSpout());
        SetParticles(sprayParticle, true);
    }
};

const GameScript<whaleFire> s_WhaleFire("whaleFire", [](auto& c) {
    c.Field("fireTextures", &whaleFire::fireTextures);
    c.Field("fireLight", &whaleFire::fireLight);
    c.Field("smokeParticle", &whaleFire::smokeParticle);
    c.Field("sprayParticle", &whaleFire::sprayParticle);
    c.Field("thrownHermit", &whaleFire::thrownHermit);
    c.Field("teleportPoint", &whaleFire::teleportPoint);
    c.Field("whaleSmoke", &whaleFire::whaleSmoke);
    c.template Method<&whaleFire::lightFire>("lightFire");
});
} // namespace whaleFireFile
