// The world generator on "Generators/MainTerrain": makes the blocks the
// generator's choices name, chains them marker to marker under "Terrain",
// records them in the world text and brings stored blocks back.
#include <cerrno>
#include <memory>

#include "game/GameScripts.h"
#include "game/world/saves/SaveNotice.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/terrain/WorldText.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Network/Network.h"

namespace
{
using namespace WorldScripts;

// Compares instance names, "(Clone)" included, as NameOf gives them for a block that has been
// made; a renamed prefab must be renamed here too.
bool IsTrainBlock(const std::string& name)
{
    return name == "desert-uncommon-large06train(Clone)" || name == "desert-uncommon-large07train(Clone)";
}

// Stands between the engine's objects and WorldGenerator, which deals in names, indexes and
// points. The generator decides which block comes and where the chain ends; this class turns that
// into objects, reads their markers and reports the results back. Records leave as messages to its
// own game object, "CreateXML" for a block and "replaceLastPos" for the chain's end.
struct mainTerrain : VelkoEngine::TrellisBehaviour
{
    // When set, it is made once in place of the next chosen block and then cleared.
    Ref<GameObject> testBlock = nullptr;
    bool useOrchard = true;
    bool useCliff = false;
    bool useSwamp = false;
    bool useCave = false;
    bool useSnow = false;
    bool useDesert = false;
    bool useJungle = false;
    // A copy of the generator's counter. Methods that let the generator change it must copy it
    // back, or the two drift apart.
    int32_t biomeCount = 8;
    GameObjectArray* orchardTerrain = nullptr;
    GameObjectArray* cliffTerrain = nullptr;
    GameObjectArray* swampTerrain = nullptr;
    GameObjectArray* caveTerrain = nullptr;
    GameObjectArray* snowTerrain = nullptr;
    GameObjectArray* desertTerrain = nullptr;
    GameObjectArray* jungleTerrain = nullptr;
    // The parent of the blocks and the address for messages to all of them. Without it blocks are
    // still made, but stay without a parent and are not asked for their numbers.
    Ref<GameObject> terrain = nullptr;
    // Decides in MakeBlock between a local copy and one made through the network.
    bool isMultiplayer = false;

    // The choices and counters; made on first need, as messages may come
    // before Start.
    std::unique_ptr<WorldGenerator> m_Generator;

    // The order is that of the generator's biome indexes and of the `use` flags in Start; all
    // three must change together. The index is not checked, so it must lie between 0 and
    // kBiomeCount - 1.
    GameObjectArray* List(int biome)
    {
        GameObjectArray* const lists[kBiomeCount] = {orchardTerrain, cliffTerrain,  swampTerrain, caveTerrain,
                                                     snowTerrain,    desertTerrain, jungleTerrain};
        return lists[biome];
    }

    GameObject* Prefab(int biome, int index)
    {
        GameObjectArray* list = List(biome);
        // An index outside the list gives null, so a generator's answer of "none" needs no test of
        // its own in the callers.
        return list != nullptr && index >= 0 && size_t(index) < list->Length() ? list->Data()[index] : nullptr;
    }

    WorldGenerator& Generator()
    {
        if (m_Generator == nullptr)
        {
            // The names keep the order of the lists, so an index the generator finds by name fits
            // Prefab as it stands. They are gathered once: the lists must be filled before the
            // first call, and later changes to them are not seen.
            std::array<std::vector<std::string>, kBiomeCount> names;
            for (int biome = 0; biome < kBiomeCount; ++biome)
            {
                if (GameObjectArray* list = List(biome))
                {
                    for (size_t i = 0; i < list->Length(); ++i)
                        names[biome].push_back(NameOf(list->Data()[i]));
                }
            }
            m_Generator = std::make_unique<WorldGenerator>(std::move(names), GetScriptPreferences(), GetScriptRandom(),
                                             [](const std::string& line) { Print(line); });
        }
        return *m_Generator;
    }

