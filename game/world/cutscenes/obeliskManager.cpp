// The obelisk that brings an animal back to the deer, a save point; its
// light comes up as it does.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/world/cutscenes/Endgame.h"
#include "game/world/cutscenes/EndgameScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace obeliskManagerFile
{
using namespace WorldScripts;
using EndgameScripts::SlotIntOf;

// Changes an animal player back when EnteredByDeer accepts a visitor and the slot holds a form
// other than 0. OnTriggerEnter then starts doActivation, which updates the slot, starts the
// particles and, a second later, asks the GUI for its fade, while Update raises the light. Each
// accepted entry also broadcasts savePassiveGame to the visitor, whether or not a change took
// place.
struct obeliskManager : VelkoEngine::TrellisBehaviour
{
    GameObject* particleLight = nullptr;
    GameObject* particles = nullptr;
    int32_t type = 0;
    bool activated = false;
    bool fadeLight = false;
    float goTime = 0.0f;
    int32_t saveNum = 0;

    void SetLight(float intensity)
    {
        if (Ref light = ComponentOf<VelkoEngine::Light>(particleLight, "Light"))
            light->set_intensity(intensity);
    }

    void Start()
    {
        saveNum = CurrentSlot();
        type = SlotIntOf("reincarnationType", saveNum);
        SetLight(0.0f);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        // type is read once in Start and stays nonzero after the change, so activated is needed to
        // keep a second entry from starting the coroutine again.
        if (type != 0 && !activated)
        {
            activated = true;
            Broadcast(other->gameObject(), "stopAnimalPlayer");
            StartCoroutine(doActivation());
        }
        Broadcast(other->gameObject(), "savePassiveGame");
    }

    ScriptEnumerator* doActivation()
    {
        // Comes before the wait, so the slot is updated even if the coroutine never gets as far as
        // the fade.
        ReturnToDeer(GetScriptPreferences(), saveNum);
        fadeLight = true;
        Broadcast(particles, "startParticle");
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Broadcast(Find("GUI"), "deerReturnFade");
    }

    void Update()
    {
        if (!fadeLight)
            return;
        goTime += VelkoEngine::Time::deltaTime();
        // Seconds serve directly as intensity: 0.4 seconds gives 0.4, and from one second on the
        // clamp holds 1. fadeLight is never cleared, so goTime goes on growing and the clamp is
        // what keeps the light steady.
        SetLight(std::clamp(goTime, 0.0f, 1.0f));
    }
};

const GameScript<obeliskManager> s_ObeliskManager("obeliskManager", [](auto& c) {
    c.Field("particleLight", &obeliskManager::particleLight);
    c.Field("particles", &obeliskManager::particles);
    c.Field("type", &obeliskManager::type);
    c.Field("activated", &obeliskManager::activated);
    c.Field("fadeLight", &obeliskManager::fadeLight);
    c.Field("goTime", &obeliskManager::goTime);
    c.Field("saveNum", &obeliskManager::saveNum);
    c.template Method<&obeliskManager::doActivation>("doActivation");
});
} // namespace obeliskManagerFile
