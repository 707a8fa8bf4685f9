// A trigger zone that asks the tutorial box for its hint when the deer
// walks in.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace tutorialTriggerFile {
using namespace MenuScripts;
using VelkoEngine::Vector2;

// The zone works once: it sends its hint number and delay as one vector and then removes itself.
struct tutorialTrigger : VelkoEngine::TrellisBehaviour
{
    int32_t tutorialType = 0;
    float delay = 0.0f;

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Alive(other))
            return;
        const std::string tag = ToText(other->gameObject()->tag());
        GameObject* box = Find("tutorialBox");
        // Objects with neither of the two tags are ignored. The box is checked before the zone is
        // used up, so with no live box the zone stays for a later entry.
        if ((tag != "Player" && tag != "invisible") || !Alive(box))
            return;
        Send(box, "setTutorial", Boxed<Vector2>(Vector2(float(tutorialType), delay)));
        Object::Destroy(gameObject());
    }
};

const GameScript<tutorialTrigger> s_TutorialTrigger("tutorialTrigger", [](auto& c) {
    c.Field("tutorialType", &tutorialTrigger::tutorialType);
    c.Field("delay", &tutorialTrigger::delay);
});
} // namespace tutorialTriggerFile
