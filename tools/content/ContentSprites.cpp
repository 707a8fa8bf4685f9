/*
 * Rewrites two shorthand fields of the content description into the plain fields they stand for:
 * "outline" on a sprite becomes a mesh traced round its opaque pixels, and "atlas" on a texture
 * becomes one page packed from the listed textures. Both read their source pixels through
 * GeneratedTextureLevel0. Outlines have to be expanded before atlases: tracing reads m_Rect in the
 * sprite's own texture, and the atlas step needs the m_RD.uvTransform that tracing writes. The
 * shorthand field is erased once expanded. Objects are never added or removed, only their fields,
 * so the loops over files and objects stay valid throughout.
 */
#include "tools/content/ContentSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/Rendering/Sprites/SpriteOutline.h"
#include "Runtime/Rendering/Sprites/SpriteOutlineTrace.h"
#include "Runtime/Rendering/Sprites/TextureAtlas.h"
#include "tools/content/ContentTextures.h"

namespace
{
// Returns the first field with exactly this path, or null. The pointer leads into the object's
// field list, so erasing or adding a field makes it invalid.
const ContentField* FindSpriteField(const ContentObject& object, const char* path)
{
    for (const ContentField& f : object.fields)
        if (f.path == path)
            return &f;
    return nullptr;
}

// Removes every field with this path, so that one added afterwards is the only one.
void EraseSpriteField(ContentObject& object, const char* path)
{
    object.fields.erase(std::remove_if(object.fields.begin(), object.fields.end(), [&](const ContentField& f) { return f.path == path; }),
                        object.fields.end());
}

// The numbers of a field: a number or a list of numbers.
std::vector<float> SpriteFieldNumbers(const ContentField* field)
{
    std::vector<float> numbers;
    // A missing field gives an empty list, so callers find it with the same size check that
    // catches a wrong count.
    if (field == nullptr)
        return numbers;
    if (field->value.kind == ContentValue::kNumber)
        numbers.push_back(std::strtof(field->value.text.c_str(), nullptr));
    // An item that is no number counts as 0 and is not dropped, which keeps the later ones at
    // their positions.
    for (const ContentValue& item : field->value.items)
        numbers.push_back(item.kind == ContentValue::kNumber ? std::strtof(item.text.c_str(), nullptr) : 0.0f);
    return numbers;
}

ContentValue SpriteNumber(float value, int line)
{
    ContentValue v;
    v.kind = ContentValue::kNumber;
    char text[32];
    // Nine significant digits are enough for a float to survive the way through text unchanged.
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    v.text = text;
    v.line = line;
    return v;
}

// The list takes over the items and carries the line of the field it was made from, as
// SpriteNumber does.
ContentValue SpriteList(std::vector<ContentValue> items, int line)
{
    ContentValue v;
    v.kind = ContentValue::kList;
    v.items = std::move(items);
    v.line = line;
    return v;
}

// Replaces one sprite's outline with the mesh fields it yields. All checks come before the first
// erased field, so a failure leaves the sprite as it was. `outline` has to be a copy held outside
// the sprite, since the original field is erased on the way.
bool ExpandOneSpriteOutline(const ContentDescription& description, ContentObject& sprite, const ContentField& outline, std::string& error)
{
    const std::string location = ContentLocation(sprite.source, outline.line);
    const std::vector<float> detail = SpriteFieldNumbers(&outline);
    const ContentField* textureField = FindSpriteField(sprite, "m_RD.texture");
    const std::vector<float> rect = SpriteFieldNumbers(FindSpriteField(sprite, "m_Rect"));
    if (detail.size() != 1 || textureField == nullptr || textureField->value.kind != ContentValue::kReference || rect.size() != 4)
    {
        error = location + ": an outline wants a detail number, m_RD.texture = @texture and m_Rect = [x, y, width, height]";
        return false;
    }
    const ContentObject* texture = FindSpriteTexture(description, textureField->value.text);
    int textureW = 0, textureH = 0;
    std::vector<uint8_t> pixels;
    if (texture == nullptr || !GeneratedTextureLevel0(*texture, textureW, textureH, pixels))
    {
        error = location + ": the outline's texture \"" + textureField->value.text + "\" is no RGBA32 texture made from a recipe";
        return false;
    }
    // The rect is widened to whole texels: x 10.5 with width 20 covers columns 10 up to 31, the
    // end excluded. Overshoot on the right and top is cut to the texture, while a negative left or
    // bottom is an error.
    const int left = int(std::floor(rect[0])), bottom = int(std::floor(rect[1]));
    const int right = std::min(int(std::ceil(rect[0] + rect[2])), textureW), top = std::min(int(std::ceil(rect[1] + rect[3])), textureH);
    if (left < 0 || bottom < 0 || right <= left || top <= bottom)
    {
        error = location + ": the sprite's rect lies outside its texture";
        return false;
    }
    const int w = right - left, h = top - bottom;
    // Level 0 is stored bottom row first, as the region is read.
    std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
    // Copied row by row, because a texture row is usually longer than the region's.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + (size_t(bottom + y) * size_t(textureW) + size_t(left)) * 4, size_t(w) * 4,
                    region.data() + size_t(y) * size_t(w) * 4);

