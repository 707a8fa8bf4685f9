// The slot's world file beside the generator: keeps the world text in
// memory, hands stored blocks to the generator or asks it for new ones, and
// writes the text back whole when the game pauses, quits or saves.
#include "game/GameScripts.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/WorldText.h"
#include "scripting-api/Application/Application.h"

namespace
{
using namespace WorldScripts;

// Faults are printed and nothing more: the caller carries on with whatever result it got.
void ReportFaults(const std::vector<std::string>& faults)
{
    for (const std::string& fault : faults)
        PrintError(fault);
}

// Holds one slot's world as a single text. Start works out the path and loads the text, checkBlock
// and checkPreviousBlock search it, CreateXML and replaceLastPos change it in memory, and
// saveTerrainData puts it on disk.
struct xmlManager : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* _FileLocation = nullptr;
    Trellis::ScriptString* _FileName = nullptr;
    int32_t saveNum = 0;
    // Null until Start has read the file. saveTerrainData relies on that null to tell "not loaded
    // yet" from a loaded text.
    Trellis::ScriptString* terrainContent = nullptr;

    // Meaningful once Start has set both parts. Slot 2 gives the persistent data path followed by
    // "/SaveData2.xml".
    std::string Path() { return ToText(_FileLocation) + "/" + ToText(_FileName); }
    std::string Content() { return ToText(terrainContent); }
    void SetContent(const std::string& text) { terrainContent = Text(text); }

    void Awake() { Print(ToText(VelkoEngine::Application::persistentDataPath())); }

    // Runs in two steps around a yield: the path, the start block and the last end position come
    // first, the world text and the stored blocks when it resumes.
    ScriptEnumerator* Start()
    {
        _FileLocation = VelkoEngine::Application::persistentDataPath();
        saveNum = CurrentSlot();
        _FileName = Text("SaveData" + std::to_string(saveNum) + ".xml");
        // In game mode 1 the start is the block of the last save; in other modes it is the block
        // the player was last in.
        const int32_t startBlock = PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1
                                       ? PlayerPrefs::GetInt(Text(SlotKey("saveBlock", saveNum)))
                                       : PlayerPrefs::GetInt(Text(SlotKey("playerBlock", saveNum)));
        // Needs the path set above. It reads the file itself, since terrainContent is not filled
        // until after the yield.
        getLastEndPosition();
        co_yield nullptr;
        {
            std::string text, error;
            if (!ReadWorldFile(Path(), text, error))
                PrintError("The world file could not be read: " + error);
            SetContent(text);
        }
        // These go through checkPreviousBlock, so a block missing around the start is reported and
        // not generated. Negative numbers are dropped there.
        for (int32_t number : BlocksAroundStart(startBlock))
            checkPreviousBlock(number);
    }

    // The first well-formed entry of block `n`, or null.
    Trellis::ScriptString* Entry(int32_t n)
    {
        std::string line;
        std::vector<std::string> faults;
        const bool found = FindBlockEntry(Content(), n, line, faults);
        // Faults are reported even when a usable entry was found.
        ReportFaults(faults);
        return found ? Text(line) : nullptr;
    }

    // A stored block is handed over as its text line; an unknown one is requested from the
    // generator by number.
    void checkBlock(int32_t blockNumber)
    {
        if (Trellis::ScriptString* entry = Entry(blockNumber))
        {
            Broadcast(get_gameObject(), "loadBlock", entry);
            return;
        }
        // Stored before the broadcast, so that a receiver of "spawnNewBlock" can already read the
        // number from the preferences.
        PlayerPrefs::SetInt(Text(SlotKey("currentBlock", saveNum)), blockNumber);
        Broadcast(get_gameObject(), "spawnNewBlock", Boxed<int32_t>(blockNumber));
    }

    // The lookup without generation: a missing block leads to a printed line and no
    // "spawnNewBlock".
    void checkPreviousBlock(int32_t blockNumber)
    {
        if (blockNumber < 0)
            return;
        if (Trellis::ScriptString* entry = Entry(blockNumber))
            Broadcast(get_gameObject(), "loadBlock", entry);
        else
            Print("ERROR, NO PREVIOUS BLOCK WAS FOUND.");
    }

