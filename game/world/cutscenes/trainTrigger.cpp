// The train's loop stops or starts as the deer comes by.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Physics/Physics.h"

namespace trainTriggerFile
{
using namespace WorldScripts;

// When the deer enters the trigger, looks up the "train-loop" state on target's animation and sets
// its speed to 0 to hold the train or to 1 to let it run; the two flags, registered as fields, say
// which.
struct trainTrigger : VelkoEngine::TrellisBehaviour
{
    bool starts = false;
    bool stops = false;
    GameObject* target = nullptr;

    void OnTriggerEnter(Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        Ref animation = ComponentOf<VelkoEngine::Animation>(target, "Animation");
        VelkoEngine::AnimationState* loop = animation ? animation->Item(Text("train-loop")) : nullptr;
        if (loop == nullptr)
        {
            PrintError("trainTrigger: no \"train-loop\" on the train");
            return;
        }
        // The flags are tested in this order, so with both set the speed goes to 0 and then ends
        // at 1: starts wins.
        if (stops)
            loop->set_speed(0.0f);
        if (starts)
            loop->set_speed(1.0f);
    }
};

const GameScript<trainTrigger> s_TrainTrigger("trainTrigger", [](auto& c) {
    c.Field("starts", &trainTrigger::starts);
    c.Field("stops", &trainTrigger::stops);
    c.Field("target", &trainTrigger::target);
});
} // namespace trainTriggerFile
