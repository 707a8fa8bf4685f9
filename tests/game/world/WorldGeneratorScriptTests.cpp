// The generator's choices asked of the component itself, by name, as the
// game's scripts ask them: the prefab each comes back with out of the
// current biome's list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/game/ScriptWorld.h"

namespace WorldGeneratorScriptTestsFile
{
namespace
{
// Builds a "mainTerrain" script over an orchard list of named prefabs, then calls its methods by
// name and compares each returned object with the wrapper of the prefab expected. Quest state goes
// in and counts come out through the preference keys of slot 0. Make has to run before Call or
// Wrapped, which rely on the generator and the prefabs it records.
class WorldGeneratorScript : public KeysClearedTest
{
protected:
    WorldGeneratorScript()
        : KeysClearedTest(
              {"saveNum", "currentBiome0", "biomeCount0", "questNum0", "questStage0", "questCount0", "altarCount0", "gameFinished0"})
    {
    }

    // A generator whose orchard list holds prefabs of these names, started.
    void Make(const std::vector<const char*>& names)
    {
        auto* list =
            static_cast<WorldScripts::GameObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), names.size()));
        for (size_t i = 0; i < names.size(); ++i)
        {
            GameObject& prefab = world.Make(names[i]);
            prefabs.push_back(&prefab);
            list->At(i) = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&prefab));
        }
        GameObject& holder = world.Make("MainTerrain");
        generator = world.AddScript(holder, "mainTerrain");
        ASSERT_NE(generator, nullptr);
        // The list goes in before the first frame, so the script already has it when it starts.
        ScriptField<WorldScripts::GameObjectArray*>(generator, "orchardTerrain") = list;
        world.RunFrame(0.02);
    }

    // Each entry of `args` is the address of an argument's value, and their number also picks the
    // overload.
    Trellis::ScriptObject* Call(const char* name, std::vector<void*> args = {})
    {
        Trellis::ScriptObject* instance = generator->GetInstance();
        const Trellis::ScriptMethod* method = Trellis::GetObjectClass(instance)->FindOwnMethod(name, static_cast<int>(args.size()));
        EXPECT_NE(method, nullptr) << name;
        // A function that returns a value can't use ASSERT, so a missing method is recorded as a
        // failure and ends here before the invoke.
        if (method == nullptr)
            return nullptr;
        Trellis::ScriptObject* exception = nullptr;
        Trellis::ScriptObject* result = Trellis::Invoke(method, instance, args.data(), &exception);
        // Without this check a method that threw could pass for one that found nothing, since some
        // cases expect null.
        EXPECT_EQ(exception, nullptr) << name;
        return result;
    }

    // Takes the position in the names given to Make; results are compared by identity, not by
    // name.
    Trellis::ScriptObject* Wrapped(size_t prefab) { return ScriptingWrapperFor(prefabs[prefab]); }

    ScriptWorld world;
    std::vector<GameObject*> prefabs;
    TrellisBehaviour* generator = nullptr;
};

TEST_F(WorldGeneratorScript, StatuePuzzlesComeBackAsTheLastPrefabOfTheirRankOrNone)
{
    Make({"orchard-entrance01", "orchard-statue-divine01", "orchard-statue-divine02", "orchard-statue-hailstorm01"});
    struct Case
    {
        const char* method;
        int32_t rank;
        int prefab; // -1: none
    };
    // Divine statues stand at 1 and 2, and light rank 3 expects 2, so stopping at the first match
    // would fail.
    const Case cases[] = {
        {"checkForLightPower", 3, 2}, {"checkForDarkPower", 2, 3},  {"checkForLightPower", 0, -1},
        {"checkForDarkPower", 0, -1}, {"checkForDarkPower", 5, -1}, {"checkForLightPower", -1, -1},
    };
    for (const Case& c : cases)
    {
        // The case is const and the argument list takes plain void pointers, hence the copy.
        int32_t rank = c.rank;
        Trellis::ScriptObject* found = Call(c.method, {&rank});
        EXPECT_EQ(found, c.prefab < 0 ? nullptr : Wrapped(size_t(c.prefab))) << c.method << " " << c.rank;
    }
}

TEST_F(WorldGeneratorScript, TheQuestAndElderBlocksAreFoundAndSetTheQuestCount)
{
    Make({"orchard-entrance01", "orchard-hermit-large01", "orchard-elder01-large01", "orchard-hermit-large02"});
    PlayerPrefsSetInt("questNum0", 1);
    PlayerPrefsSetInt("questStage0", 2);
    // Hermit blocks stand at 1 and 3; the earlier one is expected here.
    EXPECT_EQ(Call("getQuestBlock"), Wrapped(1));
    EXPECT_EQ(PlayerPrefsGetInt("questCount0"), 10);
    EXPECT_EQ(PlayerPrefsGetInt("altarCount0"), 5);

    EXPECT_EQ(Call("getElderBlock"), Wrapped(2));
    EXPECT_EQ(PlayerPrefsGetInt("questCount0"), 50);

    // A quest step outside the table finds nothing.
    PlayerPrefsSetInt("questNum0", 40);
    // The stage is still 2 from above, so the pair asked for is 40, 2.
    EXPECT_EQ(Call("getQuestBlock"), nullptr);
}

TEST_F(WorldGeneratorScript, TheForcedBiomeFollowsTheQuestAndANewRunIsStored)
{
    Make({"orchard-entrance01", "orchard-exit01", "orchard-common-large01"});
    struct Case
    {
        int32_t num, stage, biome;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{3, 2, 5}, Case{7, 1, 3}, Case{12, 1, 4}, Case{40, 1, -1}})
    {
        PlayerPrefsSetInt("questNum0", c.num);
        PlayerPrefsSetInt("questStage0", c.stage);
        Trellis::ScriptObject* biome = Call("forceBiome");
        // Even "no biome" comes back as a boxed -1, never as null, so unboxing is valid for each
        // case.
        ASSERT_NE(biome, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(Trellis::Unbox(biome)), c.biome) << c.num << "," << c.stage;
    }

    Call("updateBiomeCount");
    // The run's length varies, so it is held to a range first and then compared with the stored
    // count.
    const int32_t run = ScriptField<int32_t>(generator, "biomeCount");
    EXPECT_GE(run, 18);
    EXPECT_LE(run, 23);
    EXPECT_EQ(PlayerPrefsGetInt("biomeCount0"), run);
    // The forced biomes asked for above leave the current one alone: it is still the orchard.
    EXPECT_EQ(PlayerPrefsGetString("currentBiome0"), "orchard");
}
} // namespace
} // namespace WorldGeneratorScriptTestsFile
