#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The text of a slot's world: one line per generated block,
//   <N><type>NAME(Clone)</type><x>X</x><y>Y</y><z>Z</z></N>
// and at most one end-position line,
//   <lastEndPosition><x>X</x><y>Y</y></lastEndPosition>
// Lines are found and cut by plain text search, as the game always did; a
// line that does not have this form is reported and passed over, the rest
// of the world stays usable.

// Where the chain of a world without a stored end position continues.
inline constexpr float kFreshWorldEndX = 111.5f;

struct WorldBlockEntry
{
    int32_t number = 0;
    // The instance name: the prefab's name followed by "(Clone)".
    std::string typeName;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The prefab's name: the instance name less "(Clone)".
    std::string PrefabName() const;
    bool operator==(const WorldBlockEntry&) const = default;
};

// A 32-bit float in the script runtime's default text form: integral values
// without a decimal point ("37"), others with up to seven significant digits.
std::string FormatWorldFloat(float value);
// The script language's parsers; false for text that is no number.
bool ParseWorldFloat(std::string_view text, float& outValue);
bool ParseWorldInt(std::string_view text, int32_t& outValue);

std::string FormatBlockEntry(const WorldBlockEntry& entry);
std::string FormatLastEndPositionEntry(float x, float y);

// Reads one block line. False with the reason when it lacks a tag, a value
// holds one (two lines run together), its two
// numbers differ, its name is not a "(Clone)" instance name or a coordinate
// is no number.
bool ParseBlockEntry(std::string_view line, WorldBlockEntry& outEntry, std::string& outReason);

// The first well-formed line of block `number`: the search is for "<",
// the number and ">" together, so block 5 never matches block 15's line.
// Malformed lines of that number are passed over, each adding a message to
// `outFaults`. False when the world has no usable line of the block.
bool FindBlockEntry(const std::string& text, int32_t number, std::string& outLine, std::vector<std::string>& outFaults);

// Removes every end-position line, folds the empty lines that leaves and
// appends the new one. Only
// the lines that open an end position are removed, each to its own line
// feed, whatever tags they lack. Returns how many were removed.
size_t ReplaceLastEndPosition(std::string& text, float x, float y);

// A world read from disk, line by line: the whole block lines, whether a
// whole end position is there, and the text less every damaged line (one
// cut short by a truncated file, a flipped byte). `faults` names each line
// dropped; none means the text is as it was.
struct WorldTextCheck
{
    std::string cleanText;
    std::set<int32_t> wholeBlocks;
    bool wholeEndPosition = false;
    std::vector<std::string> faults;
};
WorldTextCheck CheckWorldText(const std::string& text);

// The blocks a continued slot needs but its world lacks, in the order to
// make them: from the first block to three ahead of the start block (the
// world always holds three around the deer) and on to the farthest whole
// block, so that the chain has no hole: a block made later for a hole would
// stand where the chain ends, not in its place. None for a slot that starts
// no game (start block below 0).
std::vector<int32_t> BlocksToRebuild(const std::set<int32_t>& wholeBlocks, int32_t startBlock);

// Moves every whole block line numbered above `number` by (dx, dy): the
// blocks beyond a rebuilt gap then begin where the gap's new blocks end.
// Other lines stay as they are.
void ShiftBlocksAbove(std::string& text, int32_t number, float dx, float dy);

// The stored end position; (111.5, 0) when the world has none or its line is
// malformed (reported in `outFaults`).
void ReadLastEndPosition(const std::string& text, float& outX, float& outY, std::vector<std::string>& outFaults);

// The three blocks a new world begins with. The title menu's new game starts
// on a save block, the slot reset on the elder's block, the multiplayer
// lobby on a save block followed by an uncommon one.
enum class NewWorldKind
{
    kNewGame,
    kSlotReset,
    kMultiplayer,
};
std::string NewWorldText(NewWorldKind kind);

// The world file of a slot: <persistent folder>/SaveData<slot>.xml.
std::string WorldFilePath(const std::string& persistentFolder, int32_t slot);

// Replaces the file whole: the text goes to a temporary file that is renamed
// over the old one, so a crash leaves the old world or the new one, never
// none. False with the reason in `error`.
bool WriteWorldFile(const std::string& path, const std::string& text, std::string& error);
// A missing file reads as empty text; false only when it exists and cannot
// be read.
bool ReadWorldFile(const std::string& path, std::string& outText, std::string& error);
