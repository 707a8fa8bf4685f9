// What a host of a network game makes on every peer must be a network
// prefab: in the network manager's prefab table, with a network view. The
// generator of the multiplayer level makes its blocks so, and each block's
// spawner its food, enemies and loot; a prefab missing from the table is
// refused by the network layer and the host's spawner makes nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/ContentBuilder.h"

namespace
{
const ContentField* FieldNamed(const ContentObject& object, const std::string& path)
{
    for (const ContentField& field : object.fields)
        if (field.path == path)
            return &field;
    return nullptr;
}

const ContentObject* ComponentOf(const ContentObject& gameObject, const std::string& className)
{
    for (const ContentObject& component : gameObject.components)
        if (component.className == className)
            return &component;
    return nullptr;
}

struct NetworkContent : ::testing::Test
{
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(ReadContentDescriptions(VELKO_CONTENT_FOLDER, description, error)) << error;
        for (const ContentFile& file : description.files)
            for (const ContentObject& object : file.objects)
            {
                if (object.isGameObject && !object.name.empty())
                    gameObjects[object.name] = &object;
                for (const ContentObject& component : object.components)
                    if (!component.name.empty())
                        components[component.name] = &component;
                if (object.className == "NetworkManager")
                    if (const ContentField* table = FieldNamed(object, "m_AssetToPrefab"))
                        for (const ContentValue& entry : table->value.items)
                            if (entry.items.size() == 2)
                            {
                                prefabs.insert(entry.items[1].text);
                                if (!entry.items[0].items.empty())
                                    numbers[entry.items[1].text].push_back(std::stoll(entry.items[0].items[0].text));
                            }
            }
        for (const auto& [number, reference] : description.networkPrefabs)
        {
            prefabs.insert(reference);
            numbers[reference].push_back(number);
        }
    }

    // The block lists of the multiplayer level's generator.
    std::set<std::string> MultiplayerBlocks() const
    {
        std::set<std::string> blocks;
        for (const ContentFile& file : description.files)
            for (const ContentObject& object : file.objects)
            {
                if (object.gameObjectName != "MainTerrain" || object.source.find("multiplayerLevel") == std::string::npos)
                    continue;
                for (const ContentObject& component : object.components)
                    for (const char* list : {"orchardTerrain", "cliffTerrain", "swampTerrain", "caveTerrain", "snowTerrain", "desertTerrain",
                                             "jungleTerrain"})
                        if (const ContentField* field = FieldNamed(component, list))
                            for (const ContentValue& item : field->value.items)
                                blocks.insert(item.text);
            }
        return blocks;
    }

    // A network prefab as the network layer takes it: listed, with a view;
    // one that moves has its view observe the synchroniser, so another
    // peer's copy follows it.
    void ExpectNetworkPrefab(const std::string& reference) const
    {
        SCOPED_TRACE(reference);
        EXPECT_EQ(prefabs.count(reference), 1u) << "not in the network manager's prefab table";
        auto found = gameObjects.find(reference);
        ASSERT_NE(found, gameObjects.end());
        const ContentObject* view = ComponentOf(*found->second, "NetworkView");
        ASSERT_NE(view, nullptr) << "no network view";
        if (ComponentOf(*found->second, "CharacterController") == nullptr)
            return;
        const ContentField* observed = FieldNamed(*view, "m_Observed");
        ASSERT_NE(observed, nullptr) << "a moving prefab's view observes nothing";
        auto sync = components.find(observed->value.text);
        ASSERT_NE(sync, components.end());
        const ContentField* script = FieldNamed(*sync->second, "m_Script");
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->value.text, "objectNetUpdateScript");
    }

    // The prefabs a script's field names, wherever content sets it.
    std::set<std::string> NamedBy(const std::string& scriptName, const std::string& fieldName) const
    {
        std::set<std::string> named;
        for (const ContentFile& file : description.files)
            for (const ContentObject& object : file.objects)
                for (const ContentObject& component : object.components)
                {
                    const ContentField* script = FieldNamed(component, "m_Script");
                    const ContentField* field = FieldNamed(component, fieldName);
                    if (script == nullptr || script->value.text != scriptName || field == nullptr)
                        continue;
                    if (field->value.kind == ContentValue::kReference)
                        named.insert(field->value.text);
                    for (const ContentValue& item : field->value.items)
                        if (item.kind == ContentValue::kReference)
                            named.insert(item.text);
                }
        return named;
    }

    ContentDescription description;
    std::map<std::string, const ContentObject*> gameObjects;
    std::map<std::string, const ContentObject*> components;
    std::set<std::string> prefabs;
    // Every number the table gives a prefab under.
    std::map<std::string, std::vector<long long>> numbers;
};