    void Start()
    {
        // The host's world follows the multiplayer rules (elder blocks for
        // quests, no altars, no dash blocks among several).
        if (VelkoEngine::Network::isServer())
            isMultiplayer = true;
        // A client's world comes from the host; its generator only answers.
        if (VelkoEngine::Network::isClient())
            set_enabled(false);
        WorldGenerator& generator = Generator();
        // The settings are handed over before the generator's own Start runs. The generator may
        // already exist if a message came first, and gets them here all the same.
        generator.use = {useOrchard, useCliff, useSwamp, useCave, useSnow, useDesert, useJungle};
        generator.biomeCount = biomeCount;
        generator.isMultiplayer = isMultiplayer;
        generator.Start();
        biomeCount = generator.biomeCount;
    }

    void Update()
    {
        WorldGenerator& generator = Generator();
        generator.biomeCount = biomeCount;
        generator.Update();
        biomeCount = generator.biomeCount;
    }

    void updateBiomeCount()
    {
        WorldGenerator& generator = Generator();
        generator.UpdateBiomeCount();
        biomeCount = generator.biomeCount;
    }

    // The prefab at `index` of the current biome's list; null for none.
    GameObject* CurrentPrefab(int index)
    {
        // Below zero means that no biome is current. The callers' index is worked out before this
        // line runs, so it is matched with the biome that holds after the choice.
        const int biome = Generator().CurrentBiomeIndex();
        return biome >= 0 ? Prefab(biome, index) : nullptr;
    }

    // This and the next three methods let the generator choose an index and turn it into a prefab
    // of the current biome; an index that fits no entry becomes null.
    GameObject* checkForDarkPower(int32_t rank) { return CurrentPrefab(Generator().CheckForDarkPower(rank)); }
    GameObject* checkForLightPower(int32_t rank) { return CurrentPrefab(Generator().CheckForLightPower(rank)); }
    GameObject* getQuestBlock() { return CurrentPrefab(Generator().GetQuestBlock()); }
    GameObject* getElderBlock() { return CurrentPrefab(Generator().GetElderBlock()); }
    int32_t forceBiome() { return Generator().ForceBiome(); }

    // Where the marker `name` of `block` sits from the block's root; a
    // block without it is a content fault, reported, and counts as zero.
    Transform* Marker(GameObject* block, const char* name)
    {
        Ref<Transform> marker = block->transform()->Find(Text(name));
        if (!marker)
            PrintError("The block " + NameOf(block) + " has no \"" + name + "\" marker.");
        return marker ? marker.get() : nullptr;
    }

    // A new copy of the block `prefab` at `at`. The host makes it through
    // the network layer, so that every peer has it; made where its start
    // meets `at`, as placing would put it, since the peers' copies keep the
    // place they are made at.
    GameObject* MakeBlock(Ref<GameObject> prefab, const Vector3& at, bool placing)
    {
        // Outside a network game the block is made at `at` itself, and Place moves it to its final
        // position afterwards.
        if (!isMultiplayer || !prefab)
            return InstantiateAt(prefab, at);
        Vector3 root = at;
        // `placing` is false for a stored block, whose position is already that of its root. For a
        // new one the start offset is taken off: with `at` at x 111.5 and a start at -18.5, the
        // root goes to 130.
        if (Transform* start = placing ? Marker(prefab, "Start Point") : nullptr)
        {
            const Vector3 local = start->localPosition();
            root = Vector3(at.x - local.x, at.y - local.y, 0.0f);
        }
        return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(prefab, root, VelkoEngine::Quaternion::identity(), 0));
    }

    void spawnNewBlock(int32_t withId)
    {
        WorldGenerator& generator = Generator();
        // Read once before anything is made, so all blocks of this call start from the same point
        // although Place moves the chain's end.
        const WorldPoint end = generator.LastEndPosition();
        const Vector3 at(end.x, end.y, end.z);
        if (testBlock)
        {
            GameObject* block = MakeBlock(testBlock, at, true);
            testBlock = nullptr;
            // Not counted: the test block moves the chain's end and is recorded, but its number is
            // not marked as used and no new end position is sent out.
            Place(block, withId, false);
            return;
        }
        generator.biomeCount = biomeCount;
        // Can name several blocks for one place. With {4, 7}, block 4 is only put under the
        // terrain with the number, while block 7, the last, goes through Place; so the chain's end
        // moves once and one line is recorded.
        const std::vector<int> made = generator.ChooseNextBlock();
        biomeCount = generator.biomeCount;
        for (size_t i = 0; i < made.size(); ++i)
        {
            GameObject* block = MakeBlock(Prefab(generator.CurrentBiomeIndex(), made[i]), at, true);
            if (block == nullptr)
                continue;
            if (i + 1 == made.size())
            {
                Place(block, withId, true);
                continue;
            }
            // Further exit blocks belong to the same place: they join the
            // terrain with its number, so they go when it goes.
            if (terrain)
                block->transform()->set_parent(terrain->transform());
            Broadcast(block, "receiveId", Boxed<int32_t>(withId));
        }
    }

