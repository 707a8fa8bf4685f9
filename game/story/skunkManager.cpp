// An area to clear of skunks: when the last of its objects is removed the
// quest flag is set.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Animation/Animation.h"

namespace skunkManagerFile {
using namespace StoryScripts;

// Start counts the objects, and each removeObject call takes one off; the call that reaches zero
// sets the slot's finishString flag and destroys this object. The array serves for its length
// alone, so the count is right only if removeObject is called once per object.
struct skunkManager : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* finishString = nullptr;
    GameObjectArray* objects = nullptr;
    int32_t amount = 0;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        amount = objects != nullptr ? int32_t(objects->Length()) : 0;
    }

    void removeObject()
    {
        amount -= 1;
        // With three objects the calls leave 2, 1 and 0, and the third one finishes.
        if (amount > 0)
            return;
        SetQuestFlag(GetScriptPreferences(), saveNum, ToText(finishString));
        Object::Destroy(gameObject());
    }
};

const GameScript<skunkManager> s_SkunkManager("skunkManager", [](auto& c) {
    c.Field("finishString", &skunkManager::finishString);
    c.Field("objects", &skunkManager::objects);
    c.Field("amount", &skunkManager::amount);
    c.Field("saveNum", &skunkManager::saveNum);
    c.template Method<&skunkManager::removeObject>("removeObject");
});
} // namespace skunkManagerFile
