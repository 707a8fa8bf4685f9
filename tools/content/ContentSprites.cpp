#include "tools/content/ContentSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/Sprites/SpriteOutline.h"
#include "Runtime/Sprites/SpriteOutlineTrace.h"

namespace
{
const ContentField* FindSpriteField(const ContentObject& object, const char* path)
{
    for (const ContentField& f : object.fields)
        if (f.path == path)
            return &f;
    return nullptr;
}

void EraseSpriteField(ContentObject& object, const char* path)
{
    object.fields.erase(std::remove_if(object.fields.begin(), object.fields.end(), [&](const ContentField& f) { return f.path == path; }),
                        object.fields.end());
}

// The numbers of a field: a number or a list of numbers.
std::vector<float> SpriteFieldNumbers(const ContentField* field)
{
    std::vector<float> numbers;
    if (field == nullptr)
        return numbers;
    if (field->value.kind == ContentValue::kNumber)
        numbers.push_back(std::strtof(field->value.text.c_str(), nullptr));
    for (const ContentValue& item : field->value.items)
        numbers.push_back(item.kind == ContentValue::kNumber ? std::strtof(item.text.c_str(), nullptr) : 0.0f);
    return numbers;
}

ContentValue SpriteNumber(float value, int line)
{
    ContentValue v;
    v.kind = ContentValue::kNumber;
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    v.text = text;
    v.line = line;
    return v;
}

ContentValue SpriteList(std::vector<ContentValue> items, int line)
{
    ContentValue v;
    v.kind = ContentValue::kList;
    v.items = std::move(items);
    v.line = line;
    return v;
}

const ContentObject* FindSpriteTexture(const ContentDescription& description, const std::string& name)
{
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            if (object.className == "Texture2D" && object.name == name)
                return &object;
    return nullptr;
}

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
    const std::vector<float> width = texture != nullptr ? SpriteFieldNumbers(FindSpriteField(*texture, "m_Width")) : std::vector<float>();
    const std::vector<float> height = texture != nullptr ? SpriteFieldNumbers(FindSpriteField(*texture, "m_Height")) : std::vector<float>();
    const ContentField* data = texture != nullptr ? FindSpriteField(*texture, "image data") : nullptr;
    const std::vector<float> format = texture != nullptr ? SpriteFieldNumbers(FindSpriteField(*texture, "m_TextureFormat")) : std::vector<float>();
    if (width.size() != 1 || height.size() != 1 || data == nullptr || format.size() != 1 || int(format[0]) != 4)
    {
        error = location + ": the outline's texture \"" + textureField->value.text + "\" is no RGBA32 texture made from a recipe";
        return false;
    }
    const int textureW = int(width[0]), textureH = int(height[0]);
    const int left = int(std::floor(rect[0])), bottom = int(std::floor(rect[1]));
    const int right = std::min(int(std::ceil(rect[0] + rect[2])), textureW), top = std::min(int(std::ceil(rect[1] + rect[3])), textureH);
    if (left < 0 || bottom < 0 || right <= left || top <= bottom || data->value.items.size() < size_t(textureW) * size_t(textureH) * 4)
    {
        error = location + ": the sprite's rect lies outside its texture";
        return false;
    }
    const int w = right - left, h = top - bottom;
    // Level 0 is stored bottom row first, as the region is read.
    std::vector<uint8_t> region(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            region[size_t(y) * size_t(w) * 4 + size_t(x)] =
                uint8_t(std::atoi(data->value.items[(size_t(bottom + y) * size_t(textureW) + size_t(left)) * 4 + size_t(x)].text.c_str()));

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
    const float ppu = ppuField.size() == 1 && ppuField[0] > 0.0f ? ppuField[0] : 100.0f;
    // The pivot in region corners: the rect's centre moved by the offset.
    const float px = float(w) * 0.5f + (offset.size() == 2 ? offset[0] : 0.0f) - (rect[0] - float(left));
    const float py = float(h) * 0.5f + (offset.size() == 2 ? offset[1] : 0.0f) - (rect[1] - float(bottom));

    const int line = outline.line;
    std::vector<ContentValue> vertices;
    for (const Vector2f& p : points)
    {
        std::vector<ContentValue> position{SpriteNumber((p.x - px) / ppu, line), SpriteNumber((p.y - py) / ppu, line),
                                           SpriteNumber(0.0f, line)};
        vertices.push_back(SpriteList({SpriteList(std::move(position), line)}, line));
    }
    std::vector<ContentValue> triangleList;
    for (uint32_t index : indices)
        triangleList.push_back(SpriteNumber(float(index), line));
    const std::vector<ContentValue> uvTransform{SpriteNumber(ppu, line), SpriteNumber(float(left) + px, line), SpriteNumber(ppu, line),
                                                SpriteNumber(float(bottom) + py, line)};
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
            const ContentField copy = *outline;
            if (!ExpandOneSpriteOutline(description, object, copy, error))
                return false;
        }
    return true;
}
