/*
 * Checks the rules of breakable props twice over: first as plain functions fed with tables of
 * cases or an in-memory key store, then as the "objectHealth" script running in a small world. The
 * script tests set the script's fields before its first frame, because the start already reads
 * them. They then run frames and judge the outcome by console errors, object IDs and PlayerPrefs.
 */
#include <gtest/gtest.h>

#include "game/world/mechanisms/Breakables.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ScriptWorld.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(BreakableTest, WhichHitsCount)
{
    using H = BreakableHit;
    const struct
    {
        H hit;
        bool needsDash, needsRazor, dashLearned, counts, dashNeededAfter;
    } cases[] = {
        // By default an ordinary hit counts once the dash is learned.
        {H::kGot, true, false, false, false, true},
        {H::kGot, true, false, true, true, true},
        {H::kGot, false, false, false, true, false},
        {H::kNetwork, true, false, false, false, true},
        {H::kNetwork, true, true, true, true, true},
        // The razor hoof and a bite break anything.
        {H::kRazor, true, true, false, true, true},
        {H::kTurtleBite, true, true, false, true, true},
        // A projectile clears the need of the dash for good, but not the razor hoof's.
        {H::kProjectile, true, false, false, true, false},
        {H::kProjectile, true, true, false, false, false},
        {H::kGot, false, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(c.hit) << " dash " << c.needsDash << " razor " << c.needsRazor << " learned "
                                          << c.dashLearned);
        // Built anew for each case because the call can change it. A projectile turns needsDash
        // off even when the razor hoof is still needed and the hit itself does not count, so the
        // result and the needs left behind are checked separately.
        BreakableNeeds needs{c.needsDash, c.needsRazor};
        EXPECT_EQ(BreakableHitCounts(c.hit, needs, c.dashLearned), c.counts);
        EXPECT_EQ(needs.needsDash, c.dashNeededAfter);
        EXPECT_EQ(needs.needsRazorHoof, c.needsRazor);
    }
}

