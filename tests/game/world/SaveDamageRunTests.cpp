// The player's save files damaged on disk, then boot, continue slot 1 and
// quit, as separate player processes: every slot the damage did not touch
// comes out as it went in, the damaged file is kept beside, and the deer
// continues on ground.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "Platform/Shell/AtomicFile.h"
#include "Platform/Shell/UserDefaults.h"
#include "game/world/SlotKeys.h"
#include "game/world/terrain/WorldText.h"
#include "tests/Support/ChildProcess.h"
#include "tests/game/PlayerRunSupport.h"

namespace SaveDamageRunTestsFile
{
namespace fs = std::filesystem;

fs::path PrefsOf(const fs::path& home)
{
    return home / "config" / "velko" / "player.prefs";
}

fs::path WorldOf(const fs::path& home, int slot)
{
    return home / "data" / "velko" / ("SaveData" + std::to_string(slot) + ".xml");
}

std::string Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every key of a slot by name, as the game writes them.
std::vector<std::string> SlotKeyNames(int slot)
{
    std::vector<std::string> names = {SlotKey("gameMode", slot)};
    for (const SlotKeyReset& key : GetSlotResetKeys())
        names.push_back(SlotKey(key.name, slot));
    for (int place = 1; place <= kInventoryPlaces; ++place)
        for (const char* part : {"Id", "Amount"})
            names.push_back(InventoryKey("slot", place, part, slot));
    return names;
}

using SlotValues = std::map<std::string, PlayerPrefsValue>;

SlotValues ReadSlot(UserDefaults& store, int slot)
{
    SlotValues values;
    for (const std::string& key : SlotKeyNames(slot))
    {
        PlayerPrefsValue value;
        if (store.GetValue(key, value))
            values[key.substr(0, key.size() - 1)] = value;
    }
    return values;
}

struct SaveDamageRun : PlayerRunSuite
{
    static void SetUpTestSuite()
    {
        PlayerRunSuite::SetUpTestSuite();
        if (!s_Built)
            return;
        // A game in slot 1 some blocks into the world, copied to slots 2
        // and 3; written twice, so that the backup holds the same.
        const fs::path base = Base();
        const ProcessResult run = PlayIn(base, "base",
                                         AfterTitle("30 key down space\n32 key up space\n90 key down right\n596 key down space\n"
                                                    "608 key up space\n900 key up right\n"),
                                         AfterTitle(960), 0);
        s_BaseOutput = run.output;
        if (run.exitCode != 0)
            return;
        {
            UserDefaults store(PrefsOf(base).string());
            for (int slot = 2; slot <= 3; ++slot)
            {
                for (const std::string& key : SlotKeyNames(1))
                {
                    PlayerPrefsValue value;
                    if (store.GetValue(key, value))
                        store.SetValue(key.substr(0, key.size() - 1) + std::to_string(slot), value);
                }
                fs::copy_file(WorldOf(base, 1), WorldOf(base, slot), fs::copy_options::overwrite_existing);
            }
            store.Synchronize();
            store.SetValue("copied", PlayerPrefsValue::Integer(1));
            store.Synchronize();
        }
        s_BaseReady = true;
    }

    static fs::path Base() { return s_Scratch->Path() / "base"; }

    // A copy of the base home for one case.
    static fs::path CopyOfBase(const std::string& name)
    {
        const fs::path home = s_Scratch->Path() / name;
        fs::remove_all(home);
        fs::copy(Base(), home, fs::copy_options::recursive);
        return home;
    }

    // Boot, space on the title (continue slot 1, or whatever the title does
    // with it), stand still for some seconds, quit.
    static ProcessResult BootContinueAndQuit(const fs::path& home, const std::string& name)
    {
        return PlayIn(home, name, AfterTitle("30 key down space\n32 key up space\n"), AfterTitle(330), 0);
    }

    // A game in slot 1 played once from its start, some blocks into the
    // world, with things in its inventory: its preferences' backup is the
    // new game's write, from before the deer's first move. Made once in
    // each run of the suite (its scratch folder goes with the run).
    static const fs::path& PlayedOnce()
    {
        if (!fs::exists(s_PlayedOnce))
            s_PlayedOnce = []
        {
            const fs::path played = s_Scratch->Path() / "played-once";
            fs::remove_all(played);
            const ProcessResult run = PlayIn(played, "played-once",
                                             AfterTitle("30 key down space\n32 key up space\n90 key down right\n596 key down space\n"
                                                        "608 key up space\n900 key up right\n"),
                                             AfterTitle(960), 0);
            s_PlayedOnceOutput = run.output;
            if (run.exitCode != 0)
                return fs::path();
            // The inventory as a game picks things up, the backup kept as the
            // new game wrote it.
            const std::string prefs = PrefsOf(played).string();
            const std::string backup = Bytes(GetBackupPath(prefs));
            if (!SetIntKeys(prefs, {{"slot1Id1", 3}, {"slot1Amount1", 2}, {"slot2Id1", 7}, {"slot2Amount1", 1}, {"slot15Id1", 4},
                                    {"slot15Amount1", 5}}))
                return fs::path();
            Put(GetBackupPath(prefs), backup);
            return played;
        }();
        return s_PlayedOnce;
    }

