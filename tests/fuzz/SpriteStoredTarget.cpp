// The sprite kit's stored data: the input is read as the fields a
// collection component stores (its sprite definitions), as the fields an
// animation library stores (its clips and frames, each frame showing none,
// the kit's demo collection or the collection the input makes) and as the
// fields a font component stores (glyphs, the map form's lists, kerning),
// the fields in the layout below, every count a byte. What passes the
// checks the components make is used: each sprite's geometry laid out, each
// clip played by an animator through its frames, events and wrap mode, and
// a line of text laid out in the font. The seeds are the builder's output
// for the kit's recipes under content/kits/sprite; the corpus's older
// inputs, once an animation's byte form, replay as fields.
//
//   collection: uint8 sprites; each: uint8 name length, name, uint8 counts
//     of positions, uvs, indices, normals, tangents, collider vertices,
//     collider indices (both windings), polygon and edge outlines (each a
//     uint8 count of points), attach points; then the values in that
//     order; int32 material id, flip, physics, collider kind; uint8 flags
//   animation: uint8 clips; each: uint8 flags (present, has frames), uint8
//     name length, name, float fps, int32 loop start, int32 wrap mode,
//     uint8 frames; each: uint8 flags (present, event), uint8 collection
//     (0 none, 1 the demo's, 2 the input's), int32 sprite id, uint8 event
//     text length, text, int32, float
//   font: uint8 flags (map form, packed, gradients); float line height;
//     uint8 glyphs, map codes, map glyphs, kerning pairs; then the values
#include <algorithm>
#include <string>
#include <vector>

#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/text/vexoTextGeomGen.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoRecipes.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "kits/sprite/vexoStoredForm.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace VexoKit;