    // Puts a made block at the chain's end and moves that end to the block's own. The steps build
    // on each other: the start offset gives the root, the root gives the end marker's place, and
    // only then are the end and the block recorded.
    void Place(GameObject* block, int32_t withId, bool counted)
    {
        if (block == nullptr)
            return;
        WorldGenerator& generator = Generator();
        if (counted)
            generator.MarkUsed(withId);
        Transform* transform = block->transform();
        if (terrain)
            transform->set_parent(terrain->transform());
        // Tells the block its number, which its blockId script needs to answer for itself.
        Broadcast(block, "receiveId", Boxed<int32_t>(withId));

        WorldPoint startLocal;
        if (Transform* start = Marker(block, "Start Point"))
        {
            // The local position is the distance from the root, so it holds wherever the block was
            // made.
            const Vector3 local = start->localPosition();
            startLocal = WorldPoint{local.x, local.y, local.z};
        }
        const WorldPoint root = generator.PlaceBlock(startLocal);
        // The depth is set to 0 for each placed block, whatever the generator's point says.
        transform->set_position(Vector3(root.x, root.y, 0.0f));

        // Read after the move, since the end marker's position is a world position and would
        // otherwise belong to the old place. A block without the marker ends at its own root.
        Vector3 endPoint = transform->position();
        if (Transform* endMarker = Marker(block, "End Point"))
            endPoint = endMarker->position();
        generator.SetLastEndPosition(WorldPoint{endPoint.x, endPoint.y, endPoint.z});
        if (counted)
            Broadcast(gameObject(), "replaceLastPos", Boxed<Vector3>(endPoint));

        const Vector3 position = transform->position();
        // The instance name with its "(Clone)" is stored, as ParseBlockEntry refuses a name
        // without it. The position is the final one, so loadBlock can use it without placing the
        // block again.
        const WorldBlockEntry entry{withId, NameOf(block), position.x, position.y, position.z};
        Broadcast(gameObject(), "CreateXML", Text(FormatBlockEntry(entry)));
    }

    // Brings back one block from its stored line. The block stands where the line says, so neither
    // the chain's end nor the world text is touched.
    ScriptEnumerator* loadBlock(Trellis::ScriptString* blockInfo)
    {
        // Only plain values live across the wait.
        int biome = -1, index = -1;
        int32_t number = 0;
        Vector3 at;
        {
            // The inner scope ends the life of the entry and the strings before the coroutine
            // waits.
            WorldBlockEntry entry;
            std::string reason;
            const std::string line = ToText(blockInfo);
            if (!ParseBlockEntry(line, entry, reason))
            {
                PrintError("A stored block is malformed (" + reason + "); it is skipped: " + line);
                co_return;
            }
            // The lists hold prefab names without "(Clone)", so the suffix is taken off before the
            // search.
            if (!Generator().FindPrefab(entry.PrefabName(), biome, index))
            {
                Print("NO BLOCK WAS FOUND WHEN LOOKING TO LOAD A NEW BLOCK");
                co_return;
            }
            number = entry.number;
            at = Vector3(entry.x, entry.y, entry.z);
        }
        // A block that already stands is not made a second time.
        if (Generator().IsUsed(number))
            co_return;
        // Marked before the wait below, so a second request for the same number in the meantime
        // ends at the test above.
        Generator().MarkUsed(number);
        GameObject* block = MakeBlock(Prefab(biome, index), at, false);
        if (block == nullptr)
            co_return;
        if (terrain)
            block->transform()->set_parent(terrain->transform());
        Broadcast(block, "receiveId", Boxed<int32_t>(number));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        // Tells the block's scripts that it has been visited before; contentSpawner passes this on
        // to the content it makes from then on.
        Broadcast(block, "alreadyUsed");
        const int32_t playerBlock = VelkoEngine::PlayerPrefs::GetInt(Text(SlotKey("playerBlock", CurrentSlot())));
        // Only a train block that is the player's own moves the player, and only now that the
        // block exists and can answer for its number.
        if (number == playerBlock && IsTrainBlock(NameOf(block)))
            repositionPlayer();
    }

