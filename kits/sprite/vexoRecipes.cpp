/*
 * Parses the line-based text recipes into collections, fonts and animation libraries. The parsers
 * share one scheme: RecipeWords splits a line, the first word picks the case, RecipeNumbers checks
 * the values, and a line that fits no case ends the parse through RecipeFault with the source and
 * line number. An animation takes two steps: AnimationRecipeCollection finds the collection's
 * path, and ParseAnimationRecipe then looks sprite names up in the collection loaded from it.
 */
#include "kits/sprite/vexoRecipes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <vector>

#include "kits/sprite/SpriteCollectionGenerator.h"

namespace VexoKit
{
namespace
{
// One recipe line's words; a quoted word keeps its spaces.
std::vector<std::string> RecipeWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        // A '#' starts a comment only where a word could begin: in "a#b" or inside quotes it is an
        // ordinary character.
        if (line[i] == '#')
            break;
        // Counting '\r' as a blank lets files with Windows line ends parse the same way.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        if (line[i] == '"')
        {
            // A quote that is not closed takes the rest of the line. An empty pair of quotes still
            // gives a word, an empty one, and so counts toward the word totals the parsers test.
            size_t end = line.find('"', i + 1);
            words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
            continue;
        }
        size_t end = line.find_first_of(" \t\r", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

// The numbers after the first word, all of them finite and `count` many.
bool RecipeNumbers(const std::vector<std::string>& words, size_t count, std::vector<float>& out)
{
    // The extra one is the leading word, which is skipped and not read as a number. Because the
    // size is checked here, callers may index the numbers up to count once this returned true.
    if (words.size() != count + 1)
        return false;
    out.clear();
    for (size_t i = 1; i < words.size(); ++i)
    {
        char* end = nullptr;
        float v = std::strtof(words[i].c_str(), &end);
        // Refuses a word without a number, one with something left over such as "16px", and
        // infinity or NaN, which is also where an overflowing value such as 1e99 ends up.
        if (end == words[i].c_str() || *end != '\0' || !std::isfinite(v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool RecipeFault(const std::string& source, int line, const std::string& what, std::string& error)
{
    // Gives "source:line: what". The false result lets a parser report and fail in one return
    // statement.
    error = source + ":" + std::to_string(line) + ": " + what;
    return false;
}
} // namespace

bool ParseCollectionRecipe(const std::string& text, const std::string& source, vexoSpriteCollectionData& collection, std::string& error)
{
    std::istringstream lines(text);
    std::string line, name;
    // Width and height of 0 mean that no texture line was read yet; pixels-per-meter falls back to
    // 100.
    float width = 0, height = 0, ppm = 100;
    std::vector<std::string> names;
    std::vector<Rect> regions;
    std::vector<Vector2> anchors;
    std::vector<float> n;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::vector<std::string> w = RecipeWords(line);
        if (w.empty())
            continue;
        if (w[0] == "name" && w.size() == 2)
            name = w[1];
        else if (w[0] == "texture" && RecipeNumbers(w, 2, n) && n[0] >= 1 && n[1] >= 1)
        {
            width = n[0];
            height = n[1];
        }
        else if (w[0] == "pixels-per-meter" && RecipeNumbers(w, 1, n) && n[0] > 0)
            ppm = n[0];
        else if (w[0] == "sprite" && w.size() == 8)
        {
            // Dropping the keyword puts the sprite's name in the slot RecipeNumbers skips, so the
            // six numbers after it are what gets checked.
            std::vector<std::string> rest(w.begin() + 1, w.end());
            if (!RecipeNumbers(rest, 6, n))
                return RecipeFault(source, number, "a sprite is: sprite <name> x y w h anchor-x anchor-y", error);
            // The region may touch the texture's edge but not cross it: in a width of 64, x 48
            // with w 16 ends at 64 and passes, x 49 ends at 65 and fails. Before a texture line
            // the limits are 0, so no sprite fits.
            if (n[2] <= 0 || n[3] <= 0 || n[0] < 0 || n[1] < 0 || n[0] + n[2] > width || n[1] + n[3] > height)
                return RecipeFault(source, number, "sprite '" + w[1] + "' is not inside the texture (give its size first)", error);
            names.push_back(w[1]);
            regions.push_back(Rect(n[0], n[1], n[2], n[3]));
            anchors.push_back(Vector2(n[4], n[5]));
        }
        else
            return RecipeFault(source, number, "'" + line + "' is not a collection recipe line", error);
    }
    if (regions.empty())
        return RecipeFault(source, 1, "the collection has no sprite", error);
    vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(collection, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(ppm),
                                                              Vector2(width, height), names, regions, {}, anchors, {});
    // Set after the generator has run, so these values replace whatever it left in the fields.
    collection.Transient = false;
    collection.spriteCollectionName = name;
    // Stored data is deterministic: the key of a build from a recipe is 0.
    collection.buildKey = 0;
    return true;
}

bool ParseFontRecipe(const std::string& text, const std::string& source, vexoFontData& font, std::string& error)
{
    std::istringstream lines(text);
    std::string line, chars;
    float width = 0, height = 0, ppm = 100, lineHeight = 0, advance = 0;
    float cellW = 0, cellH = 0, glyphW = 0, glyphH = 0, top = 0;
    std::vector<float> n;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::vector<std::string> w = RecipeWords(line);
        if (w.empty())
            continue;
        if (w[0] == "texture" && RecipeNumbers(w, 2, n) && n[0] >= 1 && n[1] >= 1)
        {
            width = n[0];
            height = n[1];
        }
        else if (w[0] == "pixels-per-meter" && RecipeNumbers(w, 1, n) && n[0] > 0)
            ppm = n[0];
        else if (w[0] == "line-height" && RecipeNumbers(w, 1, n) && n[0] > 0)
            lineHeight = n[0];
        else if (w[0] == "advance" && RecipeNumbers(w, 1, n) && n[0] >= 0)
            advance = n[0];
        else if (w[0] == "cells" && RecipeNumbers(w, 5, n) && n[0] > 0 && n[1] > 0 && n[2] > 0 && n[3] > 0 && n[4] >= 0)
        {
            cellW = n[0];
            cellH = n[1];
            glyphW = n[2];
            glyphH = n[3];
            top = n[4];
        }
        else if (w[0] == "chars" && w.size() == 2)
            chars = w[1];
        else
            return RecipeFault(source, number, "'" + line + "' is not a font recipe line", error);
    }
    // A cells or texture line is accepted only with positive sizes, so a 0 here means that line
    // was absent.
    if (chars.empty() || cellW == 0 || width == 0)
        return RecipeFault(source, 1, "a font needs its texture, cells and chars", error);
    // The cells form one row from the left edge. Twelve characters in cells 4 wide need 48 of a 64
    // pixel texture; a top margin of 1 and a glyph of 5 need 6 of a cell height of 8.
    if (cellW * float(chars.size()) > width || cellH > height || top + glyphH > cellH)
        return RecipeFault(source, 1, "the font's cells do not fit its texture", error);
    // Meters per pixel: 0.0625 at 16 pixels per meter. It is taken after the loop, so the order of
    // the recipe's lines does not matter.
    float s = 1.0f / ppm;
    font = vexoFontData();
    font.version = vexoFontData::CURRENT_VERSION;
    font.lineHeight = lineHeight * s;
    font.texelSize = Vector2(s, s);
    // These two multiply back to pixels-per-meter: at 16 they are 2 and 8.
    font.invOrthoSize = 2.0f;
    font.halfTargetHeight = ppm * 0.5f;
    // The table is indexed by character code; codes without a cell keep a default entry.
    font.chars.resize(128);
    for (size_t i = 0; i < chars.size(); ++i)
    {
        // Plain char may be signed, so a byte from 128 up could turn negative and slip under the
        // limit below. Each byte of a multi-byte UTF-8 character is refused there. The font has
        // been reset by then, so use it only after a true result.
        unsigned char c = static_cast<unsigned char>(chars[i]);
        if (c >= 128)
            return RecipeFault(source, 1, "only the first 128 character codes have cells", error);
        vexoFontChar& g = font.chars[c];
        float x0 = cellW * float(i);
        // p0 and uv0 are the upper-left corner, p1 and uv1 the lower-right. Texture v runs upward
        // while the recipe's y runs downward, hence the 1 minus. For the second cell with width 4,
        // glyph 3 by 5, top 1 and a texture of 64 by 8, uv0 is (0.0625, 0.875) and uv1 is
        // (0.109375, 0.25). A character listed twice keeps its last cell.
        g.p0 = Vector3(0, glyphH * s, 0);
        g.p1 = Vector3(glyphW * s, 0, 0);
        g.uv0 = Vector3(x0 / width, 1.0f - top / height, 0);
        g.uv1 = Vector3((x0 + glyphW) / width, 1.0f - (top + glyphH) / height, 0);
        g.advance = advance * s;
    }
    return true;
}

bool AnimationRecipeCollection(const std::string& text, const std::string& source, std::string& path, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Takes the first collection line and ignores whatever else it meets; the other lines are
        // judged later by ParseAnimationRecipe.
        std::vector<std::string> w = RecipeWords(line);
        if (!w.empty() && w[0] == "collection" && w.size() == 2)
        {
            path = w[1];
            return true;
        }
    }
    return RecipeFault(source, 1, "an animation names its collection: collection <recipe>", error);
}

bool ParseAnimationRecipe(const std::string& text, const std::string& source, vexoSpriteCollectionData& collection,
                          vexoSpriteAnimation& library, std::string& error)
{
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    const std::pair<const char*, WrapMode> modes[] = {
        {"loop", WrapMode::Loop}, {"once", WrapMode::Once}, {"pingpong", WrapMode::PingPong}, {"single", WrapMode::Single}};
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::vector<std::string> w = RecipeWords(line);
        if (w.empty() || (w[0] == "collection" && w.size() == 2))
            continue;
        // Five words are the least: clip, name, rate, wrap mode and one sprite.
        if (w[0] != "clip" || w.size() < 5)
            return RecipeFault(source, number, "'" + line + "' is not an animation recipe line", error);
        std::vector<float> fps;
        // The rate is the third word, so it is paired with the keyword to suit RecipeNumbers,
        // which skips the first.
        if (!RecipeNumbers({w[0], w[2]}, 1, fps) || fps[0] <= 0)
            return RecipeFault(source, number, "a clip's frames a second are a number above 0", error);
        auto mode = std::find_if(std::begin(modes), std::end(modes), [&](const auto& m) { return w[3] == m.first; });
        if (mode == std::end(modes))
            return RecipeFault(source, number, "'" + w[3] + "' is no wrap mode (loop, once, pingpong, single)", error);
        // Clips go into the library as they are read, so after a failure it still holds the
        // earlier ones and perhaps part of the current one.
        vexoSpriteAnimationClip& clip = library.AddClip(w[1]);
        clip.fps = fps[0];
        clip.wrapMode = mode->second;
        for (size_t i = 4; i < w.size(); ++i)
        {
            // The -1 fallback tells an unknown name from sprite 0. A name may be repeated in a
            // clip; each mention adds a frame.
            const int id = collection.GetSpriteIdByName(w[i], -1);
            if (id < 0)
                return RecipeFault(source, number, "the collection has no sprite '" + w[i] + "'", error);
            clip.AddFrame(&collection, id);
        }
    }
    if (library.clips.empty())
        return RecipeFault(source, 1, "the animation has no clip", error);
    return true;
}
} // namespace VexoKit
