/*
 * Turns short text recipes into RGBA32 texture data and writes the result into content objects.
 * ExpandTextureRecipes finds each Texture2D with a recipe field, joins the text of the files it
 * names and has RunTextureRecipe draw them step by step on a float Canvas, top row first. The
 * picture is then flipped to bottom row first, passed through ReuseOrMakeStep as a size piece and
 * a pixel piece, and read back in that order. SetGeneratedTextureFields finally adds the mip chain
 * and appends the fields that take the recipe's place. Failures stop the run and leave a message
 * in the caller's error string.
 */
#include "tools/content/ContentTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <tuple>

#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "tools/content/ContentSteps.h"

namespace
{
// Channels are fractions where 1 is full, and the colour is not premultiplied by alpha; Blend
// relies on that when it weights and divides.
struct RecipeColor
{
    // Alpha defaults to 1, so a new Canvas starts opaque black rather than transparent.
    float r = 0, g = 0, b = 0, a = 1;
};

// Takes "#" plus six or eight hex digits, and leaves out untouched on failure. With six digits the
// loop runs three times and the preset 255 stays as alpha, so "#ff8000" gives 1, 0.502, 0, 1.
bool ParseRecipeColor(const std::string& text, RecipeColor& out)
{
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i)
    {
        const std::string part = text.substr(1 + i * 2, 2);
        // stoul would accept a sign or leading space and throw on other text, so every character
        // is checked first.
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        values[i] = unsigned(std::stoul(part, nullptr, 16));
    }
    out = {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f};
    return true;
}

// A row-major grid of colours with (0, 0) at the top left. Blend and StampDisc drop pixels outside
// it, so shapes may hang over an edge; Set and At do no range check and need coordinates inside
// the grid.
class Canvas
{
public:
    Canvas(int w, int h) : m_Width(w), m_Height(h), m_Pixels(size_t(w) * h) {}

    void Blend(int x, int y, const RecipeColor& c, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return;
        RecipeColor& d = m_Pixels[size_t(y) * m_Width + x];
        // Source-over with straight alpha: coverage scales the source's alpha, and the sum is
        // divided by outA to undo the weighting. Half-transparent white over opaque black gives a
        // = 0.5, outA = 1 and a grey of 0.5.
        const float a = c.a * coverage;
        const float outA = a + d.a * (1.0f - a);
        // When both source and destination are fully transparent there is nothing to divide by, so
        // the pixel becomes plain transparent black.
        if (outA <= 0.0f)
        {
            d = RecipeColor{0, 0, 0, 0};
            return;
        }
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
        d.a = outA;
    }
    void Set(int x, int y, const RecipeColor& c) { m_Pixels[size_t(y) * m_Width + x] = c; }
    RecipeColor& At(int x, int y) { return m_Pixels[size_t(y) * m_Width + x]; }

    // Filled ellipse with a one-pixel soft edge.
    void Ellipse(float cx, float cy, float rx, float ry, const RecipeColor& c)
    {
        for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
            for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x)
            {
                // Distances are measured from the pixel's centre, hence the 0.5. The lower bound
                // on the radii avoids dividing by zero.
                const float dx = (x + 0.5f - cx) / std::max(rx, 0.5f), dy = (y + 0.5f - cy) / std::max(ry, 0.5f);
                const float d = std::sqrt(dx * dx + dy * dy);
                const float edge = std::min(rx, ry);
                // d is 1 on the outline, so (1 - d) * edge approximates the distance to it in
                // pixels. For a circle of radius 5, a pixel centre 4.5 away is fully covered, one
                // 5 away is half covered and one 5.5 away gets nothing.
                const float coverage = std::clamp((1.0f - d) * edge + 0.5f, 0.0f, 1.0f);
                if (coverage > 0.0f)
                    Blend(x, y, c, coverage);
            }
    }
    // Draws the segment as a row of overlapping discs less than half a pixel apart, which gives it
    // round ends. A length of 10 makes 21 steps and 22 discs; a zero-length line still has one
    // step, so t never divides by zero.
    void Line(float x0, float y0, float x1, float y1, float width, const RecipeColor& c)
    {
        const float length = std::max(std::hypot(x1 - x0, y1 - y0), 0.001f);
        const int steps = int(length * 2) + 1;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = float(i) / float(steps);
            StampDisc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, c);
        }
    }
    // Opaque disc without double blending along lines.
    void StampDisc(float cx, float cy, float r, const RecipeColor& c)
    {
        for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
            for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // The extra 0.25 keeps thin lines unbroken: at width 1 the reach is 0.75, more
                // than the 0.707 from a pixel's centre to its corner, so the pixel under the
                // disc's centre is always hit.
                if (d <= r + 0.25f && x >= 0 && y >= 0 && x < m_Width && y < m_Height)
                {
                    RecipeColor& p = At(x, y);
                    // An opaque colour simply replaces the pixel, so the neighbouring stamps of a
                    // line can cover it again without changing the result.
                    if (c.a >= 1.0f)
                        p = c;
                    else
                        Blend(x, y, c);
                }
            }
    }

    int m_Width, m_Height;
    std::vector<RecipeColor> m_Pixels;
};

