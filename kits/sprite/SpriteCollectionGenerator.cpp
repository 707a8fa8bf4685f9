/*
 * Builds sprite definitions for regions of one atlas texture, each a four-vertex quad with its
 * texture coordinates and bounds. The text export is parsed into parallel lists, one entry per
 * sprite, which go to CreateFromTexture. That sets the collection's size fields, works out the
 * world size of a pixel and has one definition made per region. A definition's index is therefore
 * its region's index.
 */
#include "kits/sprite/SpriteCollectionGenerator.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

namespace VexoKit::vexoRuntime
{
vexoSpriteDefinition SpriteCollectionGenerator::CreateDefinitionForRegionInTexture(const std::string& name,
                                                                                   const Vector2& textureDimensions, float s,
                                                                                   const Rect& uvRegion, const Rect& trimRect,
                                                                                   const Vector2& anchor, bool rotated)
{
    vexoSpriteDefinition def;
    def.name = name;
    // A rotated region is stored in the atlas turned a quarter clockwise, so its width and height
    // below are the sprite's height and width.
    def.flipped = rotated ? vexoSpriteDefinition::FlipMode::TPackerCW : vexoSpriteDefinition::FlipMode::None;
    def.extractRegion = false;
    def.colliderType = vexoSpriteDefinition::ColliderType::Unset;

    float W = textureDimensions.x, H = textureDimensions.y;
    float x = uvRegion.x(), y = uvRegion.y(), w = uvRegion.width(), h = uvRegion.height();
    // A thousandth of a pixel inside the region on every side, so that
    // filtering never reaches the neighbour in the atlas.
    float uMin = (x + 0.001f) / W;
    // Regions count y downward while v runs upward, so the region's bottom edge gives vMin. With a
    // 100 pixel high texture, y 20 and h 40, v runs from about 0.4 to 0.8.
    float vMin = 1.0f - (y + h - 0.001f) / H;
    float uMax = (x + w - 0.001f) / W;
    float vMax = 1.0f - (y + 0.001f) / H;

    // The trim's x and y place the region inside the whole frame, and its width and height are the
    // frame's size. The quad uses the former, the bounds the latter.
    float tx = trimRect.x(), ty = trimRect.y(), tw = trimRect.width(), th = trimRect.height();
    // From here y points up with the anchor at zero. This is the quad's upper-left corner: trim
    // (4, 2) with anchor (20, 15) gives (-16, 13).
    Vector2 o(tx - anchor.x, anchor.y - ty);
    // For a turned region the origin moves to the lower edge, since the sprite's height is w. The
    // positions below then build upward from it.
    if (rotated)
        o.y -= w;
    o = o * s;
    if (!rotated)
    {
        // Vertex order is lower left, lower right, upper left, upper right. The uvs and the
        // indices rely on it.
        def.positions = {Vector3(o.x, o.y - h * s, 0), Vector3(o.x + w * s, o.y - h * s, 0), Vector3(o.x, o.y, 0),
                         Vector3(o.x + w * s, o.y, 0)};
        def.uvs = {Vector2(uMin, vMin), Vector2(uMax, vMin), Vector2(uMin, vMax), Vector2(uMax, vMax)};
    }
    else
    {
        def.positions = {Vector3(o.x, o.y, 0), Vector3(o.x + h * s, o.y, 0), Vector3(o.x, o.y + w * s, 0),
                         Vector3(o.x + h * s, o.y + w * s, 0)};
        // Moving right across the sprite moves down the atlas, and moving up the sprite moves
        // right in it, which turns the picture upright again.
        def.uvs = {Vector2(uMin, vMax), Vector2(uMin, vMin), Vector2(uMax, vMax), Vector2(uMax, vMin)};
    }
    // Two triangles share the diagonal from vertex 0 to vertex 3, both wound clockwise with y up.
    def.indices = {0, 3, 1, 2, 3, 0};
    Vector3 lo(-anchor.x * s, (anchor.y - th) * s, 0);
    Vector3 hi((tw - anchor.x) * s, anchor.y * s, 0);
    // Stored as centre and size. A 40 by 30 frame anchored at (20, 15) with scale 1 gives centre
    // (0, 0) and size (40, 30), however small the trimmed quad is.
    def.boundsData = {(lo + hi) * 0.5f, hi - lo};
    def.untrimmedBoundsData = def.boundsData;
    def.texelSize = Vector2(s, s);
    return def;
}

void SpriteCollectionGenerator::CreateFromTexture(vexoSpriteCollectionData& collection, VelkoEngine::Material* material,
                                                  const vexoSpriteCollectionSize& size, const Vector2& textureDimensions,
                                                  const std::vector<std::string>& names, const std::vector<Rect>& regions,
                                                  const std::vector<Rect>& trimRects, const std::vector<Vector2>& anchors,
                                                  const std::vector<bool>& rotated)
{
    collection.Transient = true;
    collection.version = vexoSpriteCollectionData::CURRENT_VERSION;
    collection.invOrthoSize = 1.0f / size.OrthoSize();
    collection.halfTargetHeight = size.TargetHeight() * 0.5f;
    collection.premultipliedAlpha = false;
    collection.material = material;
    collection.materials = {material};
    static std::mt19937 s_BuildKeys{std::random_device{}()};
    // The remainder lies between 0 and 2147483646, so the key is never negative. The generator is
    // seeded once and shared by later calls.
    collection.buildKey = static_cast<int32_t>(s_BuildKeys() % 2147483647u);

    // World units per pixel: an orthographic size of 10 with a target height of 640 gives 0.03125,
    // so 32 pixels span one unit.
    float s = 2.0f * size.OrthoSize() / size.TargetHeight();
    collection.spriteDefinitions.clear();
    for (size_t i = 0; i < regions.size(); ++i)
    {
        // The region list sets the count. The other lists may be shorter, and a sprite past their
        // end gets a default; an untrimmed turned one has its sides swapped.
        bool turned = i < rotated.size() && rotated[i];
        Rect trim = i < trimRects.size() ? trimRects[i]
                                         : (turned ? Rect(0, 0, regions[i].height(), regions[i].width())
                                                   : Rect(0, 0, regions[i].width(), regions[i].height()));
        std::string name = i < names.size() ? names[i] : std::string();
        Vector2 anchor = i < anchors.size() ? anchors[i] : Vector2();
        collection.spriteDefinitions.push_back(
            CreateDefinitionForRegionInTexture(name, textureDimensions, s, regions[i], trim, anchor, turned));
        collection.spriteDefinitions.back().material = material;
    }
    collection.ResetPlatformData();
}

void SpriteCollectionGenerator::CreateFromTexturePacker(vexoSpriteCollectionData& collection, VelkoEngine::Material* material,
                                                        const vexoSpriteCollectionSize& size, const std::string& texturePackerData)
{
    int width = 0, height = 0;
    std::vector<std::string> names;
    std::vector<Rect> regions, trims;
    std::vector<Vector2> anchors;
    std::vector<bool> rotated;
    std::string name;
    bool turned = false, hasTrim = false, header = true;
    Rect region, trim;
    auto fourInts = [](const std::string& line)
    {
        // Skips the key letter. Numbers missing from the line come out as 0.
        std::istringstream in(line.substr(1));
        int a = 0, b = 0, c = 0, d = 0;
        in >> a >> b >> c >> d;
        return Rect(float(a), float(b), float(c), float(d));
    };
    std::istringstream lines(texturePackerData);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        char c = line[0];
        // The lines before the first ~ describe the texture. After it, each ~ closes one sprite,
        // so a last sprite without its ~ is not added.
        if (header)
        {
            if (c == 'w')
                width = std::atoi(rest.c_str());
            else if (c == 'h')
                height = std::atoi(rest.c_str());
            else if (c == '~')
                header = false;
            continue;
        }
        switch (c)
        {
        case 'n':
            name = rest;
            break;
        case 'r':
            turned = std::atoi(rest.c_str()) == 1;
            break;
        case 's':
            region = fourInts(line);
            break;
        case 'o':
            trim = fourInts(line);
            hasTrim = true;
            break;
        case '~':
        {
            names.push_back(name);
            rotated.push_back(turned);
            regions.push_back(region);
            Rect t = hasTrim ? trim : (turned ? Rect(0, 0, region.height(), region.width()) : Rect(0, 0, region.width(), region.height()));
            trims.push_back(t);
            // Anchors at the frame's centre, cut to whole pixels: a 33 by 21 frame gets (16, 10).
            anchors.push_back(Vector2(std::trunc(t.width() * 0.5f), std::trunc(t.height() * 0.5f)));
            // The name, turn and trim are optional per sprite, so they must not carry over to the
            // next. The region does stay, so each sprite needs its own s line.
            name.clear();
            turned = false;
            hasTrim = false;
            break;
        }
        default:
            break;
        }
    }
    CreateFromTexture(collection, material, size, Vector2(float(width), float(height)), names, regions, trims, anchors, rotated);
}
} // namespace VexoKit::vexoRuntime
