// The relic altar at the game's end, a save point: shows the relics in
// place, places the ones the deer has brought since, and ends the game once
// all are in.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/world/cutscenes/Endgame.h"
#include "game/world/cutscenes/EndgameScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace altarManagerFile
{
using namespace WorldScripts;
using EndgameScripts::SlotIntOf;

// Toggles only the renderer, so a hidden relic's object stays active.
void ShowRelic(GameObject* object, bool shown)
{
    if (Ref renderer = ComponentOf<VelkoEngine::Renderer>(object, "Renderer"))
        renderer->set_enabled(shown);
}

// Start shows the relics already placed. Each entry by the deer reads the slot again and, if more
// have been brought, runs updateRelics, which places them one by one, stores the new count and
// hands over to doEndGame when the set is complete.
struct altarManager : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* relics = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::AudioClip*>* sounds = nullptr;
    GameObject* particles = nullptr;
    // Number of relics already placed on the altar; relicStage is the number the deer has brought.
    // The difference is what a visit places.
    int32_t altarStage = 0;
    int32_t relicStage = 0;
    int32_t saveNum = 0;

    size_t RelicCount() const { return relics != nullptr ? relics->Length() : 0; }

    void ReadStages()
    {
        altarStage = SlotIntOf("altarStage", saveNum);
        relicStage = SlotIntOf("relicStage", saveNum);
    }

    void Start()
    {
        saveNum = CurrentSlot();
        Broadcast(particles, "stopParticle");
        ReadStages();
        for (size_t i = 0; i < RelicCount(); ++i)
            ShowRelic(relics->Data()[i], false);
        // A negative stage is raised to 0 before the cast, as it would otherwise become a huge
        // size_t. The result is then capped at the array's length, so a stage of 9 with 6 relics
        // shows 6.
        for (size_t i = 0; i < std::min(RelicCount(), size_t(std::max(altarStage, 0))); ++i)
            ShowRelic(relics->Data()[i], true);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        // The slot may have gained relics since Start, so the stages are read afresh.
        ReadStages();
        if (altarStage < relicStage)
            StartCoroutine(updateRelics());
        // The altar is a save point.
        Broadcast(other->gameObject(), "savePassiveGame");
        // Both save messages go out on every entry, without waiting for the relics to be placed.
        Broadcast(Find("Generators/MainTerrain"), "saveTerrainData", Boxed<bool>(true));
    }

    // Two new relics take 1.6 + 2 × 0.8 = 3.2 seconds, in step with RelicPlacingTime; change the
    // waits and the timing functions together.
    ScriptEnumerator* updateRelics()
    {
        Broadcast(particles, "startParticle");
        co_yield VelkoEngine::WaitForSeconds::New(1.6f);
        // Stages count from 1 but the arrays from 0: going from 2 to 4 places indices 2 and 3.
        for (int32_t i = altarStage; i < relicStage; ++i)
        {
            co_yield VelkoEngine::WaitForSeconds::New(0.3f);
            // More relics than the altar holds: the rest are placed unseen.
            if (sounds != nullptr && size_t(i) < sounds->Length() && sounds->Data()[i] != nullptr)
                if (Ref source = OwnComponent<VelkoEngine::AudioSource>(this, "AudioSource"))
                    source->PlayOneShot(sounds->Data()[i]);
            co_yield VelkoEngine::WaitForSeconds::New(0.1f);
            if (size_t(i) < RelicCount())
                ShowRelic(relics->Data()[i], true);
            co_yield VelkoEngine::WaitForSeconds::New(0.4f);
        }
        Broadcast(particles, "stopParticle");
        // Stored only after the last relic. If the scene is left midway, the slot keeps the old
        // count and the next visit places them again.
        PlayerPrefs::SetInt(Text(SlotKey("altarStage", saveNum)), relicStage);
        altarStage = relicStage;
        // Needs exactly kRelicCount. Once the stages are equal, later entries no longer start this
        // coroutine, so the ending is not repeated by walking in again.
        if (relicStage == kRelicCount)
            StartCoroutine(doEndGame());
    }

    ScriptEnumerator* doEndGame()
    {
        GameObject* gui = Find("GUI");
        co_yield VelkoEngine::WaitForSeconds::New(0.6f);
        // Sent 0.6 seconds after the last relic's own pause has run out.
        Broadcast(gui, "doEndFade");
    }
};

const GameScript<altarManager> s_AltarManager("altarManager", [](auto& c) {
    c.Field("relics", &altarManager::relics);
    c.Field("sounds", &altarManager::sounds);
    c.Field("particles", &altarManager::particles);
    c.Field("altarStage", &altarManager::altarStage);
    c.Field("relicStage", &altarManager::relicStage);
    c.Field("saveNum", &altarManager::saveNum);
    c.template Method<&altarManager::updateRelics>("updateRelics");
    c.template Method<&altarManager::doEndGame>("doEndGame");
});
} // namespace altarManagerFile