    // A deer that walked back into the world's first block: a new game,
    // right into block 1, quit; continue, left back into block 0, quit.
    // Made as PlayedOnce.
    static const fs::path& BackInFirstBlock()
    {
        if (!fs::exists(s_FirstBlock))
            s_FirstBlock = []
        {
            const fs::path home = s_Scratch->Path() / "first-block";
            fs::remove_all(home);
            const ProcessResult right =
                PlayIn(home, "first-block-right", AfterTitle("30 key down space\n32 key up space\n90 key down right\n690 key up right\n"),
                       AfterTitle(760), 0);
            s_FirstBlockOutput = right.output;
            if (right.exitCode != 0 || IntKeyOf(PrefsFile(home), "playerBlock1") != 1)
                return fs::path();
            const ProcessResult left =
                PlayIn(home, "first-block-left", AfterTitle("30 key down space\n32 key up space\n90 key down left\n490 key up left\n"),
                       AfterTitle(560), 0);
            s_FirstBlockOutput += left.output;
            if (left.exitCode != 0 || IntKeyOf(PrefsFile(home), "playerBlock1") != 0 ||
                left.output.find("continuing slot 1") == std::string::npos)
                return fs::path();
            return home;
        }();
        return s_FirstBlock;
    }

    inline static bool s_BaseReady = false;
    inline static std::string s_BaseOutput;
    inline static std::string s_PlayedOnceOutput;
    inline static std::string s_FirstBlockOutput;
    inline static fs::path s_PlayedOnce, s_FirstBlock;
};

size_t EntryAt(const std::string& file, const std::string& key)
{
    const size_t at = file.find(std::string(1, char(key.size())) + std::string(3, '\0') + key);
    return file.rfind("VKE\x1E", at);
}

// Each block prefab's start and end marker, from the builder's description.
struct BlockMarkers
{
    float startX, startY, endX, endY;
};
std::map<std::string, BlockMarkers> ReadBlockMarkers()
{
    std::map<std::string, BlockMarkers> markers;
    std::ifstream file(VELKO_CONTENT_FOLDER "/prefabs/blocks.blocks");
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string kind, name;
        BlockMarkers m{};
        if (words >> kind >> name >> m.startX >> m.startY >> m.endX >> m.endY && kind == "block")
            markers[name + "(Clone)"] = m;
    }
    return markers;
}

// The pairs of neighbouring blocks in a world whose second does not begin
// where the first ends (one overlaps the other, or there is a hole).
std::vector<std::string> BrokenSeams(const std::string& world)
{
    static const std::map<std::string, BlockMarkers> markers = ReadBlockMarkers();
    std::map<int32_t, WorldBlockEntry> blocks;
    for (int32_t n : CheckWorldText(world).wholeBlocks)
    {
        std::string line;
        std::vector<std::string> faults;
        if (FindBlockEntry(world, n, line, faults))
        {
            std::string reason;
            ParseBlockEntry(line, blocks[n], reason);
        }
    }
    std::vector<std::string> broken;
    for (const auto& [n, block] : blocks)
    {
        auto next = blocks.find(n + 1);
        if (next == blocks.end() || !markers.count(block.typeName) || !markers.count(next->second.typeName))
            continue;
        const BlockMarkers& a = markers.at(block.typeName);
        const BlockMarkers& b = markers.at(next->second.typeName);
        if (std::fabs(block.x + a.endX - next->second.x - b.startX) > 0.05f ||
            std::fabs(block.y + a.endY - next->second.y - b.startY) > 0.05f)
            broken.push_back(FormatBlockEntry(block) + " | " + FormatBlockEntry(next->second));
    }
    return broken;
}

// Every block of a world by number: its line as written.
std::map<int32_t, std::string> BlockLines(const std::string& world)
{
    std::map<int32_t, std::string> lines;
    for (int32_t n : CheckWorldText(world).wholeBlocks)
    {
        std::string line;
        std::vector<std::string> faults;
        if (FindBlockEntry(world, n, line, faults))
            lines[n] = line;
    }
    return lines;
}

