/*
 * Turns recipe text into sprite data or a glyph table, line by line, and stops at the first line
 * that breaks a rule. Both parsers hand ForEachRecipeLine a lambda that receives a line's first
 * word and a stream standing just after it; the lambda reads the rest and checks it against what
 * earlier lines set. Order therefore matters: sizes come before the sprites or cells they bound,
 * and cells before chars. Output is filled as lines pass, so after a failure it holds whatever the
 * earlier lines gave, and callers must go by the returned bool.
 */
#include "kits/ui/UIRecipes.h"

#include <set>
#include <sstream>

namespace UI
{
namespace
{
// Dimensions past this are refused: no atlas or sheet of the kit is larger.
constexpr int kRecipeMaxSide = 8192;

struct RecipeLine
{
    std::string source;
    int number = 0;
    std::string Fail(const std::string& what) const { return source + ":" + std::to_string(number) + ": " + what; }
};

// Takes one whole word as a number within low and high, both included. The count from stol must
// equal the word's length, so "12px" fails with 2 of 4 characters used. Words that are no number
// or too large for a long throw and end up as false too; out changes only on success.
bool ReadRecipeInt(std::istringstream& words, int low, int high, int& out)
{
    std::string word;
    if (!(words >> word))
        return false;
    size_t used = 0;
    try
    {
        const long value = std::stol(word, &used);
        if (used != word.size() || value < low || value > high)
            return false;
        out = int(value);
    }
    catch (...)
    {
        return false;
    }
    return true;
}

// Stops at the first bad number, leaving the earlier entries of out already overwritten; the
// callers here give up the whole parse then.
bool ReadRecipeInts(std::istringstream& words, int low, int high, int* out, int count)
{
    for (int i = 0; i < count; ++i)
        if (!ReadRecipeInt(words, low, high, out[i]))
            return false;
    return true;
}

// The lines of a recipe without comments and blank lines, numbered from 1.
template <class F> bool ForEachRecipeLine(const std::string& text, const std::string& source, std::string& error, F&& f)
{
    std::istringstream lines(text);
    RecipeLine at{source, 0};
    for (std::string line; std::getline(lines, line);)
    {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // an editor shows.
        ++at.number;
        // '#' starts a comment outside double quotes.
        bool quoted = false;
        // A quote flips the state and has no escape, so chars "#+" keeps its '#', while a '#'
        // after the closing quote cuts the line there.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == '#' && !quoted)
            {
                line.erase(i);
                break;
            }
        std::istringstream words(line);
        std::string op;
        if (!(words >> op))
            continue;
        if (!f(op, words, at, error))
            return false;
    }
    return true;
}
} // namespace

bool ParseAtlasRecipe(const std::string& text, const std::string& source, std::vector<UISpriteData>& sprites, std::string& error)
{
    sprites.clear();
    int size[2] = {0, 0};
    std::set<std::string> names;
    // The failing returns use the comma operator: the message is assigned to fail, which is the
    // caller's error, and then false is returned to end the walk.
    const bool ok =
        ForEachRecipeLine(text, source, error,
                          [&](const std::string& op, std::istringstream& words, const RecipeLine& at, std::string& fail)
                          {
                              if (op == "texture")
                              {
                                  if (!ReadRecipeInts(words, 1, kRecipeMaxSide, size, 2))
                                      return fail = at.Fail("texture wants a width and a height from 1 to 8192"), false;
                                  return true;
                              }
                              if (op != "sprite")
                                  return fail = at.Fail("unknown line \"" + op + "\""), false;
                              if (size[0] == 0)
                                  return fail = at.Fail("a sprite before the texture's size"), false;
                              UISpriteData sprite;
                              int rect[4];
                              if (!(words >> sprite.name) || !ReadRecipeInts(words, 0, kRecipeMaxSide, rect, 4))
                                  return fail = at.Fail("sprite wants a name, x, y, width and height"), false;
                              sprite.SetRect(rect[0], rect[1], rect[2], rect[3]);
                              // Zero sizes pass the shared range of the four numbers and are
                              // refused here. The far edge may touch the texture's: at width 256,
                              // x 200 with width 56 fits and 57 does not. Each number is at most
                              // 8192, so the sums cannot overflow.
                              if (rect[2] == 0 || rect[3] == 0 || rect[0] + rect[2] > size[0] || rect[1] + rect[3] > size[1])
                                  return fail = at.Fail("sprite \"" + sprite.name + "\" lies outside the texture"), false;
                              for (std::string part; words >> part;)
                              {
                                  int v[4];
                                  if ((part != "border" && part != "padding") || !ReadRecipeInts(words, 0, kRecipeMaxSide, v, 4))
                                      return fail = at.Fail("after the rectangle: border or padding and four numbers"), false;
                                  if (part == "border")
                                  {
                                      // The order is left, bottom, right, top, so entries 0 and 2
                                      // share the width and 1 and 3 the height. A sum equal to the
                                      // side is accepted and leaves no middle.
                                      if (v[0] + v[2] > rect[2] || v[1] + v[3] > rect[3])
                                          return fail = at.Fail("sprite \"" + sprite.name + "\" has a border wider than itself"), false;
                                      sprite.SetBorder(v[0], v[1], v[2], v[3]);
                                  }
                                  else
                                      sprite.SetPadding(v[0], v[1], v[2], v[3]);
                              }
                              if (!names.insert(sprite.name).second)
                                  return fail = at.Fail("sprite \"" + sprite.name + "\" given twice"), false;
                              sprites.push_back(sprite);
                              return true;
                          });
    if (ok && sprites.empty())
    {
        error = source + ": an atlas without sprites";
        return false;
    }
    return ok;
}

bool ParseBitmapFontRecipe(const std::string& text, const std::string& source, BMFont& font, std::string& error)
{
    font = BMFont();
    int sheet[2] = {0, 0};
    int cells[5] = {0, 0, 0, 0, 0};
    int advance = 0;
    bool hasCells = false;
    std::set<int> given;
    const bool ok = ForEachRecipeLine(
        text, source, error,
        [&](const std::string& op, std::istringstream& words, const RecipeLine& at, std::string& fail)
        {
            std::string word;
            if (op == "sheet")
            {
                if (!ReadRecipeInts(words, 1, kRecipeMaxSide, sheet, 2))
                    return fail = at.Fail("sheet wants a width and a height from 1 to 8192"), false;
                font.set_texWidth(sheet[0]);
                font.set_texHeight(sheet[1]);
                if (words >> word)
                {
                    std::string name;
                    if (word != "sprite" || !(words >> name))
                        return fail = at.Fail("after the sheet's size: sprite and a name"), false;
                    font.set_spriteName(name);
                }
                return true;
            }
            if (op == "size")
            {
                int charSize = 0, base = 0;
                if (!ReadRecipeInt(words, 1, 1024, charSize) || !(words >> word) || word != "base" || !ReadRecipeInt(words, 0, 1024, base))
                    return fail = at.Fail("size wants a pixel size, base and a baseline"), false;
                font.set_charSize(charSize);
                font.set_baseOffset(base);
                return true;
            }
            if (op == "cells")
            {
                if (sheet[0] == 0)
                    return fail = at.Fail("cells before the sheet's size"), false;
                // x and y may be 0, but the cell's sides and the column count may not: the chars
                // lines divide by the column count.
                if (!ReadRecipeInts(words, 0, kRecipeMaxSide, cells, 5) || cells[2] == 0 || cells[3] == 0 || cells[4] == 0 ||
                    !(words >> word) || word != "advance" || !ReadRecipeInt(words, 0, 1024, advance))
                    return fail = at.Fail("cells wants x, y, a cell's width and height, the columns, advance and a width"), false;
                hasCells = true;
                return true;
            }
            if (op != "chars")
                return fail = at.Fail("unknown line \"" + op + "\""), false;
            if (!hasCells)
                return fail = at.Fail("chars before a cells line"), false;
            // Takes the rest of the line as it stands, since reading by words would split the
            // characters at a space. Using the first and last quote lets a quote be a character
            // itself: "a"b" yields a, quote, b. A lone quote gives close equal to open and is
            // refused.
            std::string rest;
            std::getline(words, rest);
            const size_t open = rest.find('"'), close = rest.rfind('"');
            if (open == std::string::npos || close <= open)
                return fail = at.Fail("chars wants the characters in double quotes"), false;
            const std::string chars = rest.substr(open + 1, close - open - 1);
            for (size_t i = 0; i < chars.size(); ++i)
            {
                // Through unsigned char a byte of a UTF-8 sequence becomes 128 to 255 on every
                // platform and fails the range check, instead of turning negative where char is
                // signed.
                const int code = static_cast<unsigned char>(chars[i]);
                if (code < 32 || code > 126)
                    return fail = at.Fail("chars takes printable ASCII only"), false;
                // Cells fill row by row from the grid's corner. With cells 0 0 16 20 8, index 10
                // is column 2 of row 1, so x is 32 and y is 20. The index starts again at 0 on
                // every chars line.
                const int x = cells[0] + int(i % size_t(cells[4])) * cells[2];
                const int y = cells[1] + int(i / size_t(cells[4])) * cells[3];
                if (x + cells[2] > sheet[0] || y + cells[3] > sheet[1])
                    return fail = at.Fail(std::string("the cell of '") + char(code) + "' lies outside the sheet"), false;
                if (!given.insert(code).second)
                    return fail = at.Fail(std::string("'") + char(code) + "' given twice"), false;
                BMGlyph* glyph = font.GetGlyph(code, true);
                glyph->x = x;
                glyph->y = y;
                glyph->width = cells[2];
                glyph->height = cells[3];
                glyph->advance = advance;
            }
            return true;
        });
    if (ok && given.empty())
    {
        error = source + ": a font without characters";
        return false;
    }
    return ok;
}
} // namespace UI
