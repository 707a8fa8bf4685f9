/*
 * Splits a byte buffer into lines and, on top of them, into key-value pairs or CSV records. Both
 * readers draw their text from ReadLine, which moves one shared offset, so mixed calls continue
 * where the last one stopped. Escaped line feeds are turned into real ones after a line has been
 * cut, so they cannot end it.
 */
#include "kits/ui/ByteReader.h"

namespace UI
{
namespace
{
void ReplaceEscapedLineFeeds(std::string& text)
{
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
}

std::string TrimWhite(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string CollapseQuotes(std::string text)
{
    // The search resumes after the quote that was kept, so each pair gives one: four quotes in a
    // row become two.
    for (size_t at = text.find("\"\""); at != std::string::npos; at = text.find("\"\"", at + 1))
        text.erase(at, 1);
    return text;
}
} // namespace

bool ByteReader::ReadLine(std::string& line, bool skipEmptyLines)
{
    const int max = static_cast<int>(mBuffer.size());
    // Skips the whole run of bytes below 32, not just line ends, so tabs that open a line go too.
    // This also swallows the LF of a CRLF pair, since a line ends at its CR.
    if (skipEmptyLines)
        while (mOffset < max && mBuffer[size_t(mOffset)] < 32)
            ++mOffset;
    if (mOffset >= max)
    {
        mOffset = max;
        return false;
    }
    int end = mOffset;
    while (end < max && mBuffer[size_t(end)] != 10 && mBuffer[size_t(end)] != 13)
        ++end;
    line.assign(reinterpret_cast<const char*>(mBuffer.data()) + mOffset, size_t(end - mOffset));
    // Steps over the terminator. For a last line without one the offset becomes max + 1, which
    // canRead treats as the end and the next ReadLine sets back to max.
    mOffset = end + 1;
    return true;
}

std::map<std::string, std::string> ByteReader::ReadDictionary()
{
    std::map<std::string, std::string> dict;
    std::string line;
    while (canRead() && ReadLine(line))
    {
        if (line.rfind("//", 0) == 0)
            continue;
        const size_t eq = line.find('=');
        // Splits at the first '=', so "a=b=c" gives "a" and "b=c". Lines with nothing before or
        // after the sign are dropped.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= line.size())
            continue;
        std::string key = TrimWhite(line.substr(0, eq));
        std::string value = TrimWhite(line.substr(eq + 1));
        ReplaceEscapedLineFeeds(value);
        dict[key] = value;
    }
    return dict;
}

BetterList<std::string>* ByteReader::ReadCSV()
{
    static BetterList<std::string> temp;
    // One list serves all readers, so the next ReadCSV call overwrites the fields returned by this
    // one.
    temp.Clear();
    std::string line;
    bool insideQuotes = false;
    size_t wordStart = 0;
    while (canRead())
    {
        if (insideQuotes)
        {
            std::string next;
            if (!ReadLine(next, false))
                return nullptr;
            ReplaceEscapedLineFeeds(next);
            // wordStart still marks the start of the open field, so the scan below goes over that
            // field again from its first character, now with the new line added.
            line += "\n" + next;
        }
        else
        {
            if (!ReadLine(line, true))
                return nullptr;
            ReplaceEscapedLineFeeds(line);
            wordStart = 0;
        }
        for (size_t i = wordStart, imax = line.size(); i < imax; ++i)
        {
            const char ch = line[i];
            if (ch == ',')
            {
                if (!insideQuotes)
                {
                    temp.Add(line.substr(wordStart, i - wordStart));
                    wordStart = i + 1;
                }
            }
            else if (ch == '"')
            {
                if (insideQuotes)
                {
                    if (i + 1 >= imax)
                    {
                        temp.Add(CollapseQuotes(line.substr(wordStart, i - wordStart)));
                        return &temp;
                    }
                    // In the line "a,b",c the quote at 4 closes the field; j stops at the comma at
                    // 5, wordStart becomes 6 and the loop goes on at c.
                    if (line[i + 1] != '"')
                    {
                        // A closing quote followed by more than a comma: the
                        // text up to the next comma belongs to the same field
                        // (the stored form never writes this; nothing of the
                        // record is read twice).
                        std::string field = CollapseQuotes(line.substr(wordStart, i - wordStart));
                        insideQuotes = false;
                        size_t j = i + 1;
                        while (j < imax && line[j] != ',')
                            ++j;
                        field += line.substr(i + 1, j - i - 1);
                        temp.Add(field);
                        if (j >= imax)
                            return &temp;
                        wordStart = j + 1;
                        i = j;
                    }
                    else
                        ++i;
                }
                else
                {
                    wordStart = i + 1;
                    insideQuotes = true;
                }
            }
        }
        if (wordStart < line.size())
        {
            if (insideQuotes)
                continue;
            temp.Add(line.substr(wordStart));
        }
        return &temp;
    }
    return nullptr;
}
} // namespace UI
