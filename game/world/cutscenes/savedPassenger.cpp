// The passenger, who speaks once the robber is dead.
#include "game/GameScripts.h"
#include "game/world/cutscenes/TrainScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace savedPassengerFile
{
using namespace WorldScripts;
using TrainScripts::EnableTalking;

// Turns on talking for its object when robberKilled arrives, the message robberFollow broadcasts
// to its savedWoman, and then disables itself.
struct savedPassenger : VelkoEngine::TrellisBehaviour
{
    void robberKilled()
    {
        EnableTalking(gameObject(), true);
        set_enabled(false);
    }
};

const GameScript<savedPassenger> s_SavedPassenger("savedPassenger", [](auto& c) {
    c.template Method<&savedPassenger::robberKilled>("robberKilled");
});
} // namespace savedPassengerFile