namespace
{
vexoSpriteCollectionData s_DemoCollection;

std::string ContentText(const std::string& name)
{
    const std::vector<uint8_t> bytes = ReadFuzzFile(VELKO_CONTENT_FOLDER "/" + name);
    return std::string(bytes.begin(), bytes.end());
}

struct FrameSink : vexoAnimatorSpriteTarget
{
    int shown = 0;
    void SetSprite(vexoSpriteCollectionData*, int spriteId) override { shown += spriteId & 1; }
};

void LaySprites(const vexoSpriteCollectionData& collection)
{
    for (const vexoSpriteDefinition& def : collection.spriteDefinitions)
    {
        int vertices = 0, indices = 0;
        vexoSpriteGeomGen::GetSpriteGeomDesc(vertices, indices, def);
        std::vector<Vector3> pos(size_t(std::max(vertices, 0))), norm(pos.size());
        std::vector<Vector2> uv(pos.size());
        std::vector<Vector4> tang(pos.size());
        std::vector<int32_t> index(size_t(std::max(indices, 0)));
        vexoSpriteGeomGen::SetSpriteGeom(pos, uv, norm, tang, 0, def, Vector3(1, -2, 1));
        vexoSpriteGeomGen::SetSpriteIndices(index, 0, 0, def);
    }
}

void PlayClips(vexoSpriteAnimation& library)
{
    FrameSink sink;
    vexoSpriteAnimator animator(&sink);
    animator.library = &library;
    animator.AnimationEventTriggered = [](void* user, vexoSpriteAnimator&, vexoSpriteAnimationClip*, int frame)
    { static_cast<FrameSink*>(user)->shown += frame & 1; };
    animator.animationEventUser = &sink;
    for (size_t c = 0; c < library.clips.size() && c < 16; ++c)
    {
        vexoSpriteAnimationClip* clip = library.clips[c].get();
        animator.Play(clip);
        for (float dt : {0.0f, 0.016f, 0.25f, 1.0f, 7.5f, 1e6f})
            animator.UpdateAnimation(dt);
        animator.CurrentFrame();
        animator.ClipTimeSeconds();
        animator.PlayFromFrame(clip, 3);
        animator.UpdateAnimation(0.1f);
        animator.Play(clip, 2.5f, 1e30f);
        animator.UpdateAnimation(0.5f);
        animator.SetFrame(-7, true);
        animator.StopAndResetFrame();
    }
}

void LayText(const vexoFontData& font)
{
    vexoTextMeshData data;
    data.font = const_cast<vexoFontData*>(&font);
    data.kerning = true;
    data.maxChars = 40;
    data.wordWrapWidth = 30;
    data.inlineStyling = true;
    const std::u16string text = u"VEXO ^cFF0000ffEXO\nOXO ^g2 AV";
    vexoTextGeomGen::GeomData& g = vexoTextGeomGen::Data(data, font, text);
    int vertices = 0, indices = 0;
    vexoTextGeomGen::GetTextMeshGeomDesc(vertices, indices, g);
    std::vector<Vector3> pos(size_t(std::max(vertices, 0)));
    std::vector<Vector2> uv(pos.size()), uv2(pos.size());
    std::vector<Color32> colors(pos.size());
    std::vector<int32_t> index(size_t(std::max(indices, 0)));
    const int drawn = vexoTextGeomGen::SetTextMeshGeom(pos, uv, uv2, colors, 0, g);
    vexoTextGeomGen::SetTextMeshIndices(index, 0, 0, g, drawn);
    vexoTextGeomGen::GetMeshDimensionsForString(text, g);
}

// The collection and font fields in the layout above, read and written.
template <class T> void Values(FuzzInputReader& in, std::vector<T>& values, uint8_t count)
{
    values.resize(count);
    for (T& v : values)
        v = in.Get<T>();
}
template <class T> void Values(FuzzInputWriter& out, std::vector<T>& values, uint8_t count)
{
    for (size_t i = 0; i < count && i < values.size(); ++i)
        out.Put(values[i]);
}

uint8_t Count(FuzzInputReader& in, size_t)
{
    return in.Get<uint8_t>();
}
uint8_t Count(FuzzInputWriter& out, size_t n)
{
    const auto count = static_cast<uint8_t>(std::min<size_t>(n, 255));
    out.Put(count);
    return count;
}

template <class T> void Value(FuzzInputReader& in, T& value)
{
    value = in.Get<T>();
}
template <class T> void Value(FuzzInputWriter& out, T& value)
{
    out.Put(value);
}

template <class Io> void Definition(Io& io, vexoSpriteDefinition& d)
{
    const uint8_t nameLength = Count(io, d.name.size());
    std::vector<char> name(d.name.begin(), d.name.end());
    Values(io, name, nameLength);
    d.name.assign(name.begin(), name.end());
    uint8_t counts[12] = {};
    const size_t sizes[12] = {d.positions.size(),
                              d.uvs.size(),
                              d.indices.size(),
                              d.normals.size(),
                              d.tangents.size(),
                              d.colliderVertices.size(),
                              d.colliderIndicesFwd.size(),
                              d.colliderIndicesBack.size(),
                              d.polygonCollider2D.size(),
                              d.edgeCollider2D.size(),
                              d.attachPoints.size(),
                              0};
    for (int i = 0; i < 11; ++i)
        counts[i] = Count(io, sizes[i]);
    Values(io, d.positions, counts[0]);
    Values(io, d.uvs, counts[1]);
    Values(io, d.indices, counts[2]);
    Values(io, d.normals, counts[3]);
    Values(io, d.tangents, counts[4]);
    Values(io, d.colliderVertices, counts[5]);
    Values(io, d.colliderIndicesFwd, counts[6]);
    Values(io, d.colliderIndicesBack, counts[7]);
    d.polygonCollider2D.resize(counts[8]);
    d.edgeCollider2D.resize(counts[9]);
    for (auto* outlines : {&d.polygonCollider2D, &d.edgeCollider2D})
        for (vexoCollider2DData& o : *outlines)
            Values(io, o.points, Count(io, o.points.size()));
    d.attachPoints.resize(counts[10]);
    for (auto& a : d.attachPoints)
    {
        Value(io, a.position);
        Value(io, a.angle);
    }
    Value(io, d.materialId);
    Value(io, d.flipped);
    Value(io, d.physicsEngine);
    Value(io, d.colliderType);
    uint8_t flags = uint8_t(d.complexGeometry);
    Value(io, flags);
    d.complexGeometry = (flags & 1) != 0;
    d.boundsData = {Vector3(), Vector3(1, 1, 0)};
    d.untrimmedBoundsData = d.boundsData;
}

template <class Io> void Collection(Io& io, vexoSpriteCollectionData& c)
{
    c.spriteDefinitions.resize(Count(io, c.spriteDefinitions.size()));
    for (vexoSpriteDefinition& d : c.spriteDefinitions)
        Definition(io, d);
}

template <class Io> void Glyph(Io& io, vexoFontChar& g)
{
    Value(io, g.p0);
    Value(io, g.p1);
    Value(io, g.uv0);
    Value(io, g.uv1);
    Value(io, g.advance);
    Value(io, g.channel);
    uint8_t flags = uint8_t(g.flipped);
    Value(io, flags);
    g.flipped = (flags & 1) != 0;
    Values(io, g.gradientUv, Count(io, g.gradientUv.size()));
}

template <class Io> void Font(Io& io, vexoFontData& font)
{
    uint8_t flags = uint8_t(font.useDictionary | (font.isPacked << 1) | (font.textureGradients << 2));
    Value(io, flags);
    font.useDictionary = (flags & 1) != 0;
    font.isPacked = (flags & 2) != 0;
    font.textureGradients = (flags & 4) != 0;
    Value(io, font.lineHeight);
    font.chars.resize(Count(io, font.chars.size()));
    const uint8_t keys = Count(io, font.charDictKeys.size());
    font.charDictValues.resize(Count(io, font.charDictValues.size()));
    const uint8_t pairs = Count(io, font.kerning.size());
    for (vexoFontChar& g : font.chars)
        Glyph(io, g);
    Values(io, font.charDictKeys, keys);
    for (vexoFontChar& g : font.charDictValues)
        Glyph(io, g);
    Values(io, font.kerning, pairs);
    font.texelSize = Vector2(0.1f, 0.1f);
}
template <class Io> void Text(Io& io, std::string& text)
{
    std::vector<char> chars(text.begin(), text.end());
    Values(io, chars, Count(io, text.size()));
    text.assign(chars.begin(), chars.end());
}

// `collections`: what slots 1 and 2 show (slot 0 shows none).
template <class Io> void Frame(Io& io, std::unique_ptr<vexoSpriteAnimationFrame>& f, vexoSpriteCollectionData* const (&collections)[3])
{
    uint8_t flags = uint8_t((f != nullptr) | ((f != nullptr && f->triggerEvent) << 1));
    Value(io, flags);
    if ((flags & 1) == 0)
    {
        f.reset();
        return;
    }
    if (f == nullptr)
        f = std::make_unique<vexoSpriteAnimationFrame>();
    f->triggerEvent = (flags & 2) != 0;
    uint8_t slot = 0;
    for (uint8_t k = 1; k < 3; ++k)
        slot = f->spriteCollection != nullptr && f->spriteCollection == collections[k] ? k : slot;
    Value(io, slot);
    f->spriteCollection = collections[slot % 3];
    Value(io, f->spriteId);
    Text(io, f->eventInfo);
    Value(io, f->eventInt);
    Value(io, f->eventFloat);
}

template <class Io> void Animation(Io& io, vexoSpriteAnimation& library, vexoSpriteCollectionData* const (&collections)[3])
{
    library.clips.resize(Count(io, library.clips.size()));
    for (std::unique_ptr<vexoSpriteAnimationClip>& clip : library.clips)
    {
        uint8_t flags = uint8_t((clip != nullptr) | ((clip != nullptr && clip->frames != nullptr) << 1));
        Value(io, flags);
        if ((flags & 1) == 0)
        {
            clip.reset();
            continue;
        }
        if (clip == nullptr)
            clip = std::make_unique<vexoSpriteAnimationClip>();
        Text(io, clip->name);
        Value(io, clip->fps);
        Value(io, clip->loopStart);
        Value(io, clip->wrapMode);
        const uint8_t frames = Count(io, size_t(clip->FrameCount()));
        if ((flags & 2) == 0)
            continue;
        if (clip->frames == nullptr)
            clip->frames = std::make_unique<vexoSpriteAnimationClip::FrameList>(frames);
        for (size_t i = 0; i < frames; ++i)
            Frame(io, (*clip->frames)[i], collections);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    SetVexoLogSink([](const std::string&) {});
    vexoSpriteAnimator::SetRandomRange([](int count) { return count > 1 ? count / 2 : 0; });
    std::string error;
    if (!ParseCollectionRecipe(ContentText("kits/sprite/demo.collection"), "demo.collection", s_DemoCollection, error))
        s_DemoCollection = vexoSpriteCollectionData();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // What the builder writes for each recipe (ExpandVexoRecipes), in the
    // layout above.
    FuzzSeeds seeds;
    std::string error;
    for (const char* name : {"kits/sprite/demo.collection", "kits/sprite/ui.collection"})
    {
        vexoSpriteCollectionData collection;
        FuzzInputWriter out;
        if (ParseCollectionRecipe(ContentText(name), name, collection, error))
            Collection(out, collection);
        seeds.push_back(out.bytes);
    }
    vexoSpriteAnimation library;
    FuzzInputWriter animation;
    vexoSpriteCollectionData* const shown[3] = {nullptr, &s_DemoCollection, nullptr};
    if (ParseAnimationRecipe(ContentText("kits/sprite/demo.animation"), "demo.animation", s_DemoCollection, library, error))
        Animation(animation, library, shown);
    seeds.push_back(animation.bytes);
    vexoFontData font;
    FuzzInputWriter out;
    if (ParseFontRecipe(ContentText("kits/sprite/demo.font"), "demo.font", font, error))
        Font(out, font);
    seeds.push_back(out.bytes);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    vexoSpriteCollectionData collection;
    FuzzInputReader collectionFields(data, size);
    Collection(collectionFields, collection);
    collection.materials = {nullptr};
    const bool collectionUsable = CheckStoredCollection(collection, "fuzz", error);
    if (collectionUsable)
    {
        collection.InitMaterialIds();
        LaySprites(collection);
        collection.GetSpriteIdByName("hop0", -1);
    }
    // A frame showing the input's collection when it was refused is refused
    // with its library, as the library component refuses it.
    vexoSpriteAnimation library;
    FuzzInputReader animationFields(data, size);
    vexoSpriteCollectionData* const shown[3] = {nullptr, &s_DemoCollection, &collection};
    Animation(animationFields, library, shown);
    const bool refusedFrame = !collectionUsable && std::any_of(library.clips.begin(), library.clips.end(), [&](const auto& clip) {
        return clip != nullptr && clip->frames != nullptr &&
               std::any_of(clip->frames->begin(), clip->frames->end(), [&](const auto& f) { return f != nullptr && f->spriteCollection == &collection; });
    });
    if (!refusedFrame && CheckStoredAnimation(library, "fuzz", error))
        PlayClips(library);
    vexoFontData font;
    FuzzInputReader fontFields(data, size);
    Font(fontFields, font);
    if (CheckStoredFont(font, "fuzz", error))
    {
        font.InitDictionary();
        LayText(font);
    }
    return 0;
}