    // Where the stored block `blockInfo` has its marker `name`: the prefab's
    // marker where the block stands. False for a line that names no prefab.
    bool StoredMarker(Trellis::ScriptString* blockInfo, const char* name, WorldPoint& outPoint)
    {
        WorldBlockEntry entry;
        std::string reason;
        int biome = -1, index = -1;
        const std::string line = ToText(blockInfo);
        // An empty line is a normal case and stops before the parser. On false `outPoint` is
        // untouched, so callers must set their own fallback.
        if (line.empty() || !ParseBlockEntry(line, entry, reason) || !Generator().FindPrefab(entry.PrefabName(), biome, index))
            return false;
        // The block's root stands in when the prefab lacks the marker; the result is still true.
        outPoint = WorldPoint{entry.x, entry.y, entry.z};
        GameObject* prefab = Prefab(biome, index);
        if (Transform* marker = prefab != nullptr ? Marker(prefab, name) : nullptr)
        {
            // Taking the prefab's own position off leaves the pure offset, wherever the prefab
            // stands. With an offset of 37.5, a block stored at x 74 has its marker at 111.5.
            const Vector3 offset = marker->position() - prefab->transform()->position();
            outPoint = WorldPoint{entry.x + offset.x, entry.y + offset.y, entry.z + offset.z};
        }
        return true;
    }

    // A rebuild goes on from the end of the stored block `blockInfo` (from
    // the world's origin when empty).
    void continueChainAfter(Trellis::ScriptString* blockInfo)
    {
        WorldPoint end;
        if (!StoredMarker(blockInfo, "End Point", end))
            end = WorldPoint{};
        Generator().SetLastEndPosition(end);
    }

    // After a rebuilt run, how far the stored block `blockInfo` that follows
    // it must move for its start to meet the chain's end: told back as
    // "receiveGapShift".
    void meetNextBlock(Trellis::ScriptString* blockInfo)
    {
        WorldPoint start;
        if (!StoredMarker(blockInfo, "Start Point", start))
            return;
        const WorldPoint end = Generator().LastEndPosition();
        // Chain end less block start: an end at x 150 and a start at 148 give a shift of 2 to the
        // right. Depth is left out, as in ShiftBlocksAbove.
        Broadcast(gameObject(), "receiveGapShift", Boxed<Vector3>(Vector3(end.x - start.x, end.y - start.y, 0.0f)));
    }

    void restoreLastEnd(Vector3 position)
    {
        // Sets the generator's end and sends the same message as Place, so the running chain and
        // the recorded end agree.
        Generator().SetLastEndPosition(WorldPoint{position.x, position.y, position.z});
        Broadcast(gameObject(), "replaceLastPos", Boxed<Vector3>(position));
    }

    void placePlayerOn(int32_t number)
    {
        // The answer comes back indirectly: the block with this number broadcasts "matchedId" with
        // its position, and matchedId below moves the player.
        if (terrain)
            Broadcast(terrain, "returnMatchId", Boxed<int32_t>(number));
    }

    // Blocks send this just before they are destroyed.
    void removeBlockId(int32_t theId) { Generator().RemoveBlockId(theId); }

    void receiveLastEndPosition(Vector3 tempPos) { Generator().ReceiveLastEndPosition(WorldPoint{tempPos.x, tempPos.y, tempPos.z}); }

    void repositionPlayer()
    {
        // The same question as in placePlayerOn, for the block the slot has stored as the
        // player's.
        if (terrain)
            Broadcast(terrain, "returnMatchId",
                      Boxed<int32_t>(VelkoEngine::PlayerPrefs::GetInt(Text(SlotKey("playerBlock", CurrentSlot())))));
    }

