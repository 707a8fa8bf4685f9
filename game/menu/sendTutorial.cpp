// Asks the tutorial box for its hint as the object starts.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace sendTutorialFile {
using namespace MenuScripts;
using VelkoEngine::Vector2;

struct sendTutorial : VelkoEngine::TrellisBehaviour
{
    int32_t tutorialType = 0;
    float delay = 0.0f;

    void Start() { Send(Find("tutorialBox"), "setTutorial", Boxed<Vector2>(Vector2(float(tutorialType), delay))); }
};

const GameScript<sendTutorial> s_SendTutorial("sendTutorial", [](auto& c) {
    c.Field("tutorialType", &sendTutorial::tutorialType);
    c.Field("delay", &sendTutorial::delay);
});
} // namespace sendTutorialFile