// A linear congruential step whose unsigned arithmetic wraps at 32 bits. The low bits of such a
// generator repeat after short runs, so the shift drops them. The same starting state gives the
// same sequence, which keeps recipes repeatable.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
float RandomUnit(uint32_t& state)
{
    // Sixteen bits over 65535 give a value from 0 to 1 with both ends possible.
    return float(NextRandom(state) & 0xFFFF) / 65535.0f;
}
// Small seeds start the generator in a short, correlated run; stir it first.
uint32_t SeedRandom(float seed, uint32_t salt)
{
    // The seed's fraction is cut off, so 7 and 7.9 start alike. The salt lets noise and speckle
    // run different sequences from the same seed.
    uint32_t state = uint32_t(seed) * 2654435761u + salt;
    for (int i = 0; i < 8; ++i)
        NextRandom(state);
    return state;
}
} // namespace

// Runs the steps in order, each over what the earlier ones left. The image is filled only after
// the last step succeeds, so a failing recipe leaves it as it was.
bool RunTextureRecipe(const std::string& text, const std::string& source, TextureRecipeImage& image, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Points at the single element of holder and stays null until a size step, which is how
    // drawing before size is detected.
    Canvas* canvas = nullptr;
    std::vector<Canvas> holder;
    // Named offsets: a pose layer moves the parts a look layer draws after
    // "at NAME" (an anchor never set is no offset).
    std::vector<std::pair<std::string, std::pair<float, float>>> anchors;
    // The offsets set by the last "at" stay in force for the following shapes until another "at"
    // replaces them; endX and endY are used by line alone.
    float offsetX = 0.0f, offsetY = 0.0f, endX = 0.0f, endY = 0.0f;
    // Returns false so that a step can report and leave in one statement. The line number counts
    // through the whole text passed in, so with several joined recipe files it runs on from one
    // into the next.
    auto fail = [&](const std::string& what)
    {
        error = source + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // "# " (or "#" at the end) starts a comment; colours are "#" and hex digits.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i + 1 == line.size() || line[i + 1] == ' '))
            {
                line.resize(i);
                break;
            }
        std::istringstream words(line);
        std::string op;
        if (!(words >> op))
            continue;
        if (op == "size")
        {
            int w = 0, h = 0;
            if (!(words >> w >> h) || w < 1 || h < 1 || w > 1024 || h > 1024)
                return fail("size wants a width and height of 1 to 1024");
            // A later size step discards everything drawn so far and starts a new canvas; anchors
            // and offsets survive it. The pointer must be taken again, since clear destroys the
            // old element.
            holder.clear();
            holder.emplace_back(w, h);
            canvas = &holder.back();
            continue;
        }
        if (canvas == nullptr)
            return fail("the recipe must start with size");
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);
        if (op == "anchor" || op == "at")
        {
            float dx = 0.0f, dy = 0.0f;
            char* end = nullptr;
            const bool anchor = op == "anchor" && args.size() == 3;
            if (anchor)
            {
                dx = std::strtof(args[1].c_str(), &end);
                // The second offset is parsed only if the first was read to its end. Otherwise end
                // still points at the bad character, and the check below catches either failure.
                if (*end == '\0')
                    dy = std::strtof(args[2].c_str(), &end);
            }
            if ((op == "anchor" && (!anchor || *end != '\0')) || (op == "at" && args.size() != 1 && args.size() != 2))
                return fail(op == "at" ? "at wants one or two anchor names" : "anchor wants a name and two offsets");
            auto find = [&](const std::string& name)
            { return std::find_if(anchors.begin(), anchors.end(), [&](const auto& a) { return a.first == name; }); };
            // Setting an anchor again overwrites its offset. Shapes do not follow at once, because
            // "at" copies the values when it runs.
            auto found = find(args[0]);
            if (anchor && found == anchors.end())
                anchors.push_back({args[0], {dx, dy}});
            else if (anchor)
                found->second = {dx, dy};
            else
            {
                // A second name moves the far end of lines: a neck joins a body and a head.
                auto offsetOf = [&](const std::string& name)
                {
                    auto a = find(name);
                    return a == anchors.end() ? std::pair<float, float>{0.0f, 0.0f} : a->second;
                };
                std::tie(offsetX, offsetY) = offsetOf(args[0]);
                // With a single name, back() is that same name, so both ends of a line move
                // together.
                std::tie(endX, endY) = offsetOf(args.back());
            }
            continue;
        }
        // Succeeds only if the whole word is a number, so "12px" is refused, and a missing
        // argument counts as a failure too.
        auto number = [&](size_t i, float& out)
        {
            if (i >= args.size())
                return false;
            char* end = nullptr;
            out = std::strtof(args[i].c_str(), &end);
            return end != args[i].c_str() && *end == '\0';
        };
        auto color = [&](size_t i, RecipeColor& out) { return i < args.size() && ParseRecipeColor(args[i], out); };
        RecipeColor c, c2;
        float v[6] = {};
        auto at = [&](float& x, float& y)
        {
            x += offsetX;
            y += offsetY;
        };
        // Each branch parses its arguments inside its condition. A wrong count or an unreadable
        // value therefore falls through the chain to the final "cannot read" error, and an unknown
        // step ends there as well.
        if (op == "fill" && color(0, c) && args.size() == 1)
        {
            // Unlike the other drawing steps, fill overwrites the pixels, alpha included, so a
            // transparent fill really clears the canvas.
            for (RecipeColor& p : canvas->m_Pixels)
                p = c;
        }
        else if (op == "gradient" && args.size() == 3 && (args[0] == "vertical" || args[0] == "horizontal") && color(1, c) && color(2, c2))
        {
            const bool vertical = args[0] == "vertical";
            for (int y = 0; y < canvas->m_Height; ++y)
                for (int x = 0; x < canvas->m_Width; ++x)
                {
                    // t runs from 0 in the first row or column to exactly 1 in the last, hence the
                    // size minus one. A canvas one pixel across would divide by zero, so it takes
                    // the first colour.
                    const float t = vertical ? (canvas->m_Height > 1 ? float(y) / float(canvas->m_Height - 1) : 0.0f)
                                             : (canvas->m_Width > 1 ? float(x) / float(canvas->m_Width - 1) : 0.0f);
                    RecipeColor g{c.r + (c2.r - c.r) * t, c.g + (c2.g - c.g) * t, c.b + (c2.b - c.b) * t, c.a + (c2.a - c.a) * t};
                    canvas->Blend(x, y, g);
                }
        }
        else if (op == "rect" && args.size() == 5 && number(0, v[0]) && number(1, v[1]) && number(2, v[2]) && number(3, v[3]) &&
                 color(4, c))
        {
            at(v[0], v[1]);
            // Both edges are cut to whole pixels and the far one is exclusive: x 10.6 with width 3
            // covers columns 10, 11 and 12.
            for (int y = int(v[1]); y < int(v[1] + v[3]); ++y)
                for (int x = int(v[0]); x < int(v[0] + v[2]); ++x)
                    canvas->Blend(x, y, c);
        }
        else if (op == "ellipse" && args.size() == 5 && number(0, v[0]) && number(1, v[1]) && number(2, v[2]) && number(3, v[3]) &&
                 color(4, c))
        {
            at(v[0], v[1]);
            canvas->Ellipse(v[0], v[1], v[2], v[3], c);
        }
        else if (op == "circle" && args.size() == 4 && number(0, v[0]) && number(1, v[1]) && number(2, v[2]) && color(3, c))
        {
            at(v[0], v[1]);
            canvas->Ellipse(v[0], v[1], v[2], v[2], c);
        }
        else if (op == "line" && args.size() == 6 && number(0, v[0]) && number(1, v[1]) && number(2, v[2]) && number(3, v[3]) &&
                 number(4, v[4]) && color(5, c))
        {
            at(v[0], v[1]);
            v[2] += endX;
            v[3] += endY;
            canvas->Line(v[0], v[1], v[2], v[3], v[4], c);
        }
        else if (op == "noise" && args.size() == 2 && number(0, v[0]) && number(1, v[1]))
        {
            uint32_t state = SeedRandom(v[1], 1);
            for (RecipeColor& p : canvas->m_Pixels)
            {
                // One factor per pixel scales red, green and blue alike, so brightness changes
                // while alpha stays; an amount of 0.12 gives factors from 0.88 to 1.12. Pixels
                // take their random numbers in row order, so the pattern depends on the canvas
                // width.
                const float k = 1.0f + (RandomUnit(state) * 2.0f - 1.0f) * v[0];
                p.r = std::clamp(p.r * k, 0.0f, 1.0f);
                p.g = std::clamp(p.g * k, 0.0f, 1.0f);
                p.b = std::clamp(p.b * k, 0.0f, 1.0f);
            }
        }
        else if (op == "speckle" && args.size() == 4 && number(0, v[0]) && number(1, v[1]) && color(2, c) && number(3, v[3]))
        {
            uint32_t state = SeedRandom(v[3], 7);
            for (int i = 0; i < int(v[0]); ++i)
            {
                // Two numbers are drawn per dot, x before y; swapping them would change every
                // existing speckle pattern. Anchor offsets do not apply here.
                const float x = RandomUnit(state) * float(canvas->m_Width), y = RandomUnit(state) * float(canvas->m_Height);
                canvas->Ellipse(x, y, v[1], v[1], c);
            }
        }
        else
            return fail("cannot read \"" + line + "\"");
    }
    if (canvas == nullptr)
        return fail("the recipe has no size");
    image.width = canvas->m_Width;
    image.height = canvas->m_Height;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < canvas->m_Pixels.size(); ++i)
    {
        const RecipeColor& p = canvas->m_Pixels[i];
        const float channels[4] = {p.r, p.g, p.b, p.a};
        // Clamping comes before rounding so the value fits a byte; 0.5 becomes 127.5 and rounds to
        // 128.
        for (int k = 0; k < 4; ++k)
            image.rgba[i * 4 + k] = uint8_t(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f));
    }
    return true;
}

