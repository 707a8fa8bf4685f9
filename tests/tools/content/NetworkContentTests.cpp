// What a host of a network game makes on every peer must be a network
// prefab: in the network manager's prefab table, with a network view. The
// generator of the multiplayer level makes its blocks so, and each block's
// spawner its food, enemies and loot; a prefab missing from the table is
// refused by the network layer and the host's spawner makes nothing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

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
                                prefabs.insert(entry.items[1].text);
            }
        for (const auto& [number, reference] : description.networkPrefabs)
            prefabs.insert(reference);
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

    ContentDescription description;
    std::map<std::string, const ContentObject*> gameObjects;
    std::map<std::string, const ContentObject*> components;
    std::set<std::string> prefabs;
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
} // namespace