TEST(BreakableTest, DropsAreSettledAtStartAndLuckAddsAtTheBreak)
{
    // The fixed seed makes the 300 draws the same on each run, so expecting every value from 0 to
    // 2 at least once cannot fail by chance.
    SeededRandom random(7);
    int seen[3] = {};
    for (int i = 0; i < 300; ++i)
    {
        const int32_t limit = SettleDropLimit(true, false, 2, 5, random);
        // These bounds are asserted, not just expected, because the value indexes seen, which has
        // three elements.
        ASSERT_GE(limit, 0);
        ASSERT_LE(limit, 2);
        ++seen[limit];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    // An exact limit is kept as it is, 3 here. With the limit not in use, the fourth argument is
    // taken instead, 5 here.
    EXPECT_EQ(SettleDropLimit(true, true, 3, 5, random), 3);
    EXPECT_EQ(SettleDropLimit(false, false, 2, 5, random), 5);

    // Luck is added only when the limit is in use and not exact: 1 + 2 gives 3, while an exact 3
    // stays 3 and an unused limit of 2 stays 2. cantUse brings the drops to 0 only together with
    // useLimit, so the last case still gives 5.
    const struct
    {
        int32_t limit, luck;
        bool useLimit, exact, cantUse;
        int32_t drops;
    } breaks[] = {
        {1, 2, true, false, false, 3}, {3, 2, true, true, false, 3}, {2, 4, false, false, false, 2},
        {2, 4, true, false, true, 0},  {3, 0, true, true, true, 0},  {5, 1, false, false, true, 5},
    };
    for (const auto& b : breaks)
        EXPECT_EQ(BreakDropCount(b.limit, b.luck, b.useLimit, b.exact, b.cantUse), b.drops)
            << b.limit << " " << b.luck << " " << b.useLimit << b.exact << b.cantUse;

    BreakableHealth crate(3);
    // 3 - 2 leaves 1, so the prop holds; the next point brings it to 0 and reports the break.
    EXPECT_FALSE(crate.Damage(2));
    EXPECT_TRUE(crate.Damage(1));
    EXPECT_EQ(crate.Health(), 0);
}

TEST(BreakableTest, TheTenthTreasureBlockOfASlotIsDue)
{
    MemoryPreferences keys;
    EXPECT_FALSE(CountTreasureBlock(keys, 1, "crate(Clone)"));
    EXPECT_EQ(keys.GetInt("treasureCount1"), 0);
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(CountTreasureBlock(keys, 1, "treasure-block(Clone)")) << i;
    EXPECT_TRUE(CountTreasureBlock(keys, 1, "treasure-block(Clone)"));
    // Unlike a flag that is earned once, this stays true past the tenth block, so the eleventh
    // reports it too and the count goes on to 11.
    EXPECT_TRUE(CountTreasureBlock(keys, 1, "treasure-block(Clone)"));
    EXPECT_EQ(keys.GetInt("treasureCount1"), 11);
    EXPECT_EQ(keys.GetInt("treasureCount2"), 0);
}

TEST(BreakableTest, TheHostPushesABodyOnlyWhileItLiesAheadOfAnotherPeersDeer)
{
    // dir is the sign of the velocity when the body lies on that side of the deer, and 0
    // otherwise. Moving at 3, a body at 1 is pushed with 1 but one at -1 lies behind and gets 0. A
    // deer standing still pushes neither way.
    struct Case
    {
        float velocityX;
        float bodyX;
        float dir;
    };
    // The deer stands at x 0.
    for (const Case& c : {Case{3.0f, 1.0f, 1.0f}, Case{3.0f, -1.0f, 0.0f}, Case{-3.0f, -1.0f, -1.0f}, Case{-3.0f, 1.0f, 0.0f},
                          Case{0.0f, 1.0f, 0.0f}, Case{0.0f, -1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.velocityX << " " << c.bodyX);
        EXPECT_EQ(RemotePushDirection(c.velocityX, c.bodyX, 0.0f), c.dir);
    }
}

// A breakable prop inside one process, through the engine's messages and
// its own frames.
namespace BreakableScriptTestsFile
{
VelkoEngine::GameObject* Wrapped(GameObject& object)
{
    // The cast is unchecked; it holds because the object passed in is a GameObject, so its wrapper
    // is the scripting GameObject.
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object));
}

class BreakableScript : public KeysClearedTest
{
protected:
    BreakableScript() : KeysClearedTest({"saveNum", "treasureCount3", "treasureHunter"}) {}
};

// A shaking treasure block breaks whole with the gameplay camera; without
// it the break stops at the shake: no treasure counted, nothing deleted.
TEST_F(BreakableScript, WithoutTheCameraAShakingBreakStopsAtTheShake)
{
    for (bool camera : {true, false})
    {
        SCOPED_TRACE(camera ? "with the camera" : "without the camera");
        VelkoEngine::PlayerPrefs::SetInt(WorldScripts::Text("saveNum"), 3);
        // Both passes share one set of preferences, so the 1 counted with the camera must go
        // before the pass that expects 0.
        VelkoEngine::PlayerPrefs::DeleteKey(WorldScripts::Text("treasureCount3"));
        ScriptWorld world;
        if (camera)
        {
            GameObject& root = world.Make("001 - Camera");
            GameObject& gameplay = world.Make("Gameplay Camera");
            static_cast<Transform*>(gameplay.GetTransform())->SetParent(static_cast<Transform*>(root.GetTransform()));
        }
        GameObject& block = world.Make("treasure-block(Clone)");
        // Taken before the hit, because the block may be deleted by it. Looking the ID up
        // afterwards tells whether it still exists without touching the old reference.
        const int32_t blockID = block.GetInstanceID();
        TrellisBehaviour* health = world.AddScript(block, "objectHealth");
        ASSERT_NE(health, nullptr);
        // With the dash needed and not learned, a plain "gotHit" would not count and the break
        // under test would never begin.
        ScriptField<bool>(health, "needsDash") = false;
        ScriptField<bool>(health, "useCameraShake") = true;
        world.RunFrame(0.02);
        ConsoleLines errors("NullReferenceException");
        WorldScripts::Send(Wrapped(block), "gotHit", WorldScripts::Boxed<int32_t>(1));
        world.RunFor(0.2);
        EXPECT_EQ(errors.Seen(), camera ? 0 : 1);
        EXPECT_EQ(Object::IDToPointer(blockID) == nullptr, camera);
        EXPECT_EQ(VelkoEngine::PlayerPrefs::GetInt(WorldScripts::Text("treasureCount3")), camera ? 1 : 0);
        // A later hit drops and counts nothing more.
        if (!camera)
        {
            // Sent only in the pass without the camera, where the block still exists; in the other
            // one the reference no longer points to a live object.
            WorldScripts::Send(Wrapped(block), "gotHit", WorldScripts::Boxed<int32_t>(1));
            world.RunFor(0.2);
            EXPECT_EQ(errors.Seen(), 1);
            EXPECT_EQ(VelkoEngine::PlayerPrefs::GetInt(WorldScripts::Text("treasureCount3")), 0);
        }
    }
}

// A drop count taken from the pool needs a pool: without one the start
// stops with a null-reference error and the count keeps its default.
TEST_F(BreakableScript, ACountFromAMissingPoolStopsTheStart)
{
    // Both cases end with a dropLimit of 2, so the error count tells them apart: the first stops
    // before it can store a count, while the second keeps its exact limit and needs no pool.
    const struct
    {
        bool useDropLimit, exactLimit;
        int32_t limitAfter, errors;
    } cases[] = {{false, false, 2, 1}, {true, true, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "useDropLimit " << c.useDropLimit);
        ScriptWorld world;
        GameObject& crate = world.Make("crate(Clone)");
        TrellisBehaviour* health = world.AddScript(crate, "objectHealth");
        ASSERT_NE(health, nullptr);
        ScriptField<bool>(health, "useDropLimit") = c.useDropLimit;
        ScriptField<bool>(health, "exactLimit") = c.exactLimit;
        // Set up before the first frame, since the error is expected from the script's start
        // during that frame.
        ConsoleLines errors("NullReferenceException");
        world.RunFrame(0.02);
        EXPECT_EQ(errors.Seen(), c.errors);
        EXPECT_EQ(ScriptField<int32_t>(health, "dropLimit"), c.limitAfter);
    }
}
} // namespace BreakableScriptTestsFile
