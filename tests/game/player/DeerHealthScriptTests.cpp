// The deer's condition component in a scene: its values as fields, the
// spikes it stands in, and the obelisk's calm.
#include <gtest/gtest.h>

#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace DeerHealthScriptTestsFile
{
// Every key Stored writes is named in the list handed to the base fixture. A key that a new case
// writes belongs there too, so that its value isn't left for the next case.
class DeerHealthScriptTest : public KeysClearedTest
{
protected:
    DeerHealthScriptTest()
        : KeysClearedTest({"saveNum", "health0", "hunger0", "energy0", "experience0", "killedInSpikes0", "deerType0"})
    {
    }
};

// The slot's stored condition the deer starts with.
void Stored(int32_t health, float hunger, float energy, int32_t experience)
{
    // The cases that call this do so before they make the world and add the component, so the
    // values are in place whenever it loads them. All four names end in 0, the slot these cases
    // play in.
    PlayerPrefsSetInt("health0", health);
    PlayerPrefsSetFloat("hunger0", hunger);
    PlayerPrefsSetFloat("energy0", energy);
    PlayerPrefsSetInt("experience0", experience);
}

// The cast is unchecked, so `object` must be a GameObject. For a collider the spikes case passes
// the wrapper on uncast.
auto Wrapped(Object& object)
{
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

// Whether a hit of 1 lowers the deer's health (the regeneration runs
// between frames, not here).
bool Hurts(GameObject& deer, TrellisBehaviour* health)
{
    // Only a loss of exactly 1 counts, so a hit that is ignored or scaled gives false. The probe
    // isn't free of effects: a hit that lands costs the deer 1 health and starts its hurt pause,
    // so a second call in the same frame would give false.
    const int32_t before = ScriptField<int32_t>(health, "health");
    WorldScripts::Send(Wrapped(deer), "OnDamage", WorldScripts::Boxed<int32_t>(1));
    return ScriptField<int32_t>(health, "health") == before - 1;
}

TEST_F(DeerHealthScriptTest, ValuesLoadIntoTheFieldsAndFollowEveryChange)
{
    Stored(6, 4.0f, 8.0f, 20);
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
    ASSERT_NE(health, nullptr);
    world.RunFrame(0.02);
    // The exact comparisons hold because one frame of 0.02 s takes nothing off the stored values.
    EXPECT_EQ(ScriptField<int32_t>(health, "health"), 6);
    EXPECT_EQ(ScriptField<float>(health, "hunger"), 4.0f);
    EXPECT_EQ(ScriptField<int32_t>(health, "experience"), 20);
    // No frame runs between the messages and the checks, so each change has to be in the fields as
    // soon as its message returns. Hunger goes 4 + 3 = 7, health 6 + 2 = 8, experience 20 + 5 =
    // 25, and the dash takes 3 of the 8 energy.
    WorldScripts::Send(Wrapped(deer), "gotFood", WorldScripts::Boxed<int32_t>(3));
    WorldScripts::Send(Wrapped(deer), "gotHealth", WorldScripts::Boxed<int32_t>(2));
    WorldScripts::Send(Wrapped(deer), "gotExp", WorldScripts::Boxed<int32_t>(5));
    WorldScripts::Send(Wrapped(deer), "dashed");
    EXPECT_EQ(ScriptField<float>(health, "hunger"), 7.0f);
    EXPECT_EQ(ScriptField<int32_t>(health, "health"), 8);
    EXPECT_EQ(ScriptField<int32_t>(health, "experience"), 25);
    EXPECT_EQ(ScriptField<float>(health, "energy"), 5.0f);
}

// The shield of the start holds 5 s; the obelisk's calm 15 s from when it
// comes.
TEST_F(DeerHealthScriptTest, TheObelisksCalmKeepsDamageOffForFifteenSeconds)
{
    Stored(10, 10.0f, 10.0f, 0);
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
    world.RunFrame(0.02);
    auto hurts = [&] { return Hurts(deer, health); };
    EXPECT_FALSE(hurts()) << "the start's shield";
    // Brings the time to 4.82 s, just inside the shield's 5 s; the next step of 0.4 s brings it to
    // 5.22 s, just past it.
    world.RunFor(4.8);
    EXPECT_FALSE(hurts()) << "the start's shield";
    world.RunFor(0.4);
    EXPECT_TRUE(hurts());
    // Lets the 0.1 s pause after the hit that landed run out, so that only the calm can be what
    // stops the next one.
    world.RunFor(0.2);
    WorldScripts::Send(Wrapped(deer), "stopAnimalPlayer");
    // The calm is probed at 14.8 s and again at 15.2 s, on either side of its 15 s. By then the
    // start's shield is long over.
    world.RunFor(14.8);
    EXPECT_FALSE(hurts()) << "still calm";
    world.RunFor(0.4);
    EXPECT_TRUE(hurts());
}

TEST_F(DeerHealthScriptTest, ATriggerTaggedSpikesIsWhereTheDeerStands)
{
    // Declared before the world, so it exists before any collider is made and is destroyed after
    // the world.
    PhysicsForTest physics;
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
    GameObject& spikes = world.Make("spikes");
    spikes.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("spikes")));
    AddComponentsByName(spikes, "BoxCollider", nullptr);
    GameObject& rock = world.Make("rock");
    AddComponentsByName(rock, "BoxCollider", nullptr);
    world.RunFrame(0.02);
    // The messages are sent by hand with the other object's collider as their argument, so nothing
    // has to overlap. QueryComponent asks for the base type Collider and finds the BoxCollider
    // added above.
    auto trigger = [&](const char* message, GameObject& other)
    { WorldScripts::Send(Wrapped(deer), message, ScriptingWrapperFor(other.QueryComponent<Collider>())); };
    trigger("OnTriggerStay", rock);
    EXPECT_FALSE(ScriptField<bool>(health, "inSpikes"));
    trigger("OnTriggerStay", spikes);
    EXPECT_TRUE(ScriptField<bool>(health, "inSpikes"));
    // Leaving some other trigger while still in the spikes must not clear the flag; only the exit
    // from the spikes themselves does.
    trigger("OnTriggerExit", rock);
    EXPECT_TRUE(ScriptField<bool>(health, "inSpikes"));
    trigger("OnTriggerExit", spikes);
    EXPECT_FALSE(ScriptField<bool>(health, "inSpikes"));
}

