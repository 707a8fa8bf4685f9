#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/terrain/WorldGenerator.h"
#include "game/world/terrain/WorldText.h"
#include "tests/game/ContentText.h"

namespace
{
TEST(WorldText, BlockEntriesRoundTrip)
{
    const WorldBlockEntry entries[] = {
        {0, "orchard-elder01(Clone)", 0.0f, 0.0f, 0.0f},
        {37, "cave-common-large02(Clone)", 1369.0f, -2.0f, 0.0f},
        {123456, "snow-exit01(Clone)", 4567.125f, 3.5f, 0.0f},
        {9, "swamp-puzzle01(Clone)", 0.1f, -0.25f, 12.75f},
    };
    for (const WorldBlockEntry& entry : entries)
    {
        const std::string line = FormatBlockEntry(entry);
        WorldBlockEntry read;
        std::string reason;
        ASSERT_TRUE(ParseBlockEntry(line, read, reason)) << line << ": " << reason;
        EXPECT_EQ(read, entry) << line;
    }
    EXPECT_EQ(FormatBlockEntry({1, "orchard-lesscommon-large01(Clone)", 37.0f, 0.0f, 0.0f}),
              "<1><type>orchard-lesscommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>");
    EXPECT_EQ(FormatLastEndPositionEntry(111.5f, -2.0f), "<lastEndPosition><x>111.5</x><y>-2</y></lastEndPosition>");
    EXPECT_EQ(WorldBlockEntry({3, "cliff-exit01(Clone)"}).PrefabName(), "cliff-exit01");

    // Seven significant digits, as the runtime writes a single.
    EXPECT_EQ(FormatWorldFloat(-1.0f / 3.0f), "-0.3333333");
    float read = 0.0f;
    ASSERT_TRUE(ParseWorldFloat("-0.3333333", read));
    EXPECT_NEAR(read, -1.0f / 3.0f, 1e-7f);
}

TEST(WorldText, MalformedEntriesAreRefused)
{
    const char* const lines[] = {
        "",
        "<4><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z>",           // closing tag missing
        "<4><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></5>",       // closing tag of another block
        "<4><type>(Clone)</type><x>1</x><y>0</y><z>0</z></4>",                          // no prefab name
        "<4><type>abc</type><x>1</x><y>0</y><z>0</z></4>",                              // shorter than "(Clone)"
        "<4><type>cave-common-large01</type><x>1</x><y>0</y><z>0</z></4>",              // not an instance name
        "<4><type>cave-common-large01(Clone)<x>1</x><y>0</y><z>0</z></4>",              // type not closed
        "<4><type>cave-common-large01(Clone)</type><x>one</x><y>0</y><z>0</z></4>",     // x no number
        "<4><type>cave-common-large01(Clone)</type><x>1</x><z>0</z></4>",               // y missing
        "<four><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></four>", // number no number
        "<-4><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></-4>",     // negative number
        "<4><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></4>junk",   // text after the close
        // Two lines run together: tags inside a value, one of them the end
        // position's, which a save would erase with its line.
        "<4><type>cave-common-large01(Clone)</ty><lastEndPosition><type>cave-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></4>",
        "<4><type>cave-common-large01(Clone)</type><x>1<y>0</x><y>0</y><z>0</z></4>",
    };
    for (const char* line : lines)
    {
        WorldBlockEntry entry;
        std::string reason;
        EXPECT_FALSE(ParseBlockEntry(line, entry, reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
}

TEST(WorldText, FindsTheFirstWellFormedLineOfABlock)
{
    const std::string text = "<15><type>a-common-large01(Clone)</type><x>1</x><y>0</y><z>0</z></15>\n"
                             "<5><type>a-common-large01(Clone)</type><x>2</x><y>0</y>\n"
                             "\n"
                             "<5><type>b-common-large01(Clone)</type><x>3</x><y>0</y><z>0</z></5>\n";
    std::string line;
    std::vector<std::string> faults;
    ASSERT_TRUE(FindBlockEntry(text, 5, line, faults));
    EXPECT_EQ(line, "<5><type>b-common-large01(Clone)</type><x>3</x><y>0</y><z>0</z></5>");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("block 5"), std::string::npos);

    faults.clear();
    EXPECT_TRUE(FindBlockEntry(text, 15, line, faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_FALSE(FindBlockEntry(text, 1, line, faults));
    EXPECT_FALSE(FindBlockEntry("", 0, line, faults));
    EXPECT_TRUE(faults.empty());
}

TEST(WorldText, EndPositionIsReplacedNotRepeated)
{
    std::string text = NewWorldText(NewWorldKind::kSlotReset);
    float x = 0.0f, y = 0.0f;
    std::vector<std::string> faults;
    ReadLastEndPosition(text, x, y, faults);
    EXPECT_EQ(x, 111.5f);
    EXPECT_EQ(y, 0.0f);

    // A new world has none to replace.
    std::string fresh = text;
    EXPECT_EQ(ReplaceLastEndPosition(fresh, 148.5f, 0.0f), 0u);

    // Two stored end positions: one write leaves one.
    text += "<lastEndPosition><x>1</x><y>2</y></lastEndPosition>\n<lastEndPosition><x>3</x><y>4</y></lastEndPosition>\n";
    EXPECT_EQ(ReplaceLastEndPosition(text, 148.5f, -1.5f), 2u);
    text += "\n" + FormatBlockEntry({3, "orchard-entrance01(Clone)", 111.0f, 0.0f, 0.0f});
    EXPECT_EQ(text, NewWorldText(NewWorldKind::kSlotReset) + "\n<lastEndPosition><x>148.5</x><y>-1.5</y></lastEndPosition>\n" +
                        "<3><type>orchard-entrance01(Clone)</type><x>111</x><y>0</y><z>0</z></3>");
    ReadLastEndPosition(text, x, y, faults);
    EXPECT_EQ(x, 148.5f);
    EXPECT_EQ(y, -1.5f);
    EXPECT_TRUE(faults.empty());

    // An end position that never closes is cut to its line's end, the
    // blocks after it stay.
    std::string broken = "<lastEndPosition><x>9</x><y>9</y>\n<0><type>orchard-elder01(Clone)</type><x>0</x><y>0</y><z>0</z></0>";
    ReadLastEndPosition(broken, x, y, faults);
    EXPECT_EQ(x, 111.5f);
    EXPECT_EQ(faults.size(), 1u);
    EXPECT_EQ(ReplaceLastEndPosition(broken, 5.0f, 6.0f), 1u);
    EXPECT_EQ(broken, "<0><type>orchard-elder01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                      "<lastEndPosition><x>5</x><y>6</y></lastEndPosition>");

    // However many lines carry the tag (damage can make more than a world
    // gathers), the written position is the one read back.
    std::string many;
    for (int i = 0; i < 11; ++i)
        many += "junk<lastEndPosition>junk\n";
    many += "<lastEndPosition><x>7</x><y>8</y></lastEndPosition>\n";
    EXPECT_EQ(ReplaceLastEndPosition(many, 1.5f, 2.5f), 12u);
    ReadLastEndPosition(many, x, y, faults);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(many, "\n<lastEndPosition><x>1.5</x><y>2.5</y></lastEndPosition>");
}

// A damaged end-position line goes alone: the blocks after it stay,
// whichever of its tags is missing.
TEST(WorldText, ADamagedEndPositionLineTakesOnlyItself)
{
    const std::string block3 = FormatBlockEntry({3, "orchard-entrance01(Clone)", 111.0f, 0.0f, 0.0f});
    const std::string block4 = FormatBlockEntry({4, "orchard-common-large02(Clone)", 148.0f, 0.0f, 0.0f});
    const std::string after = block3 + "\n" + block4 + "\n<lastEndPosition><x>1</x><y>2</y></lastEndPosition>";
    const char* const damaged[] = {
        "<lastEndPosition><x>9</x><y>9</y></lastEndPositio",
        "<lastEndPosition><x>9</x><y>9</y>",
        "<lastEndPosition><x>9</x><y>9</y></lastEndPosition",
        "<lastEndPosition>",
    };
    for (const char* line : damaged)
    {
        SCOPED_TRACE(line);
        std::string text = NewWorldText(NewWorldKind::kNewGame) + line + "\n" + after;
        ReplaceLastEndPosition(text, 5.0f, 6.0f);
        EXPECT_EQ(text, NewWorldText(NewWorldKind::kNewGame) + block3 + "\n" + block4 +
                            "\n\n<lastEndPosition><x>5</x><y>6</y></lastEndPosition>");
        EXPECT_EQ(CheckWorldText(text).wholeBlocks, (std::set<int32_t>{0, 1, 2, 3, 4}));
    }
}

// A world read back damaged keeps every whole line and names the others;
// an intact world passes unchanged.
TEST(WorldText, CheckingAWorldKeepsEveryWholeLine)
{
    std::string world = NewWorldText(NewWorldKind::kNewGame);
    for (int32_t n = 3; n < 8; ++n)
        world += FormatBlockEntry({n, "orchard-common-large02(Clone)", 37.0f * float(n), 0.0f, 0.0f}) + "\n";
    world += FormatLastEndPositionEntry(296.5f, 0.0f);
    const size_t block5 = world.find("<5>");
    std::string flipped = world;
    flipped[block5 + 1] ^= 0x04;
    std::string flippedEnd = world;
    flippedEnd[flippedEnd.size() - 20] ^= 0x01;

    const struct
    {
        const char* name;
        std::string text;
        std::set<int32_t> whole;
        bool endPosition;
        size_t faults;
    } cases[] = {
        {"intact", world, {0, 1, 2, 3, 4, 5, 6, 7}, true, 0},
        {"cut inside block 5", world.substr(0, block5 + 30), {0, 1, 2, 3, 4}, false, 1},
        {"cut after block 4's line feed", world.substr(0, block5), {0, 1, 2, 3, 4}, false, 0},
        {"a flipped byte in block 5", flipped, {0, 1, 2, 3, 4, 6, 7}, true, 1},
        {"a flipped byte in the end position", flippedEnd, {0, 1, 2, 3, 4, 5, 6, 7}, false, 1},
        {"zeros", std::string(200, '\0'), {}, false, 1},
        {"empty", "", {}, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const WorldTextCheck check = CheckWorldText(c.text);
        EXPECT_EQ(check.wholeBlocks, c.whole);
        EXPECT_EQ(check.wholeEndPosition, c.endPosition);
        EXPECT_EQ(check.faults.size(), c.faults);
        if (c.faults == 0)
        {
            EXPECT_EQ(check.cleanText, c.text);
        }
        EXPECT_EQ(CheckWorldText(check.cleanText).faults.size(), 0u);
    }
}

TEST(WorldText, TheBlocksAContinuedSlotNeedsRebuilt)
{
    const struct
    {
        std::set<int32_t> whole;
        int32_t start;
        std::vector<int32_t> rebuilt;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 7, {}},
        {{0, 1, 2, 3, 4}, 7, {5, 6, 7, 8, 9, 10}},
        // Every block between the last whole one and the deer: none is
        // left a hole.
        {{0, 1, 2}, 9, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {{}, 2, {0, 1, 2, 3, 4, 5}},
        {{0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, 7, {5}},
        {{0, 1, 2, 3, 4, 5, 6, 8, 9}, 7, {7, 10}},
        // Holes far behind the deer and beyond the blocks around it.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 22}, 4, {14, 21}},
        {{0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 12, {2, 3, 4, 14, 15}},
        // The deer on the first block: the blocks around it too.
        {{0, 1, 2, 3}, 0, {}},
        {{0, 1, 3}, 0, {2}},
        {{}, -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlocksToRebuild(c.whole, c.start), c.rebuilt) << c.start;
}

// Only the whole block lines above the gap move; the end position, block 15
// (whose number starts like 1's) and lines of other shapes stay.
TEST(WorldText, ShiftingTheBlocksAboveAGapMovesOnlyThem)
{
    std::string text = "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                       "<1><type>orchard-common-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                       "<3><type>orchard-common-large03(Clone)</type><x>111</x><y>2</y><z>0</z></3>\n"
                       "\n"
                       "<15><type>cave-exit01(Clone)</type><x>518</x><y>-4.5</y><z>0.5</z></15>\n"
                       "<lastEndPosition><x>555.5</x><y>-4.5</y></lastEndPosition>";
    ShiftBlocksAbove(text, 1, -37.0f, 2.0f);
    EXPECT_EQ(text, "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                    "<1><type>orchard-common-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                    "<3><type>orchard-common-large03(Clone)</type><x>74</x><y>4</y><z>0</z></3>\n"
                    "\n"
                    "<15><type>cave-exit01(Clone)</type><x>481</x><y>-2.5</y><z>0.5</z></15>\n"
                    "<lastEndPosition><x>555.5</x><y>-4.5</y></lastEndPosition>");
    const std::string before = text;
    ShiftBlocksAbove(text, 15, 10.0f, 10.0f);
    EXPECT_EQ(text, before);
}

TEST(WorldText, NewWorldsAndTheBlocksAroundTheStart)
{
    EXPECT_EQ(NewWorldText(NewWorldKind::kNewGame), "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>\n"
                                                    "<1><type>orchard-lesscommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"
                                                    "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n");
    const std::string multiplayer = NewWorldText(NewWorldKind::kMultiplayer);
    EXPECT_EQ(multiplayer.rfind("<0><type>orchard-save-large01(Clone)</type>", 0), 0u);
    EXPECT_NE(multiplayer.find("\n<1><type>orchard-uncommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>\n"), std::string::npos);
    EXPECT_EQ(WorldFilePath("/home/deer/.local/share/velko", 2), "/home/deer/.local/share/velko/SaveData2.xml");

    EXPECT_EQ(BlocksAroundStart(-1), std::vector<int32_t>{});
    EXPECT_EQ(BlocksAroundStart(0), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(BlocksAroundStart(10), (std::vector<int32_t>{7, 8, 9, 10, 11, 12, 13}));

    // A new game in the normal mode reads save block 0 but has entered no
    // block: it loads nothing, so no block 3 is looked for before the world
    // makes it.
    const struct
    {
        bool normal;
        int32_t saveBlock, playerBlock, start;
    } starts[] = {{true, 0, -1, -1}, {false, 0, -1, -1}, {true, 4, 9, 4}, {false, 4, 9, 9}, {true, 0, 0, 0}, {false, 7, 0, 0}};
    for (const auto& s : starts)
        EXPECT_EQ(StartingBlock(s.normal, s.saveBlock, s.playerBlock), s.start) << s.normal << " " << s.saveBlock << " " << s.playerBlock;

    // A network client's steps are told to the host, which asks for the
    // block three from the one the client left.
    const struct
    {
        bool client;
        int32_t player, entered;
        BlockRequest::Kind kind;
        int32_t number;
    } steps[] = {{false, 7, 8, BlockRequest::kAhead, 11}, {false, 8, 7, BlockRequest::kBehind, 4},  {false, 8, 8, BlockRequest::kNone, 0},
                 {false, -1, 0, BlockRequest::kAhead, 3}, {true, 7, 8, BlockRequest::kAhead, 10},   {true, 8, 7, BlockRequest::kBehind, 5},
                 {true, 8, 8, BlockRequest::kNone, 0},    {true, 0, -1, BlockRequest::kBehind, -3}, {true, -1, 0, BlockRequest::kAhead, 2}};
    for (const auto& step : steps)
    {
        const BlockRequest request =
            step.client ? ClientRequestOnEnter(step.player, step.entered) : RequestOnEnter(step.player, step.entered);
        EXPECT_EQ(request.kind, step.kind) << step.client << " " << step.player << " -> " << step.entered;
        if (step.kind != BlockRequest::kNone)
        {
            EXPECT_EQ(request.number, step.number);
        }
    }
    EXPECT_TRUE(IsFarBlock(10, 14));
    EXPECT_FALSE(IsFarBlock(10, 13));
    EXPECT_TRUE(IsFarBlock(10, 6));
}

// In a network game a block goes only when both players are more than three
// from it.
TEST(WorldText, TheHostKeepsBlocksNearEitherPlayer)
{
    const struct
    {
        int32_t host, client, block;
        bool far;
    } blocks[] = {{10, 3, 7, false}, {10, 3, 14, true}, {10, 3, 6, false}, {10, 3, -1, true}, {10, 10, 13, false}, {0, 0, 4, true}};
    for (const auto& b : blocks)
        EXPECT_EQ(IsFarFromBoth(b.host, b.client, b.block), b.far) << b.host << " " << b.client << " " << b.block;
}
} // namespace

namespace
{
// The block names of the play scene's terrain list `list` ("snowTerrain"),
// or of all seven from the first when `list` is empty.
std::vector<std::string> ListedBlocks(const std::string& text, const std::string& list = "")
{
    const size_t from = text.find((list.empty() ? std::string("orchardTerrain") : list) + " = [");
    std::vector<std::string> listed;
    if (from == std::string::npos)
        return listed;
    const size_t to = list.empty() ? text.find("\n    }", from) : text.find(']', from);
    for (size_t at = text.find('@', from); at != std::string::npos && at < to; at = text.find('@', at + 1))
    {
        // References write a name's '-' as '_'.
        std::string name = text.substr(at + 1, text.find_first_of(",]", at) - at - 1);
        std::replace(name.begin(), name.end(), '_', '-');
        listed.push_back(name);
    }
    return listed;
}
} // namespace

// Every block the play scene's generator can make (its seven terrain lists)
// is a block prefab of the content, and its entry comes back from the world
// file whole, far along the world: the props on those blocks (the train and
// its cart, the obelisks, the altar, doors, statues, traps) return with
// their block when a slot is continued.
TEST(WorldText, EveryBlockOfTheGeneratorsListsRoundTripsThroughTheWorldFile)
{
    const std::filesystem::path content = VELKO_CONTENT_FOLDER;
    std::set<std::string> prefabs;
    for (const auto& file : std::filesystem::recursive_directory_iterator(content))
    {
        if (file.path().extension() != ".blocks")
            continue;
        std::ifstream in(file.path());
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string word, name;
            if (words >> word >> name && word == "block")
                prefabs.insert(name);
        }
    }
    const std::vector<std::string> listed = ListedBlocks(ContentFileText("scenes/mainLevel.content"));
    ASSERT_GE(listed.size(), 63u);
    int32_t number = 1000;
    for (const std::string& name : listed)
    {
        EXPECT_TRUE(prefabs.count(name)) << name << " is listed but no block prefab";
        const WorldBlockEntry entry{number, name + "(Clone)", 37.0f * float(number), -6.0f, 0.0f};
        WorldBlockEntry read;
        std::string reason;
        ASSERT_TRUE(ParseBlockEntry(FormatBlockEntry(entry), read, reason)) << name << ": " << reason;
        EXPECT_EQ(read, entry);
        EXPECT_EQ(read.PrefabName(), name);
        ++number;
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), "desert-uncommon-large06train"), listed.end());
}

// Each terrain list holds only its own biome's blocks (the generator makes
// a list's blocks in that biome's run), and the whale, its inside and its
// door live in the block the generator lets in once the matches are taken:
// the snow's "snow-uncommon-iceberg-large05".
TEST(WorldText, EachBiomeListsItsOwnBlocksAndTheWhaleLivesInTheIcebergBlock)
{
    const std::string level = ContentFileText("scenes/mainLevel.content");
    for (const char* biome : kBiomeNames)
    {
        const std::vector<std::string> listed = ListedBlocks(level, std::string(biome) + "Terrain");
        EXPECT_GE(listed.size(), 9u) << biome;
        for (const std::string& name : listed)
            EXPECT_EQ(name.rfind(std::string(biome) + "-", 0), 0u) << name << " in the " << biome << " list";
    }
    const std::vector<std::string> snow = ListedBlocks(level, "snowTerrain");
    EXPECT_NE(std::find(snow.begin(), snow.end(), "snow-uncommon-iceberg-large05"), snow.end());

    // The objects of the whale's that hang on a block hang on that one:
    // every one of its inside, and in the arenas its anchor and its door.
    const auto blockFathers = [](const std::string& text)
    {
        std::vector<std::string> fathers;
        for (size_t at = text.find("m_Father = @"); at != std::string::npos; at = text.find("m_Father = @", at + 1))
        {
            const std::string father = text.substr(at + 12, text.find('\n', at) - at - 12);
            for (const char* biome : kBiomeNames)
                if (father.rfind(std::string(biome) + "_", 0) == 0)
                    fathers.push_back(father);
        }
        return fathers;
    };
    const std::vector<std::string> inside = blockFathers(ContentFileText("prefabs/whaleInside.content"));
    EXPECT_GE(inside.size(), 10u);
    for (const std::string& father : inside)
        EXPECT_EQ(father, "snow_uncommon_iceberg_large05_transform");
    const std::string arenas = ContentFileText("prefabs/arenas.content");
    for (const char* name : {"\ngameobject \"Whale Anchor\"", "\ngameobject \"Whale Door\""})
    {
        const size_t at = arenas.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        const std::vector<std::string> fathers = blockFathers(arenas.substr(at, arenas.find("\n}", at) - at));
        EXPECT_EQ(fathers, std::vector<std::string>{"snow_uncommon_iceberg_large05_transform"}) << name;
    }
}