// The value a new game gives the slot key `name` (of slot 1); a recovered
// slot's lost mode is Normal.
PlayerPrefsValue FreshValue(const std::string& name)
{
    if (name == "gameMode")
        return PlayerPrefsValue::Integer(1);
    for (const SlotKeyReset& key : GetSlotResetKeys())
        if (name == key.name && key.type == SlotValueType::kInt)
            return PlayerPrefsValue::Integer(int64_t(key.value));
    return PlayerPrefsValue::Integer(0); // an inventory place
}

// What a start does with a played game: its preferences file or its world
// damaged in each way, or a player's steps on the title (the quick start,
// New Game over it, with the deer back in the world's first block). Each row boots the player on a copy of a played game and runs
// its input; then it holds what survives against what was there:
// - a continued game keeps every key the file kept (else the backup's
//   value, else a new game's), the deer's place (from the keys that kept
//   it, else from the world), every whole block (the rest rebuilt, no hole,
//   no broken seam), the damaged file beside;
// - the title never starts a played game over unasked: a new game over it
//   asks, and keeps its world beside as "SaveData1.xml.damaged".
// Each row's results are printed as a line of the damage table.
TEST_F(SaveDamageRun, APlayedGameIsNeverStartedOverUnseen)
{
    ASSERT_TRUE(s_Built);
    ASSERT_FALSE(PlayedOnce().empty()) << s_PlayedOnceOutput;
    ASSERT_FALSE(BackInFirstBlock().empty()) << s_FirstBlockOutput;
    auto garbled = [](std::string bytes)
    {
        bytes.replace(bytes.size() / 2, std::min<size_t>(64, bytes.size() - bytes.size() / 2), std::string(64, 'x'));
        return bytes;
    };
    auto cut = [](size_t num, size_t den) { return [num, den](const std::string& bytes) { return bytes.substr(0, bytes.size() * num / den); }; };
    auto emptied = [](const std::string&) { return std::string(); };
    // Boot, space (the quick start), Return on the slot row if it opens.
    const char* const kContinue = "30 key down space\n32 key up space\n60 key down return\n62 key up return\n";
    const char* const kSpaceAlone = "30 key down space\n32 key up space\n";
    // New Game, slot 1: asked; Return keeps it (the row again); slot 1
    // again: asked; down to "Start Over", Return: the mode choice; Normal.
    const char* const kKeepThenStartOver = "10 key down down\n12 key up down\n20 key down return\n22 key up return\n"
                                           "30 key down return\n32 key up return\n40 key down return\n42 key up return\n"
                                           "50 key down return\n52 key up return\n60 key down down\n62 key up down\n"
                                           "70 key down return\n72 key up return\n80 key down return\n82 key up return\n";
    // New Game, slot 1: asked; Return keeps it; Escape back to the menu.
    const char* const kKeep = "10 key down down\n12 key up down\n20 key down return\n22 key up return\n"
                              "30 key down return\n32 key up return\n40 key down return\n42 key up return\n"
                              "50 key down escape\n52 key up escape\n";
    enum class File
    {
        kNone,
        kPrefs,
        kWorld,
    };
    enum class Outcome
    {
        kContinues,
        kWaitsOnTheSlotRow,
        kAsksThenStartsOver,
        kAsksThenKeeps,
    };
    const struct
    {
        const char* name;
        bool firstBlock; // the steps' game, else the one played once
        File damaged;
        // The damaged file's bytes from its own; none: the file is removed.
        std::optional<std::function<std::string(const std::string&)>> damage;
        const char* input;
        Outcome outcome;
        // The question asked (its first line), null when none.
        const char* asked;
    } rows[] = {
        {"preferences cut to 2/3", false, File::kPrefs, cut(2, 3), kContinue, Outcome::kContinues, nullptr},
        {"preferences cut to 1/2", false, File::kPrefs, cut(1, 2), kContinue, Outcome::kContinues, nullptr},
        {"preferences emptied", false, File::kPrefs, emptied, kContinue, Outcome::kContinues, nullptr},
        {"preferences garbled", false, File::kPrefs, garbled, kContinue, Outcome::kContinues, nullptr},
        {"preferences gone, the backup older than the slot", false, File::kPrefs, std::nullopt, kContinue, Outcome::kContinues, nullptr},
        {"world cut to 2/3", false, File::kWorld, cut(2, 3), kContinue, Outcome::kContinues, nullptr},
        {"world cut to 1/2", false, File::kWorld, cut(1, 2), kContinue, Outcome::kContinues, nullptr},
        {"world emptied", false, File::kWorld, emptied, kContinue, Outcome::kContinues, nullptr},
        {"world garbled", false, File::kWorld, garbled, kContinue, Outcome::kContinues, nullptr},
        {"the deer back in block 0, space", true, File::kNone, std::nullopt, kContinue, Outcome::kContinues, nullptr},
        {"backup older than the slot, space", false, File::kPrefs, std::nullopt, kSpaceAlone, Outcome::kWaitsOnTheSlotRow, nullptr},
        {"backup older than the slot, New Game: keep, then start over", false, File::kPrefs, std::nullopt, kKeepThenStartOver,
         Outcome::kAsksThenStartsOver, "Save 1 could not be read."},
        {"a whole game, New Game: keep, then start over", false, File::kNone, std::nullopt, kKeepThenStartOver,
         Outcome::kAsksThenStartsOver, "Save 1 holds a saved game."},
        {"a whole game, New Game: keep", false, File::kNone, std::nullopt, kKeep, Outcome::kAsksThenKeeps,
         "Save 1 holds a saved game."},
        {"the deer back in block 0, New Game: keep", true, File::kNone, std::nullopt, kKeep, Outcome::kAsksThenKeeps,
         "Save 1 holds a saved game."},
    };
    std::ostringstream table;
    table << "| damage or steps | what the start did | slot keys whole in the file / from the backup / a new game's, of N"
             " | inventory as written | deer block, x: before -> after | blocks whole after the damage / kept / rebuilt"
             " | kept beside as .damaged |\n";
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const fs::path& base = row.firstBlock ? BackInFirstBlock() : PlayedOnce();
        const fs::path home = s_Scratch->Path() / ("row-" + std::to_string(&row - rows));
        fs::remove_all(home);
        fs::copy(base, home, fs::copy_options::recursive);
        const std::string prefs = Bytes(PrefsOf(home)), world = Bytes(WorldOf(home, 1));
        UserDefaults::Values written, backup;
        RecoverUserDefaults(prefs, written);
        RecoverUserDefaults(Bytes(GetBackupPath(PrefsOf(home).string())), backup);
        const fs::path damagedPath = row.damaged == File::kWorld ? WorldOf(home, 1) : PrefsOf(home);
        std::optional<std::string> damagedBytes;
        if (row.damaged != File::kNone)
        {
            if (row.damage)
                Put(damagedPath, *(damagedBytes = (*row.damage)(Bytes(damagedPath))));
            else
                fs::remove(damagedPath);
        }
        const std::string worldBefore = Bytes(WorldOf(home, 1));

        const ProcessResult run = PlayIn(home, "row", row.input, AfterTitle(330), 0);
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
        const bool continued = run.output.find("menuManager: continuing slot 1") != std::string::npos;
        const bool newGame = run.output.find("menuManager: a new game in slot 1") != std::string::npos;
        const size_t askedAt = run.output.find("menuManager: asked: ");
        EXPECT_EQ(continued, row.outcome == Outcome::kContinues) << run.output;
        EXPECT_EQ(newGame, row.outcome == Outcome::kAsksThenStartsOver) << run.output;
        EXPECT_EQ(askedAt != std::string::npos, row.asked != nullptr) << run.output;
        if (row.asked != nullptr)
        {
            EXPECT_NE(run.output.find(std::string("menuManager: asked: ") + row.asked), std::string::npos) << run.output;
            EXPECT_TRUE(!newGame || askedAt < run.output.find("menuManager: a new game in slot 1")) << run.output;
        }
        // A damaged file with anything in it is kept as it was.
        const bool damagedKept = damagedBytes && !damagedBytes->empty();
        if (damagedKept)
        {
            EXPECT_EQ(Bytes(damagedPath.string() + ".damaged"), *damagedBytes);
        }

        UserDefaults::Values kept; // what the damaged preferences still held whole
        if (row.damaged == File::kPrefs)
            RecoverUserDefaults(damagedBytes.value_or(""), kept);
        else
            kept = written;
        std::string did;
        std::string keysColumn = "-", inventoryColumn = "-", deerColumn = "-", blocksColumn = "-";
        switch (row.outcome)
        {
        case Outcome::kWaitsOnTheSlotRow:
            did = "slot row; waited";
            EXPECT_NE(run.output.find("menuManager: the save slots are shown for Continue"), std::string::npos) << run.output;
            // Nothing was written over.
            EXPECT_EQ(Bytes(WorldOf(home, 1)), worldBefore);
            break;
        case Outcome::kAsksThenKeeps:
            did = "asked; kept";
            EXPECT_EQ(Bytes(WorldOf(home, 1)), worldBefore);
            EXPECT_FALSE(fs::exists(WorldOf(home, 1).string() + ".damaged"));
            EXPECT_EQ(IntKeyOf(PrefsFile(home), "playerBlock1"), IntKeyOf(PrefsFile(base), "playerBlock1"));
            break;
        case Outcome::kAsksThenStartsOver:
            did = "asked; started over";
            EXPECT_EQ(Bytes(WorldOf(home, 1).string() + ".damaged"), worldBefore);
            EXPECT_EQ(IntKeyOf(PrefsFile(home), "gameMode1"), 1);
            break;
        case Outcome::kContinues:
        {
            // The quick start shows a slot that could not be read first.
            const size_t row = run.output.find("menuManager: the save slots are shown for Continue");
            did = row != std::string::npos && row < run.output.find("menuManager: continuing slot 1") ? "slot row; continued" : "continued";
            if (run.output.find("could not be read whole; recovered") != std::string::npos)
                did += " what survived";
            UserDefaults played(PrefsOf(base).string());
            SlotValues before = ReadSlot(played, 1);
            UserDefaults after(PrefsOf(home).string());
            SlotValues now = ReadSlot(after, 1);
            // Every key of the slot holds a value.
            const std::vector<std::string> names = SlotKeyNames(1);
            EXPECT_EQ(now.size(), names.size());
            int whole = 0, fromBackup = 0, fresh = 0;
            for (const std::string& name : names)
                (kept.count(name) ? whole : backup.count(name) ? fromBackup : fresh) += 1;
            keysColumn = std::to_string(whole) + " / " + std::to_string(fromBackup) + " / " + std::to_string(fresh) + ", of " +
                         std::to_string(names.size());
            // The keys a deer standing still does not change are as the file
            // kept them, else as the backup held them, else a new game's.
            int inventoryAsWritten = 0, inventoryKeys = 0;
            for (const std::string& name : names)
            {
                const std::string key = name.substr(0, name.size() - 1);
                const bool inventory = key.rfind("slot", 0) == 0;
                if (!inventory && key != "gameMode" && key != "deerType" && key != "questNum")
                    continue;
                const PlayerPrefsValue expected = kept.count(name) ? kept[name] : backup.count(name) ? backup[name] : FreshValue(key);
                EXPECT_EQ(now[key], expected) << key << ": " << now[key].integer << ", expected " << expected.integer;
                if (inventory)
                {
                    ++inventoryKeys;
                    inventoryAsWritten += now[key] == written[name];
                }
            }
            inventoryColumn = std::to_string(inventoryAsWritten) + " of " + std::to_string(inventoryKeys);
            // The deer stands where it stood: its block, and its place in it
            // as the keys kept it, or the block's start when they lost both
            // of its places.
            EXPECT_EQ(now["playerBlock"].integer, before["playerBlock"].integer);
            EXPECT_GT(now["playerY"].real, -20.0) << run.output;
            std::ostringstream deer;
            deer << before["playerBlock"].integer << ", " << std::lround(before["playerX"].real) << " -> " << now["playerBlock"].integer
                 << ", " << std::lround(now["playerX"].real);
            deerColumn = deer.str();
            auto keptPlace = [&](const char* block, const char* x, const char* y)
            {
                return kept.count(block) && kept.count(x) && kept.count(y) &&
                       kept[block] == before[std::string(block).substr(0, std::string(block).size() - 1)];
            };
            const std::map<int32_t, std::string> was = BlockLines(worldBefore), lines = BlockLines(Bytes(WorldOf(home, 1)));
            const bool placeKept =
                (keptPlace("playerBlock1", "playerX1", "playerY1") || keptPlace("saveBlock1", "saveX1", "saveY1")) &&
                was.count(int32_t(before["playerBlock"].integer)) != 0;
            if (placeKept)
            {
                EXPECT_NEAR(now["playerX"].real, before["playerX"].real, 1.5);
            }
            else if (lines.count(int32_t(now["playerBlock"].integer)))
            {
                WorldBlockEntry entry;
                std::string reason;
                ASSERT_TRUE(ParseBlockEntry(lines.at(int32_t(now["playerBlock"].integer)), entry, reason));
                EXPECT_NEAR(now["playerX"].real, entry.x + 2.0, 1.5);
            }
            // Every block that read whole is kept (those after a rebuilt one
            // move to meet it); the chain has no hole and its rebuilt blocks
            // meet the whole ones.
            int keptBlocks = 0;
            for (const auto& [n, line] : was)
            {
                WorldBlockEntry wasEntry, isEntry;
                std::string reason;
                ASSERT_TRUE(ParseBlockEntry(line, wasEntry, reason));
                const bool same = lines.count(n) && ParseBlockEntry(lines.at(n), isEntry, reason) && isEntry.typeName == wasEntry.typeName;
                EXPECT_TRUE(same) << line;
                keptBlocks += same;
            }
            ASSERT_FALSE(lines.empty());
            for (int32_t n = 0; n <= lines.rbegin()->first; ++n)
                EXPECT_EQ(lines.count(n), 1u) << "hole at " << n;
            EXPECT_GE(lines.rbegin()->first, int32_t(before["playerBlock"].integer) + 3);
            EXPECT_EQ(BrokenSeams(Bytes(WorldOf(home, 1))), std::vector<std::string>{});
            int rebuilt = 0;
            for (const auto& entry : lines)
                rebuilt += was.count(entry.first) == 0;
            blocksColumn = std::to_string(was.size()) + " of " + std::to_string(BlockLines(world).size()) + " / " + std::to_string(keptBlocks) +
                           " / " + std::to_string(rebuilt);
            break;
        }
        }
        table << "| " << row.name << " | " << did << " | " << keysColumn << " | " << inventoryColumn << " | " << deerColumn << " | "
              << blocksColumn << " | " << (damagedKept || newGame ? "yes" : row.damaged == File::kNone ? "-" : "nothing to keep") << " |\n";
    }
    std::cout << table.str();
}