namespace
{
// Builds a field as if it had been read from the given line of a description. The boolean is set
// only for kBool with the exact text "true".
ContentField MakeContentField(const std::string& path, ContentValue::Kind kind, const std::string& text, int line)
{
    ContentField field;
    field.path = path;
    field.line = line;
    field.value.kind = kind;
    field.value.text = text;
    field.value.boolean = kind == ContentValue::kBool && text == "true";
    field.value.line = line;
    return field;
}
} // namespace

// Expects at least w * h * 4 bytes in rgbaBottomFirst, since that many are copied without a check.
void SetGeneratedTextureFields(ContentObject& object, int w, int h, const std::vector<uint8_t>& rgbaBottomFirst, int line)
{
    // Level 0, then the mip chain below it, unless the object says
    // "m_MipMap = false" (a picture only ever seen magnified samples
    // level 0 alone, and cheaper without a level to choose).
    auto mipField = std::find_if(object.fields.begin(), object.fields.end(), [](const ContentField& f) { return f.path == "m_MipMap"; });
    // Read before the erase below, which invalidates mipField. Only a boolean false turns mips
    // off; a missing field or one of another kind keeps them. The old field is removed because a
    // new m_MipMap is appended further down.
    const bool mips = mipField == object.fields.end() || mipField->value.kind != ContentValue::kBool || mipField->value.boolean;
    if (mipField != object.fields.end())
        object.fields.erase(mipField);
    const uint32_t total = mips ? CalculateImageSizeWithMips(w, h, kTexFormatRGBA32) : CalculateImageSize(w, h, kTexFormatRGBA32);
    std::vector<uint8_t> pixels(total + 16);
    // Level 0 has to be in place before CreateMipMap, which works within this same buffer.
    std::copy_n(rgbaBottomFirst.data(), size_t(w) * size_t(h) * 4, pixels.data());
    if (mips)
        CreateMipMap(pixels.data(), w, h, 1, kTexFormatRGBA32);
    object.fields.push_back(MakeContentField("m_Width", ContentValue::kNumber, std::to_string(w), line));
    object.fields.push_back(MakeContentField("m_Height", ContentValue::kNumber, std::to_string(h), line));
    object.fields.push_back(MakeContentField("m_CompleteImageSize", ContentValue::kNumber, std::to_string(total), line));
    object.fields.push_back(MakeContentField("m_TextureFormat", ContentValue::kNumber, std::to_string(int(kTexFormatRGBA32)), line));
    object.fields.push_back(MakeContentField("m_MipMap", ContentValue::kBool, mips ? "true" : "false", line));
    object.fields.push_back(MakeContentField("m_ImageCount", ContentValue::kNumber, "1", line));
    object.fields.push_back(MakeContentField("m_TextureDimension", ContentValue::kNumber, "2", line));
    // The bytes as they stand: a value per byte would cost the builder
    // tens of bytes of memory for every byte of every generated picture.
    ContentField data = MakeContentField("image data", ContentValue::kString, "", line);
    // The explicit length keeps zero bytes in the string and leaves out the 16 extra bytes of the
    // buffer, so the data matches m_CompleteImageSize.
    data.value.text.assign(reinterpret_cast<const char*>(pixels.data()), total);
    object.fields.push_back(std::move(data));
}