    const std::vector<OutlinePath> paths = BuildOutlinePaths(region.data(), w, h, 0, true, 0, detail[0]);
    std::vector<Vector2f> points;
    std::vector<uint32_t> indices;
    TessellateOutlines(paths, points, indices);
    if (indices.empty() || points.size() > 65535)
    {
        error = location + ": the sprite's rect has no opaque pixels to outline";
        return false;
    }
    const std::vector<float> offset = SpriteFieldNumbers(FindSpriteField(sprite, "m_Offset"));
    const std::vector<float> ppuField = SpriteFieldNumbers(FindSpriteField(sprite, "m_PixelsToUnits"));
    // A missing, zero or negative value falls back to 100, so the divisions below are sound.
    const float ppu = ppuField.size() == 1 && ppuField[0] > 0.0f ? ppuField[0] : 100.0f;
    // The pivot in region corners: the rect's centre moved by the offset.
    const float px = float(w) * 0.5f + (offset.size() == 2 ? offset[0] : 0.0f) - (rect[0] - float(left));
    const float py = float(h) * 0.5f + (offset.size() == 2 ? offset[1] : 0.0f) - (rect[1] - float(bottom));

    const int line = outline.line;
    std::vector<ContentValue> vertices;
    for (const Vector2f& p : points)
    {
        // Positions are taken relative to the pivot and divided by ppu, from texels to units: with
        // px 32 and ppu 100, a point at x 48 lands at 0.16.
        std::vector<ContentValue> position{SpriteNumber((p.x - px) / ppu, line), SpriteNumber((p.y - py) / ppu, line),
                                           SpriteNumber(0.0f, line)};
        // A vertex is a list of its members, here with the position as its only one, hence the
        // nested lists.
        vertices.push_back(SpriteList({SpriteList(std::move(position), line)}, line));
    }
    std::vector<ContentValue> triangleList;
    for (uint32_t index : indices)
        triangleList.push_back(SpriteNumber(float(index), line));
    // Scale and offset per axis that lead a vertex back to its texel in the whole texture. With
    // left 10, px 32 and ppu 100, the vertex at 0.16 gives 0.16 * 100 + 42 = 58, which is region
    // column 48 plus 10.
    const std::vector<ContentValue> uvTransform{SpriteNumber(ppu, line), SpriteNumber(float(left) + px, line), SpriteNumber(ppu, line),
                                                SpriteNumber(float(bottom) + py, line)};
    // Mesh fields already described give way to the traced ones. With "outline" gone too, a second
    // run passes this sprite over.
    for (const char* path : {"outline", "m_RD.vertices", "m_RD.indices", "m_RD.uvTransform", "m_RD.settingsRaw"})
        EraseSpriteField(sprite, path);
    const auto add = [&](const char* path, ContentValue value) {
        ContentField field;
        field.path = path;
        field.line = line;
        field.value = std::move(value);
        sprite.fields.push_back(std::move(field));
    };
    add("m_RD.vertices", SpriteList(std::move(vertices), line));
    add("m_RD.indices", SpriteList(std::move(triangleList), line));
    add("m_RD.uvTransform", SpriteList(uvTransform, line));
    // Tightly packed, in its own texture.
    add("m_RD.settingsRaw", SpriteNumber(0.0f, line));
    return true;
}
} // namespace

