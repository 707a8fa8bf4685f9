#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTextComponents.h"

// Kit models written into the stored fields of their script components, as
// a scene loaded from the content builder's output holds them.
namespace KitStoredFieldsSupport
{
template <class T, class From, class Each> Trellis::ScriptArrayOf<T>* ScriptArrayOf(const std::vector<From>& values, Each&& each)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::transform(values.begin(), values.end(), array->Data(), each);
    return array;
}

inline VexoScripts::vexoFontChar* StoredGlyph(const VexoKit::vexoFontChar& g)
{
    auto* glyph = Trellis::New<VexoScripts::vexoFontChar>();
    glyph->p0 = g.p0;
    glyph->p1 = g.p1;
    glyph->uv0 = g.uv0;
    glyph->uv1 = g.uv1;
    glyph->flipped = g.flipped;
    glyph->gradientUv = ScriptArrayOf<VelkoEngine::Vector2>(g.gradientUv, [](const VelkoEngine::Vector2& v) { return v; });
    glyph->advance = g.advance;
    glyph->channel = g.channel;
    return glyph;
}

inline Trellis::ScriptString* StoredText(const std::string& text)
{
    return Trellis::NewString(text.c_str());
}

template <class T> Trellis::ScriptArrayOf<T>* StoredValues(const std::vector<T>& values)
{
    return ScriptArrayOf<T>(values, [](const T& v) { return v; });
}

inline Trellis::ScriptArrayOf<VexoScripts::vexoCollider2DData*>* StoredOutlines(const std::vector<VexoKit::vexoCollider2DData>& outlines)
{
    return ScriptArrayOf<VexoScripts::vexoCollider2DData*>(outlines,
                                                           [](const VexoKit::vexoCollider2DData& o)
                                                           {
                                                               auto* outline = Trellis::New<VexoScripts::vexoCollider2DData>();
                                                               outline->points = StoredValues(o.points);
                                                               return outline;
                                                           });
}

inline VexoScripts::vexoSpriteDefinition* StoredDefinition(const VexoKit::vexoSpriteDefinition& d)
{
    auto* def = Trellis::New<VexoScripts::vexoSpriteDefinition>();
    def->name = StoredText(d.name);
    def->boundsData = StoredValues(d.boundsData);
    def->untrimmedBoundsData = StoredValues(d.untrimmedBoundsData);
    def->texelSize = d.texelSize;
    def->positions = StoredValues(d.positions);
    def->normals = StoredValues(d.normals);
    def->tangents = StoredValues(d.tangents);
    def->uvs = StoredValues(d.uvs);
    def->indices = StoredValues(d.indices);
    def->material = d.material;
    def->materialId = d.materialId;
    def->sourceTextureGUID = StoredText(d.sourceTextureGUID);
    def->extractRegion = d.extractRegion;
    def->regionX = d.regionX;
    def->regionY = d.regionY;
    def->regionW = d.regionW;
    def->regionH = d.regionH;
    def->flipped = static_cast<int32_t>(d.flipped);
    def->complexGeometry = d.complexGeometry;
    def->physicsEngine = static_cast<int32_t>(d.physicsEngine);
    def->colliderType = static_cast<int32_t>(d.colliderType);
    def->colliderVertices = StoredValues(d.colliderVertices);
    def->colliderIndicesFwd = StoredValues(d.colliderIndicesFwd);
    def->colliderIndicesBack = StoredValues(d.colliderIndicesBack);
    def->colliderConvex = d.colliderConvex;
    def->colliderSmoothSphereCollisions = d.colliderSmoothSphereCollisions;
    def->polygonCollider2D = StoredOutlines(d.polygonCollider2D);
    def->edgeCollider2D = StoredOutlines(d.edgeCollider2D);
    def->attachPoints =
        ScriptArrayOf<VexoScripts::vexoSpriteDefinitionAttachPoint*>(d.attachPoints,
                                                                     [](const VexoKit::vexoSpriteDefinition::AttachPoint& a)
                                                                     {
                                                                         auto* point =
                                                                             Trellis::New<VexoScripts::vexoSpriteDefinitionAttachPoint>();
                                                                         point->name = StoredText(a.name);
                                                                         point->position = a.position;
                                                                         point->angle = a.angle;
                                                                         return point;
                                                                     });
    return def;
}

// The collection's definitions, materials and settings; the textures and
// variants are left to the caller.
inline void StoreCollectionFields(VexoScripts::vexoSpriteCollectionData& collection, const VexoKit::vexoSpriteCollectionData& model)
{
    collection.version = model.version;
    collection.materialIdsValid = model.materialIdsValid;
    collection.needMaterialInstance = model.needMaterialInstance;
    collection.spriteDefinitions = ScriptArrayOf<VexoScripts::vexoSpriteDefinition*>(model.spriteDefinitions, StoredDefinition);
    collection.premultipliedAlpha = model.premultipliedAlpha;
    collection.material = model.material;
    collection.materials = StoredValues(model.materials);
    collection.spriteCollectionName = StoredText(model.spriteCollectionName);
    collection.invOrthoSize = model.invOrthoSize;
    collection.halfTargetHeight = model.halfTargetHeight;
}

// The font's glyphs, map lists, kerning and sizes; the engine references
// and variants are left to the caller.
inline void StoreFontFields(VexoScripts::vexoFontData& font, const VexoKit::vexoFontData& model)
{
    font.version = model.version;
    font.lineHeight = model.lineHeight;
    font.chars = ScriptArrayOf<VexoScripts::vexoFontChar*>(model.chars, StoredGlyph);
    font.charDictKeys = VexoScripts::ScriptListOfRange<int32_t>(model.charDictKeys);
    std::vector<VexoScripts::vexoFontChar*> values;
    std::transform(model.charDictValues.begin(), model.charDictValues.end(), std::back_inserter(values), StoredGlyph);
    font.charDictValues = VexoScripts::ScriptListOfRange<VexoScripts::vexoFontChar*>(values);
    font.isPacked = model.isPacked;
    font.premultipliedAlpha = model.premultipliedAlpha;
    font.useDictionary = model.useDictionary;
    font.kerning = ScriptArrayOf<VexoScripts::vexoFontKerning*>(model.kerning,
                                                                [](const VexoKit::vexoFontKerning& k)
                                                                {
                                                                    auto* pair = Trellis::New<VexoScripts::vexoFontKerning>();
                                                                    pair->c0 = k.c0;
                                                                    pair->c1 = k.c1;
                                                                    pair->amount = k.amount;
                                                                    return pair;
                                                                });
    font.largestWidth = model.largestWidth;
    font.textureGradients = model.textureGradients;
    font.gradientCount = model.gradientCount;
    font.texelSize = model.texelSize;
    font.invOrthoSize = model.invOrthoSize;
    font.halfTargetHeight = model.halfTargetHeight;
}
} // namespace KitStoredFieldsSupport