// The attack window by name: a hit within 0.3 s of it is ignored.
TEST_F(DeerHealthScriptTest, TheAttackWindowByNameKeepsHitsOffForItsTime)
{
    Stored(10, 10.0f, 10.0f, 0);
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
    world.RunFrame(0.02);
    // Outlasts the start's 5 s shield, which would otherwise swallow the first hit and hide
    // whether the attack did.
    world.RunFor(5.2);
    auto hurts = [&] { return Hurts(deer, health); };
    WorldScripts::Send(Wrapped(deer), "attack");
    world.RunFor(0.2);
    EXPECT_FALSE(hurts()) << "within the attack's 0.3 s";
    // 0.2 + 0.15 = 0.35 s after the attack, just past its window.
    world.RunFor(0.15);
    EXPECT_TRUE(hurts());
}
// The counters and the waits are fields of the component's own names: an
// item's flag and counter, the attack's flag for its 0.3 s, the hurt pause
// of 0.1 s after a hit.
TEST_F(DeerHealthScriptTest, TheCountersAndWaitsAreFieldsOfTheirNames)
{
    // Each row is a message, the bool field it raises and the float field that counts the time
    // since.
    const struct
    {
        const char* message;
        const char* flag;
        const char* counter;
    } items[] = {{"usedHoneycomb", "healthRegening", "regenCounter"},
                 {"usedHazel", "usingHazel", "hazelCounter"},
                 {"usedPinecone", "highDefense", "defenseCounter"}};
    // The slot is stored anew and the world is made anew for each item, so no flag or counter
    // carries over from the row before.
    for (const auto& c : items)
    {
        SCOPED_TRACE(c.message);
        Stored(10, 10.0f, 10.0f, 0);
        ScriptWorld world;
        GameObject& deer = world.Make("Player");
        TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
        ASSERT_NE(health, nullptr);
        world.RunFrame(0.02);
        EXPECT_FALSE(ScriptField<bool>(health, c.flag));
        WorldScripts::Send(Wrapped(deer), c.message);
        EXPECT_TRUE(ScriptField<bool>(health, c.flag));
        EXPECT_EQ(ScriptField<float>(health, c.counter), 0.0f);
        // The hunger counter has been running since the first frame, so its growth is compared,
        // not its value. The item's counter starts from 0 and can be compared as it stands.
        const float hungerCounter = ScriptField<float>(health, "hungerCounter");
        world.RunFor(0.25);
        const float counted = ScriptField<float>(health, c.counter);
        EXPECT_GT(counted, 0.0f);
        EXPECT_FLOAT_EQ(ScriptField<float>(health, "hungerCounter") - hungerCounter, counted) << "both count the frames' time";
    }

    Stored(10, 10.0f, 10.0f, 0);
    ScriptWorld world;
    GameObject& deer = world.Make("Player");
    TrellisBehaviour* health = world.AddScript(deer, "playerHealth");
    world.RunFrame(0.02);
    EXPECT_FALSE(ScriptField<bool>(health, "canGetHurt")) << "the start's shield";
    world.RunFor(5.2);
    EXPECT_TRUE(ScriptField<bool>(health, "canGetHurt"));
    WorldScripts::Send(Wrapped(deer), "dashed");
    // A dash raises the same flag as an attack, and it falls again within the 0.35 s that follow.
    EXPECT_TRUE(ScriptField<bool>(health, "isAttacking"));
    world.RunFor(0.35);
    EXPECT_FALSE(ScriptField<bool>(health, "isAttacking"));
    EXPECT_TRUE(Hurts(deer, health));
    EXPECT_FALSE(ScriptField<bool>(health, "canGetHurt")) << "the pause after a hit";
    // Read before another frame runs: the hit itself sets the regeneration's counter back to 0.
    EXPECT_EQ(ScriptField<float>(health, "healthCounter"), 0.0f);
    world.RunFor(0.15);
    EXPECT_TRUE(ScriptField<bool>(health, "canGetHurt"));
}
} // namespace DeerHealthScriptTestsFile