// Searches all files and returns the first Texture2D of that name, or null. A texture in one file
// can thus serve a sprite in another.
const ContentObject* FindSpriteTexture(const ContentDescription& description, const std::string& name)
{
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            if (object.className == "Texture2D" && object.name == name)
                return &object;
    return nullptr;
}

// Level 0 of a texture a recipe made (RGBA32, bottom row first); false when
// the object is no such texture.
bool GeneratedTextureLevel0(const ContentObject& texture, int& width, int& height, std::vector<uint8_t>& rgba)
{
    const std::vector<float> w = SpriteFieldNumbers(FindSpriteField(texture, "m_Width"));
    const std::vector<float> h = SpriteFieldNumbers(FindSpriteField(texture, "m_Height"));
    const std::vector<float> format = SpriteFieldNumbers(FindSpriteField(texture, "m_TextureFormat"));
    const ContentField* data = FindSpriteField(texture, "image data");
    // The size and format must each be a single number and the size at least 1 x 1; otherwise the
    // object does not count as a readable texture.
    if (w.size() != 1 || h.size() != 1 || format.size() != 1 || int(format[0]) != 4 || data == nullptr || w[0] < 1 || h[0] < 1)
        return false;
    width = int(w[0]);
    height = int(h[0]);
    // Four bytes per texel: 64 x 32 needs 8192. Less data fails, with width and height already
    // written; more is accepted, and what follows level 0 is ignored.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // The pixels come in either of two forms: a string that holds the raw bytes, or a list with
    // one number per byte.
    if (data->value.kind == ContentValue::kString)
    {
        if (data->value.text.size() < bytes)
            return false;
        rgba.assign(data->value.text.begin(), data->value.text.begin() + std::ptrdiff_t(bytes));
        return true;
    }
    if (data->value.items.size() < bytes)
        return false;
    rgba.resize(bytes);
    for (size_t i = 0; i < bytes; ++i)
        rgba[i] = uint8_t(std::atoi(data->value.items[i].text.c_str()));
    return true;
}

bool ExpandSpriteOutlines(ContentDescription& description, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "Sprite")
                continue;
            const ContentField* outline = FindSpriteField(object, "outline");
            if (outline == nullptr)
                continue;
            // The expansion erases the field it works from, so it gets a copy and not a pointer
            // into the list it changes.
            const ContentField copy = *outline;
            if (!ExpandOneSpriteOutline(description, object, copy, error))
                return false;
        }
    return true;
}

