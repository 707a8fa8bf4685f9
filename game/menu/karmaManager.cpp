// The play scene's karma bars with their status word, and the karma
// achievements.
#include <memory>

#include "game/GameScripts.h"
#include "game/menu/Karma.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"

namespace karmaManagerFile {
using namespace MenuElements;

// Passes karma changes on to a KarmaState and redraws the status word and both bars from its
// values. The add methods change the state first and then call updateStatus, while the achievement
// checks go straight to the state and redraw nothing.
struct karmaManager : VelkoEngine::TrellisBehaviour
{
    GUITexture* darkBar = nullptr;
    GUITexture* lightBar = nullptr;
    GUIText* alignmentStatus = nullptr;
    // These three are copies taken by updateStatus; the state holds the values that count, and a
    // number written here is lost at the next redraw.
    float darkKarma = 0.0f;
    float lightKarma = 0.0f;
    int32_t saveNum = 0;
    std::unique_ptr<KarmaState> state;

    // Builds and loads the state on first use, so an addLightKarma message that comes before Start
    // still works on loaded values.
    KarmaState& State()
    {
        if (state == nullptr)
        {
            state = std::make_unique<KarmaState>(GetScriptPreferences(), [](const char* name) {
                // Looked up for each achievement, so no pointer to the manager is kept; without a
                // living one the achievement message is not sent.
                GameObject* manager = Find("achievementManager");
                if (Alive(manager))
                    manager->SendMessage(Text("completedAchievement"), Text(name), VelkoEngine::SendMessageOptions::RequireReceiver);
            });
            state->Load();
        }
        return *state;
    }

    void Start()
    {
        State();
        updateStatus();
    }

    void addLightKarma(float amount)
    {
        State().AddLight(amount);
        updateStatus();
    }

    void addDarkKarma(float amount)
    {
        State().AddDark(amount);
        updateStatus();
    }

    void checkLightAchieve() { State().CheckLightAchieve(); }
    void checkDarkAchieve() { State().CheckDarkAchieve(); }

    void updateStatus()
    {
        KarmaState& karma = State();
        darkKarma = karma.GetDark();
        lightKarma = karma.GetLight();
        saveNum = karma.GetSaveNum();
        // A missing word or bar stops it there, the values already kept.
        if (const char* word = KarmaStatusWord(karma.GetBalance()))
            SetText(Needed(alignmentStatus), word);
        // One result shapes both bars, so they are drawn from the same pair of values.
        const KarmaBars shape = ComputeKarmaBars(darkKarma, lightKarma);
        SetBarShape(Needed(darkBar), shape.darkScaleX, shape.darkPositionX);
        SetBarShape(Needed(lightBar), shape.lightScaleX, shape.lightPositionX);
    }
};

const GameScript<karmaManager> s_KarmaManager("karmaManager", [](auto& c) {
    c.Field("darkBar", &karmaManager::darkBar);
    c.Field("lightBar", &karmaManager::lightBar);
    c.Field("alignmentStatus", &karmaManager::alignmentStatus);
    c.template Method<&karmaManager::addLightKarma>("addLightKarma");
    c.template Method<&karmaManager::addDarkKarma>("addDarkKarma");
    c.template Method<&karmaManager::updateStatus>("updateStatus");
    c.template Method<&karmaManager::checkLightAchieve>("checkLightAchieve");
    c.template Method<&karmaManager::checkDarkAchieve>("checkDarkAchieve");
});
} // namespace karmaManagerFile
