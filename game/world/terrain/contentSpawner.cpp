// A block's content: fills the block's markers by chance with food,
// enemies and loot containers.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"

namespace contentSpawnerFile
{
using namespace WorldScripts;

// Start walks the markers as a coroutine, rolls for each one, makes the content and hides the
// marker. The lists and chances are read anew at each marker, so a change during the walk holds
// for the markers still to come.
struct contentSpawner : VelkoEngine::TrellisBehaviour
{
    // The chances are percentages, compared with a roll between 0 and 100: 25 fills about one
    // marker in four, and 0 fills none.
    float foodChance = 25.0f;
    GameObjectArray* food = nullptr;
    float food2Chance = 25.0f;
    GameObjectArray* food2 = nullptr;
    float enemyChance = 50.0f;
    GameObjectArray* enemies = nullptr;
    float enemy2Chance = 50.0f;
    GameObjectArray* enemies2 = nullptr;
    float containerChance = 50.0f;
    GameObjectArray* lootContainers = nullptr;
    // Seconds to wait after each handled marker, so that a block's content is not all made at
    // once.
    float yieldTime = 0.025f;
    // Once set, each piece of content made from then on gets "alreadyUsed" too, so the message
    // travels down from the block.
    bool sendUsedMessages = false;

    // The candidates and chance of a marker by its name; none for others.
    GameObjectArray* CandidatesFor(Trellis::ScriptString* name, float& outChance)
    {
        const std::string marker = ToText(name);
        const struct
        {
            const char* name;
            GameObjectArray* candidates;
            float chance;
        } kinds[] = {{"Food", food, foodChance},
                     {"Food2", food2, food2Chance},
                     {"Enemy", enemies, enemyChance},
                     {"Enemy2", enemies2, enemy2Chance},
                     {"LootContainer", lootContainers, containerChance}};
        for (const auto& kind : kinds)
        {
            // The whole name must match, so "Food" does not catch "Food2", and a marker with
            // anything added to its name counts as no marker.
            if (marker == kind.name)
            {
                // `outChance` is written only on a match; the caller starts it at zero.
                outChance = kind.chance;
                return kind.candidates;
            }
        }
        return nullptr;
    }

    // The host makes content on every peer; a client makes none, it gets
    // the host's.
    static GameObject* MakeContent(Ref<GameObject> prefab, const Vector3& at)
    {
        if (VelkoEngine::Network::isClient())
            return nullptr;
        // Neither client nor server means a game without a network, where a local copy is enough.
        if (!VelkoEngine::Network::isServer())
            return InstantiateAt(prefab, at);
        if (!prefab)
            return nullptr;
        return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(prefab, at, VelkoEngine::Quaternion::identity(), 0));
    }

    ScriptEnumerator* Start()
    {
        Transform* self = transform();
        // Only the spawner's own children are markers; the walk visits the
        // children as they stand, so a marker's own content is not walked.
        const int32_t count = self->childCount();
        // The count from before the walk keeps children added later out of it; the second test
        // ends the loop early if children vanish during a wait.
        for (int32_t i = 0; i < count && i < self->childCount(); ++i)
        {
            Transform* marker = self->GetChild(i);
            float chance = 0.0f;
            GameObjectArray* candidates = CandidatesFor(marker->name(), chance);
            // A child that is no marker, or whose list is missing or empty, stays visible and
            // costs no wait.
            if (candidates == nullptr || candidates->Length() == 0)
                continue;
            if (VelkoEngine::Random::Range(0.0f, 100.0f) < chance)
            {
                // The index must stay below the length, which relies on the integer Range leaving
                // out its upper bound: three candidates give 0, 1 or 2.
                const int32_t pick = VelkoEngine::Random::Range(0, static_cast<int32_t>(candidates->Length()));
                GameObject* made = MakeContent(candidates->Data()[pick], marker->position());
                // MakeContent gives null on a client, so there is nothing to tell there.
                if (made != nullptr && sendUsedMessages)
                    Broadcast(made, "alreadyUsed");
            }
            // The marker is hidden whether or not the roll succeeded, and on a client as well. Its
            // position has been read by then.
            marker->gameObject()->SetActive(false);
            co_yield VelkoEngine::WaitForSeconds::New(yieldTime);
        }
    }

    void alreadyUsed() { sendUsedMessages = true; }
};

const GameScript<contentSpawner> s_ContentSpawner("contentSpawner",
                                                  [](auto& c)
                                                  {
                                                      c.Field("foodChance", &contentSpawner::foodChance);
                                                      c.Field("food", &contentSpawner::food);
                                                      c.Field("food2Chance", &contentSpawner::food2Chance);
                                                      c.Field("food2", &contentSpawner::food2);
                                                      c.Field("enemyChance", &contentSpawner::enemyChance);
                                                      c.Field("enemies", &contentSpawner::enemies);
                                                      c.Field("enemy2Chance", &contentSpawner::enemy2Chance);
                                                      c.Field("enemies2", &contentSpawner::enemies2);
                                                      c.Field("containerChance", &contentSpawner::containerChance);
                                                      c.Field("lootContainers", &contentSpawner::lootContainers);
                                                      c.Field("yieldTime", &contentSpawner::yieldTime);
                                                      c.Field("sendUsedMessages", &contentSpawner::sendUsedMessages);
                                                      // loadBlock reaches this method through a broadcast
                                                      // by name, so the string must stay the same as the
                                                      // message.
                                                      c.template Method<&contentSpawner::alreadyUsed>("alreadyUsed");
                                                  });
} // namespace contentSpawnerFile
