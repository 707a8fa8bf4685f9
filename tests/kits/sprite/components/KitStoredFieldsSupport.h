/*
 * Copies kit models into the script-side records that components keep as stored fields, so tests
 * can set up components without loading a scene. A font or animation library goes in as a plain
 * model and comes out as newly allocated script arrays, lists and strings assigned to the given
 * component. Nested records are built from the inside out: glyphs and kerning pairs before the
 * font's arrays, frames before the clip that holds them. Nothing here resolves engine references;
 * the caller supplies the collection that frames point to.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoTextComponents.h"

// Kit models written into the stored fields of their script components, as
// a scene loaded from the content builder's output holds them.
namespace KitStoredFieldsSupport
{
// T is named by the caller, while From and Each are deduced. The array is allocated at the full
// length first and each result is written at the index of its source, so order and positions carry
// over. An empty vector gives an array of length zero, not null.
template <class T, class From, class Each> Trellis::ScriptArrayOf<T>* ScriptArrayOf(const std::vector<From>& values, Each&& each)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::transform(values.begin(), values.end(), array->Data(), each);
    return array;
}

// Allocates a new record per call, so a glyph found both in the plain list and in the dictionary
// ends up as two separate records.
inline VexoScripts::vexoFontChar* StoredGlyph(const VexoKit::vexoFontChar& g)
{
    auto* glyph = Trellis::New<VexoScripts::vexoFontChar>();
    glyph->p0 = g.p0;
    glyph->p1 = g.p1;
    glyph->uv0 = g.uv0;
    glyph->uv1 = g.uv1;
    glyph->flipped = g.flipped;
    // The element type is the same on both sides, so the function passed in just hands the vector
    // back.
    glyph->gradientUv = ScriptArrayOf<VelkoEngine::Vector2>(g.gradientUv, [](const VelkoEngine::Vector2& v) { return v; });
    glyph->advance = g.advance;
    glyph->channel = g.channel;
    return glyph;
}

// The collection's definitions, materials and settings, as a collection
// made at run time stores them.
using VexoScripts::StoreCollectionFields;

// The font's glyphs, map lists, kerning and sizes; the engine references
// and variants are left to the caller.
inline void StoreFontFields(VexoScripts::vexoFontData& font, const VexoKit::vexoFontData& model)
{
    font.version = model.version;
    font.lineHeight = model.lineHeight;
    font.chars = ScriptArrayOf<VexoScripts::vexoFontChar*>(model.chars, StoredGlyph);
    // Keys and values are two parallel lists: the value at index i belongs to the key at index i,
    // so both must keep the model's order.
    font.charDictKeys = VexoScripts::ScriptListOfRange<int32_t>(model.charDictKeys);
    // The glyph records are made first, because the list is filled from a range that already holds
    // the stored element type.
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

// The library's clips and frames, each frame showing `collection` (the
// component of the one collection the model's frames name); a missing clip
// or frame stays missing.
inline void StoreAnimationFields(VexoScripts::vexoSpriteAnimation& library, const VexoKit::vexoSpriteAnimation& model,
                                 VexoScripts::vexoSpriteCollectionData* collection)
{
    using Frame = std::unique_ptr<VexoKit::vexoSpriteAnimationFrame>;
    using Clip = std::unique_ptr<VexoKit::vexoSpriteAnimationClip>;
    // Returns null for a missing frame instead of dropping it, so later frames keep their indices.
    auto frame = [&](const Frame& f) -> VexoScripts::vexoSpriteAnimationFrame*
    {
        if (f == nullptr)
            return nullptr;
        auto* record = Trellis::New<VexoScripts::vexoSpriteAnimationFrame>();
        // Just the presence of a collection is taken from the model. A frame that names one gets
        // the given component whichever it was, so a model whose frames name two collections would
        // lose the difference.
        record->spriteCollection = f->spriteCollection != nullptr ? collection : nullptr;
        record->spriteId = f->spriteId;
        record->triggerEvent = f->triggerEvent;
        record->eventInfo = Trellis::NewString(f->eventInfo.c_str());
        record->eventInt = f->eventInt;
        record->eventFloat = f->eventFloat;
        return record;
    };
    library.clips = ScriptArrayOf<VexoScripts::vexoSpriteAnimationClip*>(
        model.clips,
        [&](const Clip& c) -> VexoScripts::vexoSpriteAnimationClip*
        {
            if (c == nullptr)
                return nullptr;
            auto* record = Trellis::New<VexoScripts::vexoSpriteAnimationClip>();
            record->name = Trellis::NewString(c->name.c_str());
            // A clip without a frame list stores null, while a clip with an empty list stores an
            // array of length zero. The two cases stay distinct.
            record->frames = c->frames != nullptr ? ScriptArrayOf<VexoScripts::vexoSpriteAnimationFrame*>(*c->frames, frame) : nullptr;
            record->fps = c->fps;
            record->loopStart = c->loopStart;
            record->wrapMode = c->wrapMode;
            return record;
        });
}
} // namespace KitStoredFieldsSupport
