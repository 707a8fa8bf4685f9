// The world file component as the game's screens reach it: saving tells the
// leaderboard the distance the inventory screen counts.
#include <gtest/gtest.h>

#include "Platform/Services/ServicesKit.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/platform-services/GameCenterManager.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/ScriptWorld.h"

namespace
{
struct WorldFileScript : KeysClearedTest
{
    WorldFileScript() : KeysClearedTest({"bestDistanceAchieved"}) {}

    // The achievement manager keeps one of itself for the run: the test's
    // goes as a scene's does, so that the next test's is kept.
    static void RemoveManager(GameObject& manager)
    {
        VelkoEngine::Object::DestroyImmediate(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&manager)));
    }

    void Save(GameObject& holder)
    {
        auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&holder));
        wrapper->SendMessage(WorldScripts::Text("saveTerrainData"), WorldScripts::Boxed<bool>(false),
                             VelkoEngine::SendMessageOptions::RequireReceiver);
    }
};

TEST_F(WorldFileScript, SavingSendsTheInventorysDistanceToTheLeaderboard)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    deer.QueryComponent<Transform>()->SetPosition(Vector3f(1000.0f, 0.0f, 0.0f));
    GameObject& gui = world.Make("GUI");
    GameObject& inventory = world.Make("Inventory");
    inventory.QueryComponent<Transform>()->SetParent(gui.QueryComponent<Transform>());
    world.AddScript(inventory, "inventoryManager");
    GameObject& manager = world.Make("achievementManager");
    world.AddScript(manager, "achievementsManager");
    world.RunFrame(0.02);
    // Saved before its Start: it reads and writes no world file here.
    GameObject& generators = world.Make("MainTerrain");
    world.AddScript(generators, "xmlManager");

    // The screen counts from 20 before the world's start.
    Save(generators);
    EXPECT_EQ(PlayerPrefsGetInt("bestDistanceAchieved"), 1020);
    RemoveManager(manager);
}

// With no inventory screen, or no achievement manager, the save goes on
// without a distance.
TEST_F(WorldFileScript, SavingWithoutTheInventoryOrTheManagerSendsNoDistance)
{
    for (bool withInventory : {false, true})
    {
        SCOPED_TRACE(withInventory ? "no manager" : "no inventory");
        ScriptWorld scene;
        GameObject& deer = scene.Make("Player");
        deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
        if (withInventory)
        {
            GameObject& gui = scene.Make("GUI");
            GameObject& inventory = scene.Make("Inventory");
            inventory.QueryComponent<Transform>()->SetParent(gui.QueryComponent<Transform>());
            scene.AddScript(inventory, "inventoryManager");
        }
        GameObject* manager = nullptr;
        if (!withInventory)
        {
            manager = &scene.Make("achievementManager");
            scene.AddScript(*manager, "achievementsManager");
        }
        scene.RunFrame(0.02);
        GameObject& generators = scene.Make("MainTerrain");
        scene.AddScript(generators, "xmlManager");
        Save(generators);
        EXPECT_EQ(PlayerPrefsGetInt("bestDistanceAchieved"), 0);
        if (manager != nullptr)
            RemoveManager(*manager);
    }
}
} // namespace

// The game service's test panel reaches the bridge on its own object by
// message name: the achievement's percent and identifier, the score; outside
// a test scene it turns itself off at its start and sends nothing more.
TEST(TestPanelScript, ThePanelReachesTheGameServiceByMessage)
{
    ScratchFolder scratch;
    Services::GetServicesSettings().databasePath = (scratch.Path() / "services.sqlite").string();
    {
        ScriptWorld world;
        GameObject& panel = world.Make("Test Panel");
        std::string error;
        AddComponent(panel, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "JSHelper"), &error);
        ASSERT_EQ(error, "");
        TrellisBehaviour* call = world.AddScript(panel, "JSCall");
        ASSERT_NE(call, nullptr);
        auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&panel));
        const auto press = [&](const char* button)
        { wrapper->SendMessage(WorldScripts::Text(button), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver); };
        testing::internal::CaptureStdout();
        press("SubmitAchievementPressed");
        press("SubmitScorePressed");
        world.RunFrame(0.02);
        press("SubmitScorePressed");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("SubmitAchievement: your.achievement.id1.here  20.2"), std::string::npos) << log;
        const size_t score = log.find("SubmitScore\n");
        EXPECT_NE(score, std::string::npos) << log;
        EXPECT_EQ(log.find("SubmitScore\n", score + 1), std::string::npos) << "sent once: the panel is off outside a test scene\n" << log;
        EXPECT_FALSE(call->GetEnabled());
    }
    GameCenterManager::ResetForTests();
    Services::CloseServicesStore();
    Services::GetServicesSettings() = Services::ServicesSettings();
}