namespace
{
// Replaces a field, or adds it if there was none. The new one goes to the end of the list, and
// pointers from FindSpriteField into this object no longer hold afterwards.
void SetSpriteField(ContentObject& object, const char* path, ContentValue value, int line)
{
    EraseSpriteField(object, path);
    ContentField field;
    field.path = path;
    field.line = line;
    field.value = std::move(value);
    object.fields.push_back(std::move(field));
}

// Packs the listed textures into one page, stores the page in the atlas object and points the
// sprites of those textures at it. The atlas needs a name because the sprites refer to it by that
// name.
bool ExpandOneAtlas(ContentDescription& description, ContentObject& atlas, const ContentField& list, std::string& error)
{
    const std::string location = ContentLocation(atlas.source, list.line);
    if (atlas.name.empty() || list.value.kind != ContentValue::kList || list.value.items.empty())
    {
        error = location + ": an atlas wants a name and a list of @textures";
        return false;
    }
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::vector<uint8_t>> images;
    for (const ContentValue& item : list.value.items)
    {
        const ContentObject* source = item.kind == ContentValue::kReference ? FindSpriteTexture(description, item.text) : nullptr;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (source == nullptr || !GeneratedTextureLevel0(*source, w, h, rgba))
        {
            error = location + ": the atlas's texture \"" + item.text + "\" is no RGBA32 texture made from a recipe";
            return false;
        }
        names.push_back(item.text);
        sizes.emplace_back(w, h);
        images.push_back(std::move(rgba));
    }
    // Two texels between pictures, so filtering never mixes neighbours.
    const std::vector<std::pair<int, int>> wanted = sizes;
    int W = 0, H = 0, shrinks = 0;
    std::vector<std::pair<int, int>> at;
    // The packer gets `sizes` to work on, so the untouched copy shows whether it changed any. A
    // packing with changed sizes counts as not fitting, because the copy below moves texels one to
    // one.
    if (!PackAtlasRects(2048, sizes, 2, W, H, at, false, &shrinks) || sizes != wanted)
    {
        error = location + ": the atlas's textures do not fit on one 2048 x 2048 page";
        return false;
    }
    // The page starts at zero, so the gaps between pictures are transparent black.
    std::vector<uint8_t> page(size_t(W) * size_t(H) * 4, 0);
    // Each picture row goes to its place in the page. For a picture placed at (66, 0) on a page
    // 256 wide, row 3 starts at texel 3 * 256 + 66 = 834.
    for (size_t i = 0; i < images.size(); ++i)
        for (int y = 0; y < sizes[i].second; ++y)
            std::copy_n(images[i].data() + size_t(y) * size_t(sizes[i].first) * 4, size_t(sizes[i].first) * 4,
                        page.data() + (size_t(at[i].second + y) * size_t(W) + size_t(at[i].first)) * 4);
    const int line = list.line;
    EraseSpriteField(atlas, "atlas");
    SetGeneratedTextureFields(atlas, W, H, page, line);

    // Sprites of the packed textures draw from the atlas, rect-packed.
    for (ContentFile& file : description.files)
        for (ContentObject& sprite : file.objects)
        {
            // Sprites in all files are looked at, not only those in the atlas's own file.
            const ContentField* texture = sprite.className == "Sprite" ? FindSpriteField(sprite, "m_RD.texture") : nullptr;
            if (texture == nullptr || texture->value.kind != ContentValue::kReference)
                continue;
            const auto found = std::find(names.begin(), names.end(), texture->value.text);
            if (found == names.end())
                continue;
            // The position in `names` also indexes `at`, as names, sizes and images were filled in
            // step. If a texture is listed twice, its first place is used.
            const size_t i = size_t(found - names.begin());
            const std::vector<float> rect = SpriteFieldNumbers(FindSpriteField(sprite, "m_Rect"));
            const std::vector<float> uv = SpriteFieldNumbers(FindSpriteField(sprite, "m_RD.uvTransform"));
            if (rect.size() != 4 || uv.size() != 4)
            {
                error = ContentLocation(sprite.source, texture->line) + ": a sprite in an atlas wants m_Rect and m_RD.uvTransform";
                return false;
            }
            // Where the picture landed on the page. `rect` and `uv` are copies of the numbers, so
            // they stay usable while the sprite's fields are replaced below.
            const float dx = float(at[i].first), dy = float(at[i].second);
            ContentValue reference;
            reference.kind = ContentValue::kReference;
            reference.text = atlas.name;
            reference.line = line;
            SetSpriteField(sprite, "m_RD.texture", reference, line);
            // Only the texture rect moves to the page; m_Rect keeps its place in the source
            // texture.
            SetSpriteField(sprite, "m_RD.textureRect",
                           SpriteList({SpriteNumber(rect[0] + dx, line), SpriteNumber(rect[1] + dy, line), SpriteNumber(rect[2], line),
                                       SpriteNumber(rect[3], line)},
                                      line),
                           line);
            // The picture keeps its scale, so only the offsets at 1 and 3 move: (100, 42, 100, 42)
            // for a picture at (66, 0) becomes (100, 108, 100, 42).
            SetSpriteField(sprite, "m_RD.uvTransform",
                           SpriteList({SpriteNumber(uv[0], line), SpriteNumber(uv[1] + dx, line), SpriteNumber(uv[2], line),
                                       SpriteNumber(uv[3] + dy, line)},
                                      line),
                           line);
            // Packed into an atlas, by rectangle; a tight mesh keeps its shape.
            SetSpriteField(sprite, "m_RD.settingsRaw", SpriteNumber(3.0f, line), line);
        }
    return true;
}
} // namespace

// Expands the atlases in the order of the description and stops at the first failure. By then,
// atlases and sprites handled earlier have already been rewritten.
bool ExpandSpriteAtlases(ContentDescription& description, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "Texture2D")
                continue;
            const ContentField* list = FindSpriteField(object, "atlas");
            if (list == nullptr)
                continue;
            // Copied for the same reason as an outline: the "atlas" field is erased while its line
            // is still in use.
            const ContentField copy = *list;
            if (!ExpandOneAtlas(description, object, copy, error))
                return false;
        }
    return true;
}