TEST_F(NetworkContent, EveryMultiplayerBlockAndWhatItsSpawnerMakesIsANetworkPrefab)
{
    const std::set<std::string> blocks = MultiplayerBlocks();
    // The arenas of the bosses, the quests and the train come up in a
    // network game as in single play.
    for (const char* arena : {"cliff_uncommon_eagle01", "swamp_uncommon_toad01", "cave_uncommon_cobra01", "snow_uncommon_wolverine01",
                              "jungle_uncommon_turtle01", "swamp_priest01", "cave_witch1", "desert_uncommon_large06train"})
        EXPECT_EQ(blocks.count(arena), 1u) << arena;
    int candidates = 0;
    for (const std::string& block : blocks)
    {
        SCOPED_TRACE(block);
        EXPECT_EQ(prefabs.count(block), 1u) << "not in the network manager's prefab table";
        auto found = gameObjects.find(block);
        ASSERT_NE(found, gameObjects.end());
        EXPECT_NE(ComponentOf(*found->second, "NetworkView"), nullptr);
        for (const ContentObject& component : found->second->components)
            for (const char* list : {"food", "food2", "enemies", "enemies2", "lootContainers"})
                if (const ContentField* field = FieldNamed(component, list))
                    for (const ContentValue& item : field->value.items)
                    {
                        ExpectNetworkPrefab(item.text);
                        ++candidates;
                    }
    }
    EXPECT_GT(candidates, 50);
}

// What an enemy a host made shoots or leaves is made on every peer too:
// each prefab its scripts' fields name for it is a network prefab.
TEST_F(NetworkContent, WhatTheSharedEnemiesShootAndLeaveIsANetworkPrefab)
{
    const struct
    {
        const char* script;
        const char* field;
    } kShared[] = {
        {"hunterBehaviorScript", "bullet"},       {"spiderBehaviorScript", "spiderSpit"},  {"projectileEnemyBehaviorScript", "projectile"},
        {"baboonBehaviorScript", "projectile"},   {"ghostFireballScript", "impactParticle"}, {"enemyHealthScript", "deathAnimation"},
        {"enemyHealthScript", "bloodAnimation"},  {"babyToadScript", "deathAnimation"},  {"cobraBehaviorScript", "blood"},
        {"cobraBehaviorScript", "deathAnimation"}, {"cobraBehaviorScript", "reward"},    {"toadBehaviorScript", "blood"},
        {"toadBehaviorScript", "deathAnimation"}, {"toadBehaviorScript", "reward"},      {"toadBehaviorScript", "babyToad"},
        {"wolverineBehaviorScript", "reward"},
    };
    std::set<std::string> named;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            for (const ContentObject& component : object.components)
            {
                const ContentField* script = FieldNamed(component, "m_Script");
                if (script == nullptr)
                    continue;
                for (const auto& shared : kShared)
                    if (script->value.text == shared.script)
                        if (const ContentField* field = FieldNamed(component, shared.field))
                        {
                            if (field->value.items.empty())
                                named.insert(field->value.text);
                            for (const ContentValue& item : field->value.items)
                                named.insert(item.text);
                        }
            }
    for (const char* shot : {"HunterBullet", "SpiderSpit", "GhostFireball", "Coconut"})
        EXPECT_EQ(named.count(shot), 1u) << shot;
    for (const std::string& prefab : named)
        ExpectNetworkPrefab(prefab);
}

