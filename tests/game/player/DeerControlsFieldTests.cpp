// The deer's controls keep their state in fields of their own names, which
// other scripts read: the motion's, the item effects' and the touch steps'.
#include <gtest/gtest.h>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Vector.h"
#include "tests/game/ScriptWorld.h"

namespace DeerControlsFieldTestsFile
{
class DeerControlsFieldTest : public KeysClearedTest
{
protected:
    DeerControlsFieldTest()
        : KeysClearedTest({"saveNum", "deerType0", "powerLimit0", "isCarnivore0", "luck0", "killedInSpikes0", "swipeSet"})
    {
    }
};

// A deer with its controls, one frame after they started.
struct StartedDeer
{
    StartedDeer() { world.RunFrame(0.02); }
    void Send(const char* message) { WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)), message); }

    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
};

// Each field read by its name right after the start (before control comes,
// the swipe timer stands where no swipe counts).
TEST_F(DeerControlsFieldTest, TheStateStartsAsItsDefaults)
{
    StartedDeer started;
    TrellisBehaviour* controls = started.controls;
    ASSERT_NE(controls, nullptr);
    const struct
    {
        const char* name;
        float value;
    } floats[] = {{"gravity", 1.25f},       {"transSpeed", 4.0f},  {"coffeeSpeed", 1.0f}, {"underwaterHeight", 1.0f},
                  {"featherCounter", 0.0f}, {"jumpCounter", 0.0f}, {"touchCounter", 0.3f}, {"energy", 10.0f}};
    for (const auto& c : floats)
        EXPECT_FLOAT_EQ(ScriptField<float>(controls, c.name), c.value) << c.name;
    const struct
    {
        const char* name;
        bool value;
    } flags[] = {{"canCeiling", true},  {"canControl", false},  {"left", false},          {"right", false},
                 {"canSecondJump", false}, {"usingFeather", false}, {"isToad", false},     {"holdingJump", false},
                 {"didSkillButton", false}, {"usingSwipe", true},   {"usingButton", false}, {"buttonsActive", true}};
    for (const auto& c : flags)
        EXPECT_EQ(ScriptField<bool>(controls, c.name), c.value) << c.name;
    // On the ground (no controller stands for one) the deer is pressed down.
    EXPECT_FLOAT_EQ(ScriptField<VelkoEngine::Vector3>(controls, "vel").y, -1.0f);
}

// A message changes the field another script reads, in the frame it comes.
TEST_F(DeerControlsFieldTest, MessagesSetTheFieldsTheyName)
{
    const struct
    {
        const char* message;
        const char* flag;
        const char* counter;
    } cases[] = {{"usedFeather", "usingFeather", "featherCounter"}, {"usedCoffeebean", "usingCoffee", "coffeeCounter"},
                 {"usedLotus", "usingLotus", "lotusCounter"},       {"usedWings", "usingWings", "wingsCounter"},
                 {"usedLuck", "usingLuck", "luckCounter"},          {"usedMoonflower", "isInvisible", "invisibleCounter"},
                 {"usedVenom", "usingVenom", "venomCounter"},       {"grabbedByEagle", "eagleGrabbed", nullptr},
                 {"inInventory", "usingInventory", nullptr},        {"died", "isDead", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        StartedDeer started;
        TrellisBehaviour* controls = started.controls;
        ASSERT_NE(controls, nullptr);
        EXPECT_FALSE(ScriptField<bool>(controls, c.flag));
        started.Send(c.message);
        EXPECT_TRUE(ScriptField<bool>(controls, c.flag));
        if (c.counter == nullptr)
            continue;
        EXPECT_FLOAT_EQ(ScriptField<float>(controls, c.counter), 0.0f);
        started.world.RunFor(0.25);
        EXPECT_GT(ScriptField<float>(controls, c.counter), 0.0f) << "counted each frame";
        EXPECT_LE(ScriptField<float>(controls, c.counter), 0.25f);
    }
}

// The toad form: its speed and jump in the fields the table of life stages
// writes too.
TEST_F(DeerControlsFieldTest, TheToadRunsAtTen)
{
    StartedDeer started;
    TrellisBehaviour* controls = started.controls;
    ASSERT_NE(controls, nullptr);
    started.Send("turnToToad");
    EXPECT_TRUE(ScriptField<bool>(controls, "isToad"));
    EXPECT_FLOAT_EQ(ScriptField<float>(controls, "runSpeed"), 10.0f);
    EXPECT_FLOAT_EQ(ScriptField<float>(controls, "jumpHeight"), 16.0f);
    EXPECT_FLOAT_EQ(ScriptField<VelkoEngine::Vector3>(controls, "vel").y, 12.0f) << "the toad's hop";
}
// Stands beside the controls and keeps the speed "getSpeed" told it, as the
// animator does.
struct heardSpeed : VelkoEngine::TrellisBehaviour
{
    float speed = 0.0f;
    void getSpeed(float value) { speed = value; }
};
const GameScript<heardSpeed> s_HeardSpeed("heardSpeedProbe", [](auto& c) {
    c.Field("speed", &heardSpeed::speed);
    c.template Method<&heardSpeed::getSpeed>("getSpeed");
});

// The play scene sets the controls' run speed to 20, which no life stage
// reaches; the animator runs only above its speed less a half, so the start
// tells it the life stage's speed: a new game's fawn, 11.
TEST_F(DeerControlsFieldTest, TheAnimatorHearsTheLifeStagesSpeedNotTheScenes)
{
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* controls = world.AddScript(deer, "playerControls");
    TrellisBehaviour* heard = world.AddScript(deer, "heardSpeedProbe");
    ASSERT_NE(controls, nullptr);
    ASSERT_NE(heard, nullptr);
    ScriptField<float>(controls, "runSpeed") = 20.0f;
    world.RunFrame(0.02);
    EXPECT_FLOAT_EQ(ScriptField<float>(heard, "speed"), 11.0f);
    EXPECT_FLOAT_EQ(ScriptField<float>(controls, "runSpeed"), 11.0f);
}
} // namespace DeerControlsFieldTestsFile
