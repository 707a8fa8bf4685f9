// The play scene puts in the slot's animal form in the deer's place. The
// form of reincarnation type k is playerTypes[k - 1]; 0 is the deer.
// The test setting forces playerTypes[testNum], the deer's place taken even
// by the first form.
#include "game/GameScripts.h"
#include "game/world/animated/FlipBook.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"

namespace reincarnationSystemFile
{
using namespace WorldScripts;

// Replaces the player with an animal form once, in Start. The stored type, or testNum in a test,
// is turned into an index into playerTypes, and only with a usable index is the player destroyed
// and the form created at the position saved in the slot. Type 0 outside a test leaves the scene
// as it is.
struct reincarnationSystem : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> player = nullptr;
    GameObjectArray* playerTypes = nullptr;
    bool test = false;
    int32_t testNum = 0;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        const std::string typeKey = SlotKey("reincarnationType", saveNum);
        const int32_t stored = PlayerPrefs::GetInt(Text(typeKey));
        // stored was read before this write and keeps the old value for this run. The slot itself
        // keeps testNum, so the form remains after test is switched off.
        if (test)
            PlayerPrefs::SetInt(Text(typeKey), testNum);
        const int32_t type = test ? testNum : stored;
        // The deer needs no form, so this returns before the lookup and prints no error. In a test
        // 0 goes on, since there it names the first entry.
        if (!test && type == 0)
            return;
        // A missing list counts as zero forms, which also gives the error text a number to print.
        const size_t forms = playerTypes != nullptr ? playerTypes->Length() : 0;
        // A stored type of 3 selects playerTypes[2], whereas a testNum of 3 selects
        // playerTypes[3].
        const int32_t form = ReincarnationFormIndex(stored, test, testNum, forms);
        // Checked before anything is destroyed, so a type without a form leaves the player in
        // place.
        if (form < 0)
        {
            PrintError("Reincarnation type " + std::to_string(type) + " has no form among the " + std::to_string(forms) +
                       " configured; the deer stays.");
            return;
        }
        const float x = PlayerPrefs::GetFloat(Text(SlotKey("playerX", saveNum)));
        const float y = PlayerPrefs::GetFloat(Text(SlotKey("playerY", saveNum)));
        if (player)
            Object::Destroy(player);
        // The form appears a quarter unit above the saved height, so a playerY of 2 gives 2.25.
        // Its depth is fixed at 0.5 and is not read from the slot.
        InstantiateAt(playerTypes->Data()[form], Vector3(x, y + 0.25f, 0.5f));
    }
};

const GameScript<reincarnationSystem> s_ReincarnationSystem("reincarnationSystem",
                                                            [](auto& c)
                                                            {
                                                                c.Field("player", &reincarnationSystem::player);
                                                                c.Field("playerTypes", &reincarnationSystem::playerTypes);
                                                                c.Field("test", &reincarnationSystem::test);
                                                                c.Field("testNum", &reincarnationSystem::testNum);
                                                                c.Field("saveNum", &reincarnationSystem::saveNum);
                                                            });
} // namespace reincarnationSystemFile