// Damaged preferences: slots 2 and 3 and the keys of slot 1 are compared
// with the base after the run; a slot the damage cost is never started over.
TEST_F(SaveDamageRun, DamagedPreferencesCostOnlyTheSlotsTheyTouch)
{
    ASSERT_TRUE(s_Built);
    ASSERT_TRUE(s_BaseReady) << s_BaseOutput;
    const std::string prefs = Bytes(PrefsOf(Base()));
    std::string flipped2 = prefs;
    flipped2[EntryAt(prefs, "health2") + 22] ^= 0x08;
    std::string flipped1 = prefs;
    flipped1[EntryAt(prefs, "playerBlock1") + 30] ^= 0x40;

    const struct
    {
        const char* name;
        std::string file;
        bool keepBackup;
        // The slots whose keys must come out as they went in.
        std::vector<int> intact;
        // The slot the title must not start over.
        int lostSlot;
    } cases[] = {
        {"truncated in slot 3, backup kept", prefs.substr(0, EntryAt(prefs, "health3") + 7), true, {1, 2, 3}, 0},
        {"truncated in slot 3, no backup", prefs.substr(0, EntryAt(prefs, "health3") + 7), false, {1, 2}, 3},
        {"a bit of slot 2 flipped, no backup", flipped2, false, {1, 3}, 2},
        {"slot 1's block flipped, no backup", flipped1, false, {2, 3}, 1},
    };
    UserDefaults before(PrefsOf(Base()).string());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = CopyOfBase(std::string("prefs-") + std::to_string(&c - cases));
        Put(PrefsOf(home), c.file);
        if (!c.keepBackup)
            fs::remove(GetBackupPath(PrefsOf(home).string()));
        const std::string world1 = Bytes(WorldOf(home, 1));

        const ProcessResult run = BootContinueAndQuit(home, "prefs");
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(run.output.find("is corrupted"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
        // The damaged file is kept as it was.
        EXPECT_EQ(Bytes(PrefsOf(home).string() + ".damaged"), c.file);

        UserDefaults after(PrefsOf(home).string());
        for (int slot : c.intact)
        {
            SlotValues was = ReadSlot(before, slot), is = ReadSlot(after, slot);
            if (slot == 1 && c.lostSlot != 1)
            {
                // Slot 1 was played on: its place and counters move on.
                EXPECT_EQ(is["playerBlock"].integer >= 1, true) << slot;
                EXPECT_EQ(was["gameMode"], is["gameMode"]);
                EXPECT_EQ(was["deerType"], is["deerType"]);
                continue;
            }
            EXPECT_EQ(was, is) << "slot " << slot;
            EXPECT_EQ(Bytes(WorldOf(Base(), slot)), Bytes(WorldOf(home, slot))) << "slot " << slot;
        }
        if (c.lostSlot != 0)
        {
            // No new game was started over it: its world stays, and the
            // title waited with the slot row open.
            EXPECT_EQ(run.output.find("a new game in slot"), std::string::npos) << run.output;
            EXPECT_EQ(Bytes(WorldOf(Base(), c.lostSlot)), Bytes(WorldOf(home, c.lostSlot)));
        }
        if (c.lostSlot == 1)
        {
            EXPECT_EQ(world1, Bytes(WorldOf(home, 1)));
            EXPECT_EQ(run.output.find("continuing slot"), std::string::npos) << run.output;
        }
    }
}

// The player's own run: a new game in slot 1 and 700 frames of play, so the
// backup holds the slot as it was before its game began (fresh keys); then
// the file cut to two thirds, or just before the deer's block. The slot's
// keys could not be recovered: the title says so and waits, and its world is
// not written over. The next boot (the file whole again with what survived
// of the slot) does not start it over either: it continues the slot, or,
// with the deer's block gone, waits on the slot row; every block of the
// world stays.
TEST_F(SaveDamageRun, ABackupFromBeforeTheGameGivesNoSlotBack)
{
    ASSERT_TRUE(s_Built);
    const fs::path played = s_Scratch->Path() / "before-the-game";
    const ProcessResult run =
        PlayIn(played, "before-the-game", AfterTitle("30 key down space\n32 key up space\n90 key down right\n"), AfterTitle(700), 0);
    ASSERT_EQ(0, run.exitCode) << run.output;
    ASSERT_NE(run.output.find("a new game in slot 1"), std::string::npos) << run.output;
    const std::string world = Bytes(WorldOf(played, 1));
    ASSERT_GT(CheckWorldText(world).wholeBlocks.size(), 3u) << world;
    const std::string prefs = Bytes(PrefsOf(played));
    ASSERT_TRUE(fs::exists(GetBackupPath(PrefsOf(played).string())));

    const struct
    {
        const char* name;
        size_t cut;
        const char* secondBoot;
    } cases[] = {
        {"two thirds", prefs.size() * 2 / 3, "continuing slot 1"},
        {"before the deer's block", EntryAt(prefs, "playerBlock1"), "menuManager: the title menu is open"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = s_Scratch->Path() / (std::string("cut-") + std::to_string(&c - cases));
        fs::remove_all(home);
        fs::copy(played, home, fs::copy_options::recursive);
        Put(PrefsOf(home), prefs.substr(0, c.cut));
        for (const char* boot : {"damaged", "again"})
        {
            SCOPED_TRACE(boot);
            const ProcessResult booted = BootContinueAndQuit(home, std::string("cut-") + boot);
            ASSERT_EQ(0, booted.exitCode) << booted.output;
            EXPECT_EQ(booted.output.find("a new game in slot"), std::string::npos) << booted.output;
            if (std::string(boot) == "damaged")
            {
                EXPECT_NE(booted.output.find("is corrupted"), std::string::npos) << booted.output;
                EXPECT_NE(booted.output.find("Any key group from 1 on that the file lost could not be recovered."), std::string::npos)
                    << booted.output;
                EXPECT_EQ(booted.output.find("continuing slot"), std::string::npos) << booted.output;
                EXPECT_EQ(world, Bytes(WorldOf(home, 1)));
                continue;
            }
            EXPECT_NE(booted.output.find(c.secondBoot), std::string::npos) << booted.output;
            const WorldTextCheck now = CheckWorldText(Bytes(WorldOf(home, 1)));
            for (int32_t n : CheckWorldText(world).wholeBlocks)
                EXPECT_EQ(now.wholeBlocks.count(n), 1u) << n;
        }
    }
}

// Saves that fail while the player plays: the world's first write meets a
// full disk (its temporary file is on a device that is always full), the
// preferences cannot be written at all (a folder where their temporary
// file goes). The player reads it on screen once, over the pause menu;
// pausing again does not repeat it, and the old files stay as they were.
TEST_F(SaveDamageRun, SaveFailuresAreToldOnScreenOnce)
{
    ASSERT_TRUE(s_Built);
    ASSERT_TRUE(s_BaseReady) << s_BaseOutput;
    const fs::path home = CopyOfBase("save-fails");
    const std::string prefs = Bytes(PrefsOf(home));
    fs::create_symlink("/dev/full", WorldOf(home, 1).string() + ".tmp");
    fs::create_directories(PrefsOf(home).string() + ".tmp");
    const ProcessResult run = PlayIn(home, "save-fails",
                                     AfterTitle("30 key down space\n32 key up space\n200 key down p\n202 key up p\n"
                                                "300 key down p\n302 key up p\n400 key down p\n402 key up p\n"
                                                "460 key down p\n462 key up p\n"),
                                     AfterTitle(520), AfterTitle(250));
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(run.output.find("continuing slot 1"), std::string::npos) << run.output;
    size_t told = 0;
    for (size_t at = run.output.find("saveNotice: "); at != std::string::npos; at = run.output.find("saveNotice: ", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << run.output;
    EXPECT_NE(run.output.find("saveNotice: Your game could not be saved: the disk is full."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("The world file could not be written"), std::string::npos) << run.output;
    EXPECT_EQ(prefs, Bytes(PrefsOf(home)));
    EXPECT_TRUE(fs::exists(Shot("save-fails")));
}

// Damaged world files of slot 1: continuing rebuilds what is missing from
// the slot and the deer stands on ground; the other slots' worlds and keys
// are untouched and the damaged file is kept.
TEST_F(SaveDamageRun, DamagedWorldFilesAreRebuiltAroundTheDeer)
{
    ASSERT_TRUE(s_Built);
    ASSERT_TRUE(s_BaseReady) << s_BaseOutput;
    const std::string world = Bytes(WorldOf(Base(), 1));
    UserDefaults before(PrefsOf(Base()).string());
    const int32_t start = ReadSlot(before, 1)["playerBlock"].integer;
    ASSERT_GE(start, 3) << s_BaseOutput;
    const WorldTextCheck baseWorld = CheckWorldText(world);
    const size_t startLine = world.find("<" + std::to_string(start) + "><type>");
    ASSERT_NE(startLine, std::string::npos);
    ASSERT_EQ(BrokenSeams(world), std::vector<std::string>{});
    // The lines of the blocks two behind and one ahead of the deer flipped:
    // two runs to rebuild, with whole blocks after each.
    std::string twoGaps = world;
    for (int32_t n : {start - 2, start + 1})
    {
        const size_t line = twoGaps.find("<" + std::to_string(n) + "><type>");
        ASSERT_NE(line, std::string::npos) << n;
        twoGaps[line + 1] = 'X';
    }
    std::string brokenEnd = world;
    const size_t endLine = brokenEnd.find("</lastEndPosition>");
    ASSERT_NE(endLine, std::string::npos);
    brokenEnd[endLine + 3] = '#';

    enum class Damage
    {
        kMissing,
        kUnreadable,
        // Unreadable, and every name it could be kept under is taken.
        kUnreadableStuck,
        kBytes,
    };
    const struct
    {
        const char* name;
        Damage damage;
        std::string file;
        // Whether every block of the base world must come out whole.
        bool keepsAllBlocks;
    } cases[] = {
        {"missing", Damage::kMissing, "", false},
        {"unreadable (a folder in its place)", Damage::kUnreadable, "", false},
        {"unreadable and impossible to move aside", Damage::kUnreadableStuck, "", false},
        {"truncated inside the start block's line", Damage::kBytes, world.substr(0, startLine + 20), false},
        {"end-position line damaged", Damage::kBytes, brokenEnd, true},
        {"two block lines around the deer damaged", Damage::kBytes, twoGaps, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = CopyOfBase(std::string("world-") + std::to_string(&c - cases));
        const fs::path path = WorldOf(home, 1);
        fs::remove(path);
        if (c.damage == Damage::kUnreadable || c.damage == Damage::kUnreadableStuck)
            fs::create_directories(path / "inside");
        if (c.damage == Damage::kUnreadableStuck)
        {
            Put(path.string() + ".damaged", "taken");
            for (int n = 2; n <= 100; ++n)
                Put(path.string() + ".damaged-" + std::to_string(n), "taken");
        }
        if (c.damage == Damage::kBytes)
            Put(path, c.file);

        const ProcessResult run = BootContinueAndQuit(home, "world");
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(run.output.find("continuing slot 1"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;

        // The damaged file is kept as it was.
        if (c.damage == Damage::kUnreadable)
        {
            EXPECT_TRUE(fs::is_directory(path.string() + ".damaged/inside"));
        }
        else if (c.damage == Damage::kBytes)
        {
            EXPECT_EQ(Bytes(path.string() + ".damaged"), c.file);
        }

        UserDefaults after(PrefsOf(home).string());
        SlotValues slot1 = ReadSlot(after, 1);
        EXPECT_GT(slot1["playerY"].real, -20.0) << run.output;
        for (int slot : {2, 3})
        {
            EXPECT_EQ(ReadSlot(before, slot), ReadSlot(after, slot)) << "slot " << slot;
            EXPECT_EQ(Bytes(WorldOf(Base(), slot)), Bytes(WorldOf(home, slot))) << "slot " << slot;
        }
        if (c.damage == Damage::kUnreadableStuck)
        {
            // Played on a world rebuilt in memory; nothing written over it.
            EXPECT_TRUE(fs::is_directory(path / "inside"));
            EXPECT_NE(run.output.find("is not saved"), std::string::npos) << run.output;
            continue;
        }
        // The world written at quit is whole around the deer, which stands
        // on it rather than falling.
        const WorldTextCheck check = CheckWorldText(Bytes(path));
        EXPECT_TRUE(check.faults.empty());
        EXPECT_TRUE(check.wholeEndPosition);
        for (int32_t n = std::max(0, start - 3); n <= start; ++n)
            EXPECT_EQ(check.wholeBlocks.count(n), 1u) << n;
        // Rebuilt blocks neither overlap the whole ones nor leave holes.
        EXPECT_EQ(BrokenSeams(Bytes(path)), std::vector<std::string>{});
        if (c.keepsAllBlocks)
        {
            for (int32_t n : baseWorld.wholeBlocks)
                EXPECT_EQ(check.wholeBlocks.count(n), 1u) << n;
        }
    }
}
} // namespace SaveDamageRunTestsFile
