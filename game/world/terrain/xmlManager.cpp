// The slot's world file beside the generator: keeps the world text in
// memory, hands stored blocks to the generator or asks it for new ones, and
// writes the text back whole when the game pauses, quits or saves.
#include "game/GameScripts.h"
#include "game/menu/InventoryScreen.h"
#include "game/world/saves/SaveNotice.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/terrain/WorldText.h"
#include "Platform/Shell/AtomicFile.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Network/Network.h"

#include <cerrno>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>

namespace
{
using namespace WorldScripts;

void ReportFaults(const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
        PrintError(fault);
}

// One block's values in memory; nothing reads or stores them.
struct DemoData
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::string type;
};

struct UserData
{
    DemoData block;
};

struct xmlManager : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* _FileLocation = nullptr;
    Trellis::ScriptString* _FileName = nullptr;
    int32_t saveNum = 0;
    Trellis::ScriptString* terrainContent = nullptr;

    std::string Path() { return ToText(_FileLocation) + "/" + ToText(_FileName); }
    std::string Content() { return ToText(terrainContent); }
    void SetContent(const std::string& text) { terrainContent = Text(text); }

    std::optional<UserData> myData;

    void Awake()
    {
        Print(ToText(VelkoEngine::Application::persistentDataPath()));
        myData.emplace();
    }

    // A damaged world that could not be moved aside: it is never written
    // over.
    bool worldWriteBlocked = false;
    // Set once Start has read the slot's world.
    bool worldOpened = false;

    ScriptEnumerator* Start()
    {
        _FileLocation = VelkoEngine::Application::persistentDataPath();
        // The host keeps the world of a network game; a client asks for no
        // blocks and writes none.
        if (VelkoEngine::Network::isClient())
        {
            set_enabled(false);
            co_return;
        }
        saveNum = CurrentSlot();
        _FileName = Text("SaveData" + std::to_string(saveNum) + ".xml");
        const int32_t startBlock = StartingBlock(PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1,
                                                 PlayerPrefs::GetInt(Text(SlotKey("saveBlock", saveNum))),
                                                 PlayerPrefs::GetInt(Text(SlotKey("playerBlock", saveNum))));
        const std::set<int32_t> wholeBlocks = ReadWorld(startBlock >= 0);
        getLastEndPosition();
        co_yield nullptr;
        // The missing blocks first: the stored ones then find theirs made.
        const std::vector<int32_t> rebuilt = BlocksToRebuild(wholeBlocks, startBlock);
        if (!rebuilt.empty())
            RebuildBlocks(wholeBlocks, rebuilt, startBlock);
        for (int32_t number : BlocksAroundStart(startBlock))
            checkPreviousBlock(number);
    }

    // Reads the slot's world once. A damaged file (a failed read, lines cut
    // short or flipped) is moved aside, kept for whoever wants to look, and
    // only its whole lines are used; a slot that holds a game but has no
    // world at all begins again from the first three blocks. The blocks
    // found whole are returned.
    std::set<int32_t> ReadWorld(bool holdsGame)
    {
        std::string text, error;
        const bool read = ReadWorldFile(Path(), text, error);
        WorldTextCheck check = CheckWorldText(read ? text : std::string());
        ReportFaults(check.faults);
        // Every block after the first three moves the end position, so a
        // world with more blocks and no end position lost its end.
        const bool endLost = !check.wholeEndPosition && check.wholeBlocks.size() > 3;
        if (!read || !check.faults.empty() || endLost)
        {
            PrintError(read ? "The world file " + Path() + " is damaged: its whole blocks are kept, the rest is rebuilt."
                            : "The world file could not be read (" + error + "); the slot's world is rebuilt.");
            std::string keptAs;
            if (KeepDamagedFile(Path(), keptAs, &error))
                Print("The damaged world file is kept as " + keptAs);
            else
            {
                worldWriteBlocked = true;
                PrintError("The damaged world file could not be moved aside (" + error + "); this run's world is not saved.");
            }
        }
        if (check.wholeBlocks.empty() && holdsGame)
        {
            PrintError("The slot's world file " + Path() + " holds no block; its world is rebuilt from the slot.");
            check = CheckWorldText(NewWorldText(NewWorldKind::kNewGame));
        }
        // A world that lost its end position but not its blocks goes on from
        // the chain's end the slot keeps.
        const float slotEndX = PlayerPrefs::GetFloat(Text(SlotKey("lastPosX", saveNum)));
        if (!check.wholeEndPosition && check.wholeBlocks.size() > 3 && slotEndX != 0.0f)
            ReplaceLastEndPosition(check.cleanText, slotEndX, PlayerPrefs::GetFloat(Text(SlotKey("lastPosY", saveNum))));
        SetContent(check.cleanText);
        worldOpened = true;
        return check.wholeBlocks;
    }

    // Makes the missing blocks anew in order, each run of them chained from
    // the end of the last whole block before it, and stands the deer on its
    // start block when that was one of them. A new block may end elsewhere
    // than the lost one did (another prefab climbs or drops, or is longer):
    // the whole blocks after a run then move to begin where it ends, so none
    // overlaps it or leaves a hole, and the deer moves with its block.
    void RebuildBlocks(const std::set<int32_t>& wholeBlocks, const std::vector<int32_t>& numbers, int32_t startBlock)
    {
        std::string message = "Rebuilding the world's missing blocks";
        for (int32_t number : numbers)
            message += " " + std::to_string(number);
        Print(message);
        float endX = 0.0f, endY = 0.0f;
        std::vector<std::string> faults;
        ReadLastEndPosition(Content(), endX, endY, faults);
        const bool endWhole = faults.empty() && Content().find("<lastEndPosition>") != std::string::npos;

        Vector3 moved(0.0f, 0.0f, 0.0f);
        for (size_t first = 0; first < numbers.size();)
        {
            size_t last = first;
            while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1)
                ++last;
            auto below = wholeBlocks.lower_bound(numbers[first]);
            Trellis::ScriptString* anchor = below == wholeBlocks.begin() ? nullptr : Entry(*std::prev(below));
            Broadcast(gameObject(), "continueChainAfter", anchor != nullptr ? anchor : Text(""));
            for (size_t i = first; i <= last; ++i)
            {
                PlayerPrefs::SetInt(Text(SlotKey("currentBlock", saveNum)), numbers[i]);
                Broadcast(gameObject(), "spawnNewBlock", Boxed<int32_t>(numbers[i]));
            }
            auto above = wholeBlocks.upper_bound(numbers[last]);
            Trellis::ScriptString* next = above == wholeBlocks.end() ? nullptr : Entry(*above);
            if (next != nullptr)
            {
                gapShift = Vector3(0.0f, 0.0f, 0.0f);
                Broadcast(gameObject(), "meetNextBlock", next);
                if (std::fabs(gapShift.x) > kGapTolerance || std::fabs(gapShift.y) > kGapTolerance)
                {
                    std::string text = Content();
                    ShiftBlocksAbove(text, numbers[last], gapShift.x, gapShift.y);
                    SetContent(text);
                    moved = Vector3(moved.x + gapShift.x, moved.y + gapShift.y, 0.0f);
                    if (startBlock > numbers[last] && wholeBlocks.count(startBlock) != 0)
                        MoveDeer(gapShift);
                }
            }
            first = last + 1;
        }
        // Blocks further on stayed whole: their end is still the chain's,
        // moved with them.
        if (endWhole && !wholeBlocks.empty() && *wholeBlocks.rbegin() > numbers.back())
            Broadcast(gameObject(), "restoreLastEnd", Boxed<Vector3>(Vector3(endX + moved.x, endY + moved.y, 0.0f)));
        if (wholeBlocks.count(startBlock) == 0)
            Broadcast(gameObject(), "placePlayerOn", Boxed<int32_t>(startBlock));
    }

    // How far the whole block after a rebuilt run must move, as the terrain
    // answers "meetNextBlock"; differences below this are rounding.
    static constexpr float kGapTolerance = 0.05f;
    Vector3 gapShift;
    void receiveGapShift(Vector3 shift) { gapShift = shift; }

    // The deer's stored place (and the deer, if it stands already) moves
    // with the block it stands on.
    void MoveDeer(Vector3 shift)
    {
        const bool normal = PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1;
        Trellis::ScriptString* keyX = Text(SlotKey(normal ? "saveX" : "playerX", saveNum));
        Trellis::ScriptString* keyY = Text(SlotKey(normal ? "saveY" : "playerY", saveNum));
        const float x = PlayerPrefs::GetFloat(keyX);
        if (x == 0.0f)
            return;
        PlayerPrefs::SetFloat(keyX, x + shift.x);
        PlayerPrefs::SetFloat(keyY, PlayerPrefs::GetFloat(keyY) + shift.y);
        Ref<GameObject> player = GameObject::FindGameObjectWithTag(Text("Player"));
        if (player)
        {
            Transform* transform = player->transform();
            const Vector3 at = transform->position();
            transform->set_position(Vector3(at.x + shift.x, at.y + shift.y, at.z));
        }
    }

    // The first well-formed entry of block `n`, or null.
    Trellis::ScriptString* Entry(int32_t n)
    {
        std::string line;
        std::vector<std::string> faults;
        const bool found = FindBlockEntry(Content(), n, line, faults);
        ReportFaults(faults);
        return found ? Text(line) : nullptr;
    }

    void checkBlock(int32_t blockNumber)
    {
        if (Trellis::ScriptString* entry = Entry(blockNumber))
        {
            Broadcast(gameObject(), "loadBlock", entry);
            return;
        }
        PlayerPrefs::SetInt(Text(SlotKey("currentBlock", saveNum)), blockNumber);
        Broadcast(gameObject(), "spawnNewBlock", Boxed<int32_t>(blockNumber));
    }

    void checkPreviousBlock(int32_t blockNumber)
    {
        if (blockNumber < 0)
            return;
        if (Trellis::ScriptString* entry = Entry(blockNumber))
            Broadcast(gameObject(), "loadBlock", entry);
        else
            Print("ERROR, NO PREVIOUS BLOCK WAS FOUND.");
    }

    void CreateXML(Trellis::ScriptString* lineInfo) { SetContent(Content() + "\n" + ToText(lineInfo)); }

    void replaceLastPos(Vector3 newPos)
    {
        std::string text = Content();
        const size_t replaced = ReplaceLastEndPosition(text, newPos.x, newPos.y);
        // Said only when the world's end was not the one line a new block
        // replaces: several, or none past a new world's first three blocks.
        if (replaced > 1 || (replaced == 0 && CheckWorldText(text).wholeBlocks.size() > 3))
            Print("LAST POS SHOULD HAVE BEEN REPLACED");
        SetContent(text);
    }

    void getLastEndPosition()
    {
        // The world in memory once it was read, else the file.
        std::string text, error;
        if (terrainContent != nullptr)
            text = Content();
        else if (!ReadWorldFile(Path(), text, error))
            PrintError("The world file could not be read: " + error);
        float x = kFreshWorldEndX, y = 0.0f;
        std::vector<std::string> faults;
        ReadLastEndPosition(text, x, y, faults);
        ReportFaults(faults);
        gameObject()->BroadcastMessage(Text("receiveLastEndPosition"), Boxed<Vector3>(Vector3(x, y, 0.0f)),
                                           VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    void saveTerrainData(bool savePos)
    {
        // The inventory screen counts the distance; the leaderboard hears it.
        const std::optional<float> distance = InventoryDistanceTraveled(GameObject::Find(Text("GUI/Inventory")));
        Ref<GameObject> achievements = GameObject::Find(Text("achievementManager"));
        if (distance && achievements)
            achievements->SendMessage(Text("updateDistanceLeaderboard"), Boxed<float>(*distance),
                                      VelkoEngine::SendMessageOptions::DontRequireReceiver);
        if (savePos && PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1)
        {
            PlayerPrefs::SetFloat(Text(SlotKey("saveX", saveNum)), PlayerPrefs::GetFloat(Text(SlotKey("playerX", saveNum))));
            PlayerPrefs::SetFloat(Text(SlotKey("saveY", saveNum)), PlayerPrefs::GetFloat(Text(SlotKey("playerY", saveNum))));
            PlayerPrefs::SetInt(Text(SlotKey("saveBlock", saveNum)), PlayerPrefs::GetInt(Text(SlotKey("playerBlock", saveNum))));
        }
        // Before the level read its world there is nothing to write: an
        // empty text must not replace a stored world (the fields read as
        // empty texts from the scene, so they do not tell). Nor is a world
        // that could not be read and is still in place, nor any on a
        // network client, which keeps none.
        if (!worldOpened || worldWriteBlocked)
            return;
        std::string error;
        const bool written = WriteWorldFile(Path(), Content(), error);
        GetSaveNotice().Saved(SaveNotice::kWorld, written ? 0 : errno);
        if (!written)
            PrintError("The world file could not be written, the old one is kept: " + error);
    }

    void OnApplicationQuit() { saveTerrainData(true); }
    void OnApplicationPause(bool) { saveTerrainData(true); }

    void doProphecySave()
    {
        saveTerrainData(true);
        VelkoEngine::Application::LoadLevel(Text("prophecy"));
    }
};

const GameScript<xmlManager> s_XmlManager("xmlManager",
                                          [](auto& c)
                                          {
                                              c.Field("_FileLocation", &xmlManager::_FileLocation);
                                              c.Field("_FileName", &xmlManager::_FileName);
                                              c.Field("saveNum", &xmlManager::saveNum);
                                              c.Field("terrainContent", &xmlManager::terrainContent);
                                              c.Field("worldWriteBlocked", &xmlManager::worldWriteBlocked);
                                              c.template Method<&xmlManager::checkBlock>("checkBlock");
                                              c.template Method<&xmlManager::checkPreviousBlock>("checkPreviousBlock");
                                              c.template Method<&xmlManager::CreateXML>("CreateXML");
                                              c.template Method<&xmlManager::replaceLastPos>("replaceLastPos");
                                              c.template Method<&xmlManager::getLastEndPosition>("getLastEndPosition");
                                              c.template Method<&xmlManager::saveTerrainData>("saveTerrainData");
                                              c.template Method<&xmlManager::doProphecySave>("doProphecySave");
                                              c.template Method<&xmlManager::receiveGapShift>("receiveGapShift");
                                          });
} // namespace