    // Puts the new entry on a line of its own at the end: "A" followed by "B" becomes "A\nB". The
    // file does not change until the next save.
    void CreateXML(Trellis::ScriptString* lineInfo) { SetContent(Content() + "\n" + ToText(lineInfo)); }

    // Works on the text in memory, and x and y are the parts it uses. The new position reaches the
    // file with the next save.
    void replaceLastPos(Vector3 newPos)
    {
        Print("LAST POS SHOULD HAVE BEEN REPLACED");
        std::string text = Content();
        ReplaceLastEndPosition(text, newPos.x, newPos.y);
        SetContent(text);
    }

    void getLastEndPosition()
    {
        std::string text, error;
        if (!ReadWorldFile(Path(), text, error))
            PrintError("The world file could not be read: " + error);
        // The values of a fresh world, passed by reference, so they are what gets broadcast if the
        // text supplies no others.
        float x = kFreshWorldEndX, y = 0.0f;
        std::vector<std::string> faults;
        ReadLastEndPosition(text, x, y, faults);
        ReportFaults(faults);
        get_gameObject()->BroadcastMessage(Text("receiveLastEndPosition"), Boxed<Vector3>(Vector3(x, y, 0.0f)),
                                           VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    // Has two separate parts. The position is copied in the preferences first, even if the world
    // text is not loaded; the file is written only when there is a text and a name.
    void saveTerrainData(bool savePos)
    {
        // In game mode 1 the player's current position and block become the save point, and Start
        // reads saveBlock back from here.
        if (savePos && PlayerPrefs::GetInt(Text(SlotKey("gameMode", saveNum))) == 1)
        {
            PlayerPrefs::SetFloat(Text(SlotKey("saveX", saveNum)), PlayerPrefs::GetFloat(Text(SlotKey("playerX", saveNum))));
            PlayerPrefs::SetFloat(Text(SlotKey("saveY", saveNum)), PlayerPrefs::GetFloat(Text(SlotKey("playerY", saveNum))));
            PlayerPrefs::SetInt(Text(SlotKey("saveBlock", saveNum)), PlayerPrefs::GetInt(Text(SlotKey("playerBlock", saveNum))));
        }
        // Before the level read its world there is nothing to write: an
        // empty text must not replace a stored world.
        if (terrainContent == nullptr || _FileName == nullptr)
            return;
        std::string error;
        if (!WriteWorldFile(Path(), Content(), error))
            PrintError("The world file could not be written, the old one is kept: " + error);
    }

    void OnApplicationQuit() { saveTerrainData(true); }
    // The flag is ignored, so the save happens whichever value it carries.
    void OnApplicationPause(bool) { saveTerrainData(true); }

    void doProphecySave()
    {
        // Saved before the level change, because the changes since the last save exist only in
        // this component's text.
        saveTerrainData(true);
        VelkoEngine::Application::LoadLevel(Text("prophecy"));
    }
};

// The registered method names are the texts other scripts use to reach them, so a rename has to
// cover both sides.
const GameScript<xmlManager> s_XmlManager("xmlManager",
                                          [](auto& c)
                                          {
                                              c.Field("_FileLocation", &xmlManager::_FileLocation);
                                              c.Field("_FileName", &xmlManager::_FileName);
                                              c.Field("saveNum", &xmlManager::saveNum);
                                              c.Field("terrainContent", &xmlManager::terrainContent);
                                              c.template Method<&xmlManager::checkBlock>("checkBlock");
                                              c.template Method<&xmlManager::checkPreviousBlock>("checkPreviousBlock");
                                              c.template Method<&xmlManager::CreateXML>("CreateXML");
                                              c.template Method<&xmlManager::replaceLastPos>("replaceLastPos");
                                              c.template Method<&xmlManager::getLastEndPosition>("getLastEndPosition");
                                              c.template Method<&xmlManager::saveTerrainData>("saveTerrainData");
                                              c.template Method<&xmlManager::doProphecySave>("doProphecySave");
                                          });
} // namespace
