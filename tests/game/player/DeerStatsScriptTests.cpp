// The deer's controls apply the table of its life stage: speed, jump and
// the power limit, read and written under the slot's keys.
#include <gtest/gtest.h>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace DeerStatsScriptTestsFile
{
class DeerStatsScriptTest : public KeysClearedTest
{
protected:
    DeerStatsScriptTest() : KeysClearedTest({"saveNum", "deerType0", "powerLimit0", "isCarnivore0", "luck0", "killedInSpikes0"}) {}
};

TEST_F(DeerStatsScriptTest, EachLifeStageSetsSpeedJumpAndPowerLimit)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
    ASSERT_NE(controls, nullptr);
    world.RunFrame(0.02);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer));
    struct Case
    {
        int32_t deerType;
        int32_t powerLimit;
        float runSpeed;
        float jumpHeight;
    };
    // Type 7 is outside the table: what the type before it set stays.
    const Case cases[] = {{0, 1, 11.0f, 14.0f}, {1, 2, 12.5f, 15.0f}, {2, 3, 12.5f, 16.0f}, {3, 4, 14.0f, 17.5f},
                          {7, 4, 14.0f, 17.5f}, {4, 5, 15.0f, 19.0f}, {5, 5, 16.0f, 20.5f}};
    for (const Case& c : cases)
    {
        PlayerPrefsSetInt("deerType0", c.deerType);
        WorldScripts::Send(wrapped, "checkDeerStats");
        EXPECT_EQ(PlayerPrefsGetInt("powerLimit0", -1), c.powerLimit) << c.deerType;
        EXPECT_EQ(ScriptField<float>(controls, "runSpeed"), c.runSpeed) << c.deerType;
        EXPECT_EQ(ScriptField<float>(controls, "jumpHeight"), c.jumpHeight) << c.deerType;
    }
}

// The toad's end applies the table again; a type outside it leaves the
// toad's own speed and jump.
TEST_F(DeerStatsScriptTest, AToadOfAnUnknownTypeKeepsTheToadsSpeedAfterward)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
    ASSERT_NE(controls, nullptr);
    PlayerPrefsSetInt("deerType0", 2);
    world.RunFrame(0.02);
    EXPECT_EQ(ScriptField<float>(controls, "runSpeed"), 12.5f);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer));
    WorldScripts::Send(wrapped, "turnToToad");
    PlayerPrefsSetInt("deerType0", 7);
    world.RunFor(10.2);
    EXPECT_EQ(ScriptField<float>(controls, "runSpeed"), 10.0f);
    EXPECT_EQ(ScriptField<float>(controls, "jumpHeight"), 16.0f);
}
} // namespace DeerStatsScriptTestsFile
