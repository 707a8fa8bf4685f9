// The sprite kit's stored forms, as the content builder keeps them in text
// assets: the input is read as a sprite collection, an animation library
// (its frames naming the kit's demo collection, or the input's own) and a
// bitmap font. What is accepted is used: each sprite's geometry laid out,
// each clip played by an animator through its frames, events and wrap mode,
// and a line of text laid out in the font. The seeds are the builder's
// output for the kit's recipes under content/kits/sprite.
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
    const std::vector<uint8_t> bytes = ReadFuzzFile(std::string(VELKO_CONTENT_FOLDER) + "/" + name);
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
    // What the builder writes for each recipe (ExpandVexoRecipes).
    FuzzSeeds seeds;
    std::string error;
    for (const char* name : {"kits/sprite/demo.collection", "kits/sprite/ui.collection"})
    {
        vexoSpriteCollectionData collection;
        if (ParseCollectionRecipe(ContentText(name), name, collection, error))
            seeds.push_back(WriteStoredCollection(collection));
    }
    vexoSpriteAnimation library;
    if (ParseAnimationRecipe(ContentText("kits/sprite/demo.animation"), "demo.animation", s_DemoCollection, library, error))
        seeds.push_back(WriteStoredAnimation(library, {&s_DemoCollection}));
    vexoFontData font;
    if (ParseFontRecipe(ContentText("kits/sprite/demo.font"), "demo.font", font, error))
        seeds.push_back(WriteStoredFont(font));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    vexoSpriteCollectionData collection;
    const bool isCollection = ReadStoredCollection(data, size, "fuzz.bytes", collection, error);
    if (isCollection)
    {
        collection.InitMaterialIds();
        LaySprites(collection);
    }
    vexoSpriteAnimation library;
    std::vector<vexoSpriteCollectionData*> collections{&s_DemoCollection};
    if (ReadStoredAnimation(data, size, "fuzz.bytes", collections, library, error))
        PlayClips(library);
    vexoFontData font;
    if (ReadStoredFont(data, size, "fuzz.bytes", font, error))
        LayText(font);
    return 0;
}
