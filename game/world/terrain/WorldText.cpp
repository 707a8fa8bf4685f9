/*
 * Turns a slot's world text into block entries and back, and edits that text in memory. Parsing
 * moves one cursor over the tags of a line and hands the values to the script language's parsers;
 * formatting writes the same form, so its lines can be read back. Finding, checking and shifting
 * blocks all go through ParseBlockEntry, so they agree on which line is whole.
 * ReplaceLastEndPosition and ShiftBlocksAbove change only the caller's string, and nothing reaches
 * the disk before WriteWorldFile. CheckWorldText yields the set of whole blocks that
 * BlocksToRebuild takes.
 */
#include "game/world/terrain/WorldText.h"

#include <algorithm>

#include "Platform/Shell/AtomicFile.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/VelkoScriptLang.h"
#include "scripting-api/Math/MathText.h"

namespace
{
constexpr std::string_view kCloneSuffix = "(Clone)";
constexpr std::string_view kEndOpen = "<lastEndPosition>";
constexpr std::string_view kEndClose = "</lastEndPosition>";

// The text between `open` and the `close` that follows it, from `at` on;
// `at` moves past the close tag.
bool TakeTagged(std::string_view line, size_t& at, std::string_view open, std::string_view close, std::string_view& outValue)
{
    // A cursor at the very end of the line gives an empty piece that fails the comparison, so a
    // line cut short is a plain false. substr would throw only beyond the end, and callers move
    // `at` only past text already found.
    if (line.substr(at, open.size()) != open)
        return false;
    const size_t begin = at + open.size();
    const size_t end = line.find(close, begin);
    if (end == std::string_view::npos)
        return false;
    // A value never holds a tag: one that does is two lines run together.
    const std::string_view value = line.substr(begin, end - begin);
    if (value.find_first_of("<>") != std::string_view::npos)
        return false;
    // Both outputs are written only here, so after a false `outValue` and `at` still hold what
    // they held before.
    outValue = value;
    at = end + close.size();
    return true;
}

// The result is a view into `text` and dies with the next change to it. `at` may stand in
// mid-line; the view then begins there.
std::string_view LineAt(const std::string& text, size_t at)
{
    const size_t end = text.find('\n', at);
    return std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Calls `visit(line, whole)` for each line of the text: the line without its
// line feed, and with it (as far as the text has one).
template <class Visit> void ForEachLine(const std::string& text, Visit visit)
{
    size_t at = 0;
    while (at < text.size())
    {
        const size_t lineEnd = text.find('\n', at);
        // The `whole` pieces joined together give the text back byte for byte, which the callers
        // that rebuild it rely on. "a\nb" gives "a\n" and then "b"; a final line feed starts no
        // extra empty line.
        const size_t end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        visit(LineAt(text, at), std::string_view(text).substr(at, end - at));
        at = end;
    }
}
} // namespace

std::string WorldBlockEntry::PrefabName() const
{
    // Cuts seven characters by length alone, without looking at them: ParseBlockEntry has checked
    // the suffix of the entries it fills. A shorter name gives an empty string instead of a
    // wrapped length.
    return typeName.size() >= kCloneSuffix.size() ? typeName.substr(0, typeName.size() - kCloneSuffix.size()) : std::string();
}

std::string FormatWorldFloat(float value)
{
    return VelkoEngine::FormatSingle(value, "");
}

bool ParseWorldFloat(std::string_view text, float& outValue)
{
    try
    {
        // The assignment happens only when the parser returns, so on failure `outValue` keeps its
        // old value.
        outValue = VelkoScript::Lang::VelkoBuiltins::parseFloat(Trellis::NewString(std::string(text).c_str()));
        return true;
    }
    catch (const Trellis::ScriptException&)
    {
        return false;
    }
}

bool ParseWorldInt(std::string_view text, int32_t& outValue)
{
    try
    {
        outValue = VelkoScript::Lang::VelkoBuiltins::parseInt(Trellis::NewString(std::string(text).c_str()));
        return true;
    }
    catch (const Trellis::ScriptException&)
    {
        return false;
    }
}

// The entry has no line feed; whoever stores it adds one. The number is written twice, in the
// opening and the closing tag, and ParseBlockEntry demands that the two agree.
std::string FormatBlockEntry(const WorldBlockEntry& entry)
{
    const std::string number = std::to_string(entry.number);
    return "<" + number + "><type>" + entry.typeName + "</type><x>" + FormatWorldFloat(entry.x) + "</x><y>" + FormatWorldFloat(entry.y) +
           "</y><z>" + FormatWorldFloat(entry.z) + "</z></" + number + ">";
}

std::string FormatLastEndPositionEntry(float x, float y)
{
    std::string entry(kEndOpen);
    entry.append("<x>").append(FormatWorldFloat(x)).append("</x><y>").append(FormatWorldFloat(y)).append("</y>").append(kEndClose);
    return entry;
}

// `outEntry` is filled only after the last check, so a failed parse leaves the caller's entry
// alone; `outReason` is written only on failure.
bool ParseBlockEntry(std::string_view line, WorldBlockEntry& outEntry, std::string& outReason)
{
    if (line.empty() || line[0] != '<')
    {
        outReason = "it does not open with a block number";
        return false;
    }
    const size_t numberEnd = line.find('>');
    int32_t number = 0;
    // For "<12><type>" the closing bracket is at 3, so two characters from 1 on are the number:
    // "12". A negative number is refused.
    if (numberEnd == std::string_view::npos || !ParseWorldInt(line.substr(1, numberEnd - 1), number) || number < 0)
    {
        outReason = "its block number is not a number";
        return false;
    }
    size_t at = numberEnd + 1;
    std::string_view type, x, y, z;
    if (!TakeTagged(line, at, "<type>", "</type>", type))
    {
        outReason = "its <type> is missing or not closed";
        return false;
    }
    // The `<=` also refuses a bare "(Clone)", which would leave no prefab name, and keeps the
    // subtraction after it from going below zero.
    if (type.size() <= kCloneSuffix.size() || type.substr(type.size() - kCloneSuffix.size()) != kCloneSuffix)
    {
        outReason = "its type \"" + std::string(type) + "\" is not a block instance name";
        return false;
    }
    WorldBlockEntry entry;
    if (!TakeTagged(line, at, "<x>", "</x>", x) || !TakeTagged(line, at, "<y>", "</y>", y) || !TakeTagged(line, at, "<z>", "</z>", z) ||
        !ParseWorldFloat(x, entry.x) || !ParseWorldFloat(y, entry.y) || !ParseWorldFloat(z, entry.z))
    {
        outReason = "its position is missing or not a number";
        return false;
    }
    // The tag is built from the parsed number and compared with the whole rest of the line, so
    // anything after it, even a carriage return, makes the line malformed.
    const std::string close = "</" + std::to_string(number) + ">";
    if (line.substr(at) != close)
    {
        outReason = "it does not close with " + close;
        return false;
    }
    entry.number = number;
    entry.typeName = std::string(type);
    outEntry = std::move(entry);
    return true;
}

bool FindBlockEntry(const std::string& text, int32_t number, std::string& outLine, std::vector<std::string>& outFaults)
{
    const std::string open = "<" + std::to_string(number) + ">";
    // The search goes on behind the opening tag, not behind the line, so a second opening of the
    // same number in a damaged line is tried too. Faults are added to those the caller already
    // has.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + open.size()))
    {
        const std::string_view line = LineAt(text, at);
        WorldBlockEntry entry;
        std::string reason;
        if (ParseBlockEntry(line, entry, reason) && entry.number == number)
        {
            outLine = std::string(line);
            return true;
        }
        outFaults.push_back("The world's line of block " + std::to_string(number) + " is malformed (" + reason +
                            "); it is skipped: " + std::string(line));
    }
    return false;
}

size_t ReplaceLastEndPosition(std::string& text, float x, float y)
{
    size_t removed = 0;
    // Whole lines only: a line whose close tag is damaged ends at its line
    // feed, never at the next line's close tag.
    // Every such line goes, however many damage made: one left behind would
    // be read before the new one.
    for (;;)
    {
        size_t begin = text.find(kEndOpen);
        if (begin == std::string::npos)
            break;
        // Steps back to the start of the line, so text that stands before the tag on that line
        // goes with it.
        begin = text.rfind('\n', begin);
        begin = begin == std::string::npos ? 0 : begin + 1;
        const size_t lineEnd = text.find('\n', begin);
        const size_t end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        text.erase(begin, end - begin);
        ++removed;
        // Folding follows only a removal; a text without an end position keeps its empty lines.
        if (text.find("\n\n") == std::string::npos)
            continue;
        // One pass, as a plain replace does: three line feeds become two.
        std::string folded;
        folded.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            folded.push_back(text[i]);
            if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        text.swap(folded);
    }
    // With a text that ends in a line feed this makes an empty line: "B\n" becomes "B\n\nE". The
    // next call cuts E, folds the two feeds into one and appends again, so repeated calls do not
    // let the text grow.
    text += "\n" + FormatLastEndPositionEntry(x, y);
    return removed;
}

WorldTextCheck CheckWorldText(const std::string& text)
{
    WorldTextCheck check;
    ForEachLine(text, [&](std::string_view line, std::string_view withFeed)
    {
        WorldBlockEntry entry;
        std::string reason;
        float x = 0.0f, y = 0.0f;
        std::vector<std::string> endFaults;
        // An empty line counts as whole and is kept.
        bool whole = line.empty();
        if (!whole && line.substr(0, kEndOpen.size()) == kEndOpen)
        {
            // Handed over alone, the line is judged by itself: any fault means damage. The
            // coordinates are not needed here.
            ReadLastEndPosition(std::string(line), x, y, endFaults);
            whole = endFaults.empty();
            check.wholeEndPosition = check.wholeEndPosition || whole;
        }
        else if (!whole && ParseBlockEntry(line, entry, reason))
        {
            whole = true;
            // A block stored twice counts once in the set, though both of its lines stay in the
            // text.
            check.wholeBlocks.insert(entry.number);
        }
        if (whole)
            check.cleanText.append(withFeed);
        else
            check.faults.push_back("The world's line \"" + std::string(line.substr(0, 120)) + "\" is damaged; it is dropped.");
    });
    return check;
}

std::vector<int32_t> BlocksToRebuild(const std::set<int32_t>& wholeBlocks, int32_t startBlock)
{
    std::vector<int32_t> numbers;
    if (startBlock < 0)
        return numbers;
    // The set is sorted, so its last element is the farthest block. With start block 4 and whole
    // blocks 0, 1, 2 and 9 the end is max(7, 9) = 9, and the result is 3, 4, 5, 6, 7, 8.
    const int32_t last = std::max(startBlock + 3, wholeBlocks.empty() ? 0 : *wholeBlocks.rbegin());
    for (int32_t n = 0; n <= last; ++n)
        if (wholeBlocks.count(n) == 0)
            numbers.push_back(n);
    return numbers;
}

void ShiftBlocksAbove(std::string& text, int32_t number, float dx, float dy)
{
    std::string shifted;
    shifted.reserve(text.size());
    ForEachLine(text, [&](std::string_view line, std::string_view withFeed)
    {
        WorldBlockEntry entry;
        std::string reason;
        if (ParseBlockEntry(line, entry, reason) && entry.number > number)
        {
            entry.x += dx;
            entry.y += dy;
            // What `withFeed` has beyond the line is its line feed, or nothing for an unfinished
            // last line, so the line structure stays. The end-position line is no block and does
            // not move.
            shifted.append(FormatBlockEntry(entry)).append(withFeed.substr(line.size()));
        }
        else
            shifted.append(withFeed);
    });
    text.swap(shifted);
}

void ReadLastEndPosition(const std::string& text, float& outX, float& outY, std::vector<std::string>& outFaults)
{
    // The fallback is set first, so the outputs hold usable values even when no line can be read.
    outX = kFreshWorldEndX;
    outY = 0.0f;
    for (size_t at = text.find(kEndOpen); at != std::string::npos; at = text.find(kEndOpen, at + kEndOpen.size()))
    {
        const std::string_view line = LineAt(text, at);
        size_t cursor = kEndOpen.size();
        std::string_view x, y;
        float readX = 0.0f, readY = 0.0f;
        // Only the close tag's own length is compared, so text behind it is tolerated here, unlike
        // in a block line. The first whole entry wins.
        if (TakeTagged(line, cursor, "<x>", "</x>", x) && TakeTagged(line, cursor, "<y>", "</y>", y) &&
            line.substr(cursor, kEndClose.size()) == kEndClose && ParseWorldFloat(x, readX) && ParseWorldFloat(y, readY))
        {
            outX = readX;
            outY = readY;
            return;
        }
        outFaults.push_back("The world's end position is malformed; it is skipped: " + std::string(line));
    }
}

// Each kind gives blocks 0 to 2 at x 0, 37 and 74 and no end position, so ReadLastEndPosition
// answers with kFreshWorldEndX for such a text.
std::string NewWorldText(NewWorldKind kind)
{
    const char* first = kind == NewWorldKind::kSlotReset ? "<0><type>orchard-elder01(Clone)</type><x>0</x><y>0</y><z>0</z></0>"
                                                         : "<0><type>orchard-save-large01(Clone)</type><x>0</x><y>0</y><z>0</z></0>";
    const char* second = kind == NewWorldKind::kMultiplayer
                             ? "<1><type>orchard-uncommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>"
                             : "<1><type>orchard-lesscommon-large01(Clone)</type><x>37</x><y>0</y><z>0</z></1>";
    return std::string(first) + "\n" + second + "\n" + "<2><type>orchard-common-large02(Clone)</type><x>74</x><y>0</y><z>0</z></2>\n";
}

std::string WorldFilePath(const std::string& persistentFolder, int32_t slot)
{
    return persistentFolder + "/SaveData" + std::to_string(slot) + ".xml";
}

bool WriteWorldFile(const std::string& path, const std::string& text, std::string& error)
{
    return WriteFileAtomically(path, text.data(), text.size(), &error);
}

bool ReadWorldFile(const std::string& path, std::string& outText, std::string& error)
{
    return ReadWholeFile(path, outText, &error) != kReadWholeFileFailed;
}