// Stops at the first failure, when objects handled earlier have already been changed. Objects of
// other classes and textures without a recipe are passed over.
bool ExpandTextureRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "Texture2D")
                continue;
            auto recipe =
                std::find_if(object.fields.begin(), object.fields.end(), [](const ContentField& f) { return f.path == "recipe"; });
            if (recipe == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, recipe->line);
            // Several recipe files, separated by spaces, draw in turn on one
            // canvas: a pose layer and a look layer make one animation frame.
            std::istringstream parts(recipe->value.kind == ContentValue::kString ? recipe->value.text : std::string());
            std::stringstream text;
            int partCount = 0;
            for (std::string part; parts >> part; ++partCount)
            {
                // Resetting the count sends a refused path to the error below, even if earlier
                // parts were read. Two dots anywhere in the name are enough to refuse it.
                if (part.find("..") != std::string::npos || std::filesystem::path(part).is_absolute())
                {
                    partCount = 0;
                    break;
                }
                const std::filesystem::path path = std::filesystem::path(contentFolder) / part;
                std::ifstream stream(path, std::ios::binary);
                // The added newline keeps a file without a final line break from running into the
                // first step of the next one.
                text << stream.rdbuf() << "\n";
                if (!stream)
                {
                    error = location + ": \"" + path.string() + "\" could not be read";
                    return false;
                }
            }
            if (partCount == 0)
            {
                error = location + ": recipe wants a path under the content folder";
                return false;
            }
            // The picture is made from the recipes' text alone: its size,
            // then level 0 bottom row first.
            std::string made;
            auto draw = [&](std::string& picture)
            {
                TextureRecipeImage generated;
                if (!RunTextureRecipe(text.str(), recipe->value.text, generated, error))
                    return false;
                const int w = generated.width, h = generated.height;
                AppendStepPiece(picture, std::to_string(w) + " " + std::to_string(h));
                std::string bottomFirst(size_t(w) * size_t(h) * 4, '\0');
                // Row 0 of the result is the last row drawn: at a height of 64, y = 0 copies row
                // 63.
                for (int y = 0; y < h; ++y)
                    std::copy_n(generated.rgba.data() + size_t(h - 1 - y) * w * 4, size_t(w) * 4, bottomFirst.data() + size_t(y) * w * 4);
                AppendStepPiece(picture, bottomFirst);
                return true;
            };
            if (!ReuseOrMakeStep("texture", text.str(), made, draw))
                return false;
            std::string_view pieces(made);
            std::string size, level0;
            int w = 0, h = 0;
            // The pieces come back in the order draw appended them. The size is parsed before it
            // is used to check the pixel count, so a picture with too few or too many bytes is
            // rejected here rather than copied.
            if (!ReadStepPiece(pieces, size) || !ReadStepPiece(pieces, level0) || std::sscanf(size.c_str(), "%d %d", &w, &h) != 2 ||
                level0.size() != size_t(w) * size_t(h) * 4)
            {
                error = location + ": the made picture is damaged";
                return false;
            }
            const std::vector<uint8_t> bottomFirst(level0.begin(), level0.end());
            // Erasing the field invalidates recipe, so its line number is saved first for the new
            // fields to carry.
            const int line = recipe->line;
            object.fields.erase(recipe);
            SetGeneratedTextureFields(object, w, h, bottomFirst, line);
        }
    return true;
}