    void matchedId(Vector3 pos)
    {
        Ref<GameObject> player = GameObject::FindGameObjectWithTag(Text("Player"));
        // Puts the player 2 to the right of the block's root and 6 above it, not on the root
        // itself.
        if (player)
            player->transform()->set_position(Vector3(pos.x + 2.0f, pos.y + 6.0f, pos.z));
    }

    void deleteGame()
    {
        const int32_t slot = CurrentSlot();
        std::string error;
        const std::string folder = ToText(VelkoEngine::Application::persistentDataPath());
        const bool written = WriteWorldFile(WorldFilePath(folder, slot), NewWorldText(NewWorldKind::kSlotReset), error);
        // errno has to be read before later calls, such as the one that prints the error, can
        // overwrite it; 0 reports success.
        GetSaveNotice().Saved(SaveNotice::kWorld, written ? 0 : errno);
        if (!written)
            PrintError("The world of slot " + std::to_string(slot) + " could not be reset: " + error);
        // The slot's keys are reset whether or not the file could be written.
        ResetSlotKeys(GetScriptPreferences(), slot);
    }
};

const GameScript<mainTerrain> s_MainTerrain("mainTerrain",
                                            [](auto& c)
                                            {
                                                c.Field("testBlock", &mainTerrain::testBlock);
                                                c.Field("useOrchard", &mainTerrain::useOrchard);
                                                c.Field("useCliff", &mainTerrain::useCliff);
                                                c.Field("useSwamp", &mainTerrain::useSwamp);
                                                c.Field("useCave", &mainTerrain::useCave);
                                                c.Field("useSnow", &mainTerrain::useSnow);
                                                c.Field("useDesert", &mainTerrain::useDesert);
                                                c.Field("useJungle", &mainTerrain::useJungle);
                                                c.Field("biomeCount", &mainTerrain::biomeCount);
                                                c.Field("orchardTerrain", &mainTerrain::orchardTerrain);
                                                c.Field("cliffTerrain", &mainTerrain::cliffTerrain);
                                                c.Field("swampTerrain", &mainTerrain::swampTerrain);
                                                c.Field("caveTerrain", &mainTerrain::caveTerrain);
                                                c.Field("snowTerrain", &mainTerrain::snowTerrain);
                                                c.Field("desertTerrain", &mainTerrain::desertTerrain);
                                                c.Field("jungleTerrain", &mainTerrain::jungleTerrain);
                                                c.Field("terrain", &mainTerrain::terrain);
                                                c.Field("isMultiplayer", &mainTerrain::isMultiplayer);
                                                // Messages find these methods by the strings given
                                                // here, so each must match the name the senders use.
                                                // Helpers such as Place, MakeBlock and StoredMarker
                                                // are not listed, as they are called only from
                                                // within the class.
                                                c.template Method<&mainTerrain::updateBiomeCount>("updateBiomeCount");
                                                c.template Method<&mainTerrain::checkForDarkPower>("checkForDarkPower");
                                                c.template Method<&mainTerrain::checkForLightPower>("checkForLightPower");
                                                c.template Method<&mainTerrain::getQuestBlock>("getQuestBlock");
                                                c.template Method<&mainTerrain::getElderBlock>("getElderBlock");
                                                c.template Method<&mainTerrain::forceBiome>("forceBiome");
                                                c.template Method<&mainTerrain::spawnNewBlock>("spawnNewBlock");
                                                c.template Method<&mainTerrain::loadBlock>("loadBlock");
                                                c.template Method<&mainTerrain::removeBlockId>("removeBlockId");
                                                c.template Method<&mainTerrain::continueChainAfter>("continueChainAfter");
                                                c.template Method<&mainTerrain::meetNextBlock>("meetNextBlock");
                                                c.template Method<&mainTerrain::restoreLastEnd>("restoreLastEnd");
                                                c.template Method<&mainTerrain::placePlayerOn>("placePlayerOn");
                                                c.template Method<&mainTerrain::receiveLastEndPosition>("receiveLastEndPosition");
                                                c.template Method<&mainTerrain::repositionPlayer>("repositionPlayer");
                                                c.template Method<&mainTerrain::matchedId>("matchedId");
                                                c.template Method<&mainTerrain::deleteGame>("deleteGame");
                                            });
} // namespace
