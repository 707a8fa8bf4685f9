/*
 * Checks stored collections, fonts and animation libraries before use. The three checks work
 * alike: a local problem string stays empty while the data is good, the loops stop once it is
 * filled, and the text is then wrapped with the asset's name into the caller's error. Only the
 * first fault is reported, and error is left untouched on success.
 */
#include "kits/sprite/vexoStoredForm.h"

#include <algorithm>
#include <cmath>

namespace VexoKit
{
namespace
{
// Describes the first index that is negative or not below vertexCount, or returns an empty string,
// which callers read as success. With 4 vertices, index 3 passes and index 4 is reported. An empty
// index list passes even with 0 vertices.
std::string IndexOutside(const std::vector<int32_t>& indices, size_t vertexCount, const char* what)
{
    for (int32_t index : indices)
        if (index < 0 || static_cast<size_t>(index) >= vertexCount)
            return std::string(what) + " index " + std::to_string(index) + " is outside its " + std::to_string(vertexCount) + " vertices";
    return std::string();
}
} // namespace

bool CheckStoredCollection(const vexoSpriteCollectionData& c, const std::string& name, std::string& error)
{
    std::string problem;
    // Counts at least one slot, so a collection without materials still accepts material id 0. Id
    // 1 is then refused, and the message gives the real list size: "names material 1 of 0".
    const size_t materialCount = std::max<size_t>(c.materials.size(), 1);
    for (size_t i = 0; i < c.spriteDefinitions.size() && problem.empty(); ++i)
    {
        const vexoSpriteDefinition& d = c.spriteDefinitions[i];
        const std::string sprite = "sprite " + std::to_string(i);
        const auto flipped = static_cast<int32_t>(d.flipped), physics = static_cast<int32_t>(d.physicsEngine),
                   collider = static_cast<int32_t>(d.colliderType);
        // The enum fields are compared as integers because a stored number need not match any
        // enumerator.
        if (flipped < 0 || flipped > 2 || physics < 0 || physics > 1 || collider < 0 || collider > 3)
            problem = sprite + " has an unknown flip, physics or collider kind";
        else if (d.uvs.size() != d.positions.size())
            problem = sprite + " has " + std::to_string(d.uvs.size()) + " texture coordinates for " + std::to_string(d.positions.size()) +
                      " positions";
        else if (d.materialId < 0 || static_cast<size_t>(d.materialId) >= materialCount)
            problem = sprite + " names material " + std::to_string(d.materialId) + " of " + std::to_string(c.materials.size());
        else
        {
            // A slot without a mesh keeps the quad's triangles and draws nothing.
            if (!d.positions.empty())
                problem = IndexOutside(d.indices, d.positions.size(), "a triangle");
            // Collider triangles are checked even when the sprite has no mesh. The empty test
            // before each step keeps an earlier fault from being overwritten.
            if (problem.empty())
                problem = IndexOutside(d.colliderIndicesFwd, d.colliderVertices.size(), "a collider");
            if (problem.empty())
                problem = IndexOutside(d.colliderIndicesBack, d.colliderVertices.size(), "a collider");
            // IndexOutside does not know which sprite it was given, so the number is added here.
            // The other branches already include it.
            if (!problem.empty())
                problem = sprite + ": " + problem;
        }
    }
    if (problem.empty())
        return true;
    error = "The sprite collection '" + name + "' cannot be used: " + problem;
    return false;
}

bool CheckStoredFont(const vexoFontData& font, const std::string& name, std::string& error)
{
    std::string problem;
    // Captures problem by reference, so the second call below does nothing once the first has
    // found a fault.
    auto checkChannels = [&](const std::vector<vexoFontChar>& glyphs, const char* what)
    {
        for (size_t i = 0; i < glyphs.size() && problem.empty(); ++i)
            if (glyphs[i].channel < 0 || glyphs[i].channel > 3)
                problem = what + std::to_string(i) + " is in channel " + std::to_string(glyphs[i].channel);
    };
    checkChannels(font.chars, "glyph ");
    checkChannels(font.charDictValues, "map glyph ");
    if (problem.empty() && font.charDictKeys.size() != font.charDictValues.size())
        problem = std::to_string(font.charDictKeys.size()) + " map codes for " + std::to_string(font.charDictValues.size()) + " glyphs";
    if (problem.empty())
        return true;
    error = "The bitmap font '" + name + "' cannot be used: " + problem;
    return false;
}

// Kept apart from the check and declared in the header, so a library refused elsewhere can be
// reported in the same words.
std::string RefusedAnimation(const std::string& name, const std::string& problem)
{
    return "The sprite animation library '" + name + "' cannot be used: " + problem;
}

bool CheckStoredAnimation(const vexoSpriteAnimation& library, const std::string& name, std::string& error)
{
    std::string problem;
    for (size_t i = 0; i < library.clips.size() && problem.empty(); ++i)
    {
        const vexoSpriteAnimationClip* clip = library.clips[i].get();
        // An empty clip slot is allowed and skipped, not refused.
        if (clip == nullptr)
            continue;
        // Single is the upper limit for the mode, so an enumerator added after it would be refused
        // until the test below changes.
        const auto mode = static_cast<int32_t>(clip->wrapMode);
        // As the recipe: a rate is a positive number of frames a second.
        if (!(std::isfinite(clip->fps) && clip->fps > 0.0f))
            problem = "clip '" + clip->name + "' has a frame rate of " + std::to_string(clip->fps);
        else if (mode < 0 || mode > static_cast<int32_t>(vexoSpriteAnimationClip::WrapMode::Single))
            problem = "clip '" + clip->name + "' has an unknown wrap mode " + std::to_string(mode);
    }
    if (problem.empty())
        return true;
    error = RefusedAnimation(name, problem);
    return false;
}
} // namespace VexoKit