// The bosses a host shares: their bar is made through the network layer.
TEST_F(NetworkContent, TheSharedBossesAndTheirBarAreNetworked)
{
    ExpectNetworkPrefab("BossHealthBar");
    for (const char* boss : {"cobraBoss", "wolverine", "toadBoss"})
    {
        SCOPED_TRACE(boss);
        auto found = gameObjects.find(boss);
        ASSERT_NE(found, gameObjects.end());
        EXPECT_NE(ComponentOf(*found->second, "NetworkView"), nullptr);
    }
}
// Each prefab a script makes through the network in a network game: named
// by that script's field in content, listed once under its number, with a
// view that follows what moves it on the other peers (its body, the
// synchroniser) or follows nothing where every peer runs it alike.
TEST_F(NetworkContent, WhatTheScriptsMakeOnEveryPeerIsListedUnderItsNumberWithItsView)
{
    enum Follows
    {
        kNothing,
        kBody,
        kSynchroniser,
    };
    const struct
    {
        const char* script;
        const char* field;
        const char* prefab;
        long long number;
        Follows follows;
    } kMade[] = {
        {"multiplayerGameManagerScript", "playerToSpawn", "mpDeerPrefab", 1, kSynchroniser},
        {"multiplayerGameManagerScript", "spawnOnStart", "mpWolfPrefab", 2, kSynchroniser},
        {"playerHealthScript", "deathParticle", "skullSparkle", 280, kNothing},
        {"playerAnimatorScript", "growParticle", "LightRay", 281, kNothing},
        {"arrowShotScript", "arrow", "trapArrow", 254, kBody},
        {"hunterBehaviorScript", "bullet", "HunterBullet", 250, kBody},
        {"spiderBehaviorScript", "spiderSpit", "SpiderSpit", 251, kBody},
        {"projectileEnemyBehaviorScript", "projectile", "GhostFireball", 252, kSynchroniser},
        {"baboonBehaviorScript", "projectile", "Coconut", 253, kSynchroniser},
        {"toadBehaviorScript", "healthBar", "BossHealthBar", 240, kNothing},
        {"toadBehaviorScript", "babyToad", "BabyToad", 205, kSynchroniser},
        // What the shared bosses leave.
        {"toadBehaviorScript", "reward", "lifeEssencePickup", 228, kSynchroniser},
        {"toadBehaviorScript", "reward", "itemTurtleEggPickup", 225, kSynchroniser},
        {"cobraBehaviorScript", "reward", "lifeEssencePickup", 228, kSynchroniser},
        {"cobraBehaviorScript", "reward", "itemCobraVenomPickup", 215, kSynchroniser},
        {"wolverineBehaviorScript", "reward", "lifeEssencePickup", 228, kSynchroniser},
        {"wolverineBehaviorScript", "reward", "itemPineconePickup", 223, kSynchroniser},
        // The powers: the balls are thrown by a call to every peer, which
        // then flies its own copy; the fields, storm and strike stand still.
        {"playerPowersScript", "powers", "fireball", 260, kNothing},
        {"playerPowersScript", "powers", "iceball", 261, kNothing},
        {"playerPowersScript", "powers", "hailstorm", 262, kNothing},
        {"playerPowersScript", "powers", "lightning", 263, kNothing},
        {"playerPowersScript", "powers", "vineplatform", 264, kNothing},
        {"playerPowersScript", "powers", "divineHealField", 265, kNothing},
        {"playerPowersScript", "powers", "tameField", 266, kNothing},
        // What the deer places from its item bar.
        {"playerPowersScript", "items", "friendlyBees", 212, kSynchroniser},
        {"playerPowersScript", "items", "skunkCabbage", 229, kNothing},
        {"playerPowersScript", "items", "toadstoolItem", 270, kNothing},
        {"playerPowersScript", "items", "falconEgg", 271, kNothing},
        {"playerPowersScript", "items", "turtleEgg", 272, kNothing},
        {"playerPowersScript", "items", "lavender", 273, kNothing},
        // A broken prop's drops and the item dropper's items fly as pickups.
        {"objectHealthScript", "itemDrop", "itemCloverPickup", 214, kSynchroniser},
        {"objectHealthScript", "itemDrop", "itemPineconePickup", 223, kSynchroniser},
        {"objectHealthScript", "itemDrop", "itemFeatherPickup", 218, kSynchroniser},
        {"objectHealthScript", "itemDrop", "itemHoneycombPickup", 219, kSynchroniser},
        {"itemDropperScript", "items", "itemBeesPickup", 231, kSynchroniser},
        {"itemDropperScript", "items", "itemCloverPickup", 214, kSynchroniser},
        {"itemDropperScript", "items", "itemCoffeeBeanPickup", 216, kSynchroniser},
        {"itemDropperScript", "items", "itemFeatherPickup", 218, kSynchroniser},
        {"itemDropperScript", "items", "itemHoneycombPickup", 219, kSynchroniser},
        {"itemDropperScript", "items", "itemLotusPickup", 221, kSynchroniser},
        {"itemDropperScript", "items", "itemPineconePickup", 223, kSynchroniser},
        {"itemDropperScript", "items", "itemBeehivePickup", 213, kSynchroniser},
        {"itemDropperScript", "items", "itemSkunkCabbagePickup", 232, kSynchroniser},
        {"itemDropperScript", "items", "itemToadstoolPickup", 224, kSynchroniser},
        {"itemDropperScript", "items", "itemWitchHazelPickup", 227, kSynchroniser},
        {"itemDropperScript", "items", "itemFalconEggPickup", 217, kSynchroniser},
        {"itemDropperScript", "items", "itemTurtleEggPickup", 225, kSynchroniser},
        {"itemDropperScript", "items", "itemWingsPickup", 226, kSynchroniser},
        {"itemDropperScript", "items", "itemLavenderPickup", 233, kSynchroniser},
        {"itemDropperScript", "items", "itemLifeEssencePickup", 234, kSynchroniser},
        {"itemDropperScript", "items", "itemMoonFlowerPickup", 222, kSynchroniser},
        {"itemDropperScript", "items", "itemCobraVenomPickup", 215, kSynchroniser},
        {"itemDropperScript", "items", "itemLargeTurnipPickup", 220, kSynchroniser},
    };
    // Parts of the deer the powers switch on or call through their views,
    // and the skull the deer makes for itself: never made through the network.
    const std::set<std::string> kPartsOfTheDeer = {"deerFireShield", "deerAntlerLight", "deerTeleportRay", "deerskull"};

    std::map<std::pair<std::string, std::string>, std::set<std::string>> rows;
    for (const auto& made : kMade)
    {
        SCOPED_TRACE(std::string(made.script) + "." + made.field + " " + made.prefab);
        rows[{made.script, made.field}].insert(made.prefab);
        EXPECT_EQ(NamedBy(made.script, made.field).count(made.prefab), 1u) << "no content sets the field to it";
        auto number = numbers.find(made.prefab);
        ASSERT_NE(number, numbers.end()) << "not in the network manager's prefab table";
        EXPECT_EQ(number->second, std::vector<long long>{made.number});
        auto found = gameObjects.find(made.prefab);
        ASSERT_NE(found, gameObjects.end());
        const ContentObject* view = ComponentOf(*found->second, "NetworkView");
        ASSERT_NE(view, nullptr) << "no network view";
        const ContentField* observed = FieldNamed(*view, "m_Observed");
        if (made.follows == kNothing)
        {
            EXPECT_EQ(observed, nullptr);
            const ContentField* synchronization = FieldNamed(*view, "m_StateSynchronization");
            ASSERT_NE(synchronization, nullptr);
            EXPECT_EQ(synchronization->value.text, "0");
            continue;
        }
        ASSERT_NE(observed, nullptr) << "its view follows nothing";
        auto followed = components.find(observed->value.text);
        ASSERT_NE(followed, components.end());
        if (made.follows == kBody)
            EXPECT_EQ(followed->second->className, "Rigidbody");
        else
        {
            const ContentField* script = FieldNamed(*followed->second, "m_Script");
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(script->value.text, "objectNetUpdateScript");
        }
    }
    // Nothing else those fields name is left out of the table above.
    for (const auto& [field, listed] : rows)
        for (const std::string& prefab : NamedBy(field.first, field.second))
            EXPECT_TRUE(kPartsOfTheDeer.count(prefab) == 1 || listed.count(prefab) == 1)
                << field.first << "." << field.second << " names " << prefab;
}
} // namespace
