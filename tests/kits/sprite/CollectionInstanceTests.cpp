/*
 * Checks how a sprite collection clones its materials, makes textures from its PNG pages and
 * releases both, with the engine calls replaced by lambdas that record what they are given. The
 * hooks live in one shared object, so the fixture saves it before each test and puts it back
 * afterwards. Fake objects are numbered addresses, with clones counted from 32 and textures from
 * 48, so an expected number tells which call produced an object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoSpriteCollectionData.h"

namespace CollectionInstanceTestsFile
{
using namespace VexoKit;
using VelkoEngine::Material;
using VelkoEngine::TextAsset;
using VelkoEngine::Texture;
using VelkoEngine::Texture2D;

// Stand-ins for engine objects: distinct addresses the fake engine records.
char s_Objects[64];
// Only the address matters: the hooks compare or record it and do not read through it. The index
// has to stay below 64 to lie within s_Objects.
template <class T> T* Fake(int i)
{
    return reinterpret_cast<T*>(&s_Objects[i]);
}

struct Calls
{
    std::vector<std::pair<Material*, Texture2D*>> mainTextures;
    // Materials and textures share one untyped list, so a test can check the order of destruction
    // across both kinds.
    std::vector<void*> destroyed;
    std::vector<Texture*> unloaded;
    // Numbers the textures made so far: the first after a reset is object 48, the next 49.
    int created = 0;
    bool lastMipMaps = false;
    // The starting values differ from the true and 2 that the tests pass in, so a hook that was
    // not called shows up as a failure.
    int32_t lastFilter = -1;
};
Calls s_Calls;

struct CollectionInstanceFixture : testing::Test
{
    vexoCollectionEngine saved;
    void SetUp() override
    {
        // This is a copy, taken before the reference below is used to overwrite the hooks.
        saved = vexoCollectionEngine::Get();
        s_Calls = Calls();
        vexoCollectionEngine& e = vexoCollectionEngine::Get();
        // A clone of material i is object 32 + i.
        e.CloneMaterial = [](Material* m) { return Fake<Material>(32 + static_cast<int>(reinterpret_cast<char*>(m) - s_Objects)); };
        e.TextureFromPng = [](TextAsset*, bool mip, int32_t filter)
        {
            s_Calls.lastMipMaps = mip;
            s_Calls.lastFilter = filter;
            return Fake<Texture2D>(48 + s_Calls.created++);
        };
        e.SetMainTexture = [](Material* m, Texture2D* t) { s_Calls.mainTextures.emplace_back(m, t); };
        e.DestroyMaterial = [](Material* m) { s_Calls.destroyed.push_back(m); };
        e.DestroyTexture = [](Texture2D* t) { s_Calls.destroyed.push_back(t); };
        e.UnloadTexture = [](Texture* t) { s_Calls.unloaded.push_back(t); };
    }
    // Without this, later tests in the same process would still run on the recording hooks.
    void TearDown() override { vexoCollectionEngine::Get() = saved; }

    // Appends one definition for each id. The materials have to be filled in first, because each
    // id indexes them directly; ids {1, 0} give s0 material 1 and s1 material 0.
    static void Define(vexoSpriteCollectionData& c, std::vector<int32_t> materialIds)
    {
        for (int32_t id : materialIds)
        {
            vexoSpriteDefinition d;
            d.name = "s" + std::to_string(c.spriteDefinitions.size());
            d.materialId = id;
            d.material = c.materials[static_cast<size_t>(id)];
            c.spriteDefinitions.push_back(d);
        }
    }
};

TEST_F(CollectionInstanceFixture, MaterialClonesTakeTheirPngTexture)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> pngIds;
        size_t pngCount;
        std::vector<int> expectedTextureOfMaterial; // -1: no main texture set
    };
    // In the first case pages 0 and 1 become textures 48 and 49. Material 0 names page 1 and gets
    // 49, material 1 names page 0 and gets 48. In the third case id 7 has no page, so material 1
    // is left alone.
    const Case cases[] = {
        {"ids name each page", {1, 0}, 2, {49, 48}},
        {"no ids: every clone gets page 0", {}, 2, {48, 48}},
        {"an id outside the pages leaves the texture", {0, 7}, 1, {48, -1}},
        {"no pages: textures untouched", {}, 0, {-1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Resetting for each case starts the texture numbers at 48 again, which the expected
        // values rely on.
        s_Calls = Calls();
        vexoSpriteCollectionData data;
        data.needMaterialInstance = true;
        data.textureMipMaps = true;
        data.textureFilterMode = 2;
        data.materials = {Fake<Material>(0), Fake<Material>(1)};
        data.materialPngTextureId = c.pngIds;
        for (size_t i = 0; i < c.pngCount; ++i)
            data.pngTextures.push_back(Fake<TextAsset>(16 + static_cast<int>(i)));
        // The ids run against the order of the definitions, so picking a clone by the definition's
        // position instead of its material id would fail below.
        Define(data, {1, 0});

        vexoSpriteCollectionData* inst = data.inst();
        ASSERT_EQ(inst, &data);
        ASSERT_EQ(data.materialInsts.size(), 2u);
        EXPECT_EQ(data.materialInsts[0], Fake<Material>(32));
        EXPECT_EQ(data.materialInsts[1], Fake<Material>(33));
        EXPECT_EQ(data.spriteDefinitions[0].materialInst, Fake<Material>(33));
        EXPECT_EQ(data.spriteDefinitions[1].materialInst, Fake<Material>(32));
        // Every page gets a texture, even one that no material takes: in the second case both
        // clones use 48 and 49 is still made.
        EXPECT_EQ(data.textureInsts.size(), c.pngCount);
        if (c.pngCount > 0)
        {
            EXPECT_TRUE(s_Calls.lastMipMaps);
            EXPECT_EQ(s_Calls.lastFilter, 2);
        }
        for (size_t m = 0; m < 2; ++m)
        {
            // Stays null if no call named this clone. If several did, the last one counts, as it
            // would on a real material.
            Texture2D* set = nullptr;
            for (auto& [material, texture] : s_Calls.mainTextures)
                if (material == data.materialInsts[m])
                    set = texture;
            const int want = c.expectedTextureOfMaterial[m];
            EXPECT_EQ(set, want < 0 ? nullptr : Fake<Texture2D>(want)) << "material " << m;
        }
    }
}

TEST_F(CollectionInstanceFixture, InitTwiceKeepsTheFirstClones)
{
    vexoSpriteCollectionData data;
    data.needMaterialInstance = true;
    data.materials = {Fake<Material>(0)};
    data.inst();
    // Object 40 serves as a marker. Cloning again would put object 32 back in its place.
    data.materialInsts[0] = Fake<Material>(40);
    data.Init();
    EXPECT_EQ(data.materialInsts[0], Fake<Material>(40));
}

TEST_F(CollectionInstanceFixture, WithoutMaterialInstancesTheStoredMaterialsAreUsed)
{
    vexoSpriteCollectionData data;
    data.materials = {Fake<Material>(0), Fake<Material>(1)};
    // A page is present on purpose: it shows that needMaterialInstance, and not the mere presence
    // of pages, decides whether textures are made.
    data.pngTextures = {Fake<TextAsset>(16)};
    Define(data, {1});
    data.inst();
    EXPECT_EQ(data.materialInsts, data.materials);
    EXPECT_EQ(data.spriteDefinitions[0].materialInst, Fake<Material>(1));
    EXPECT_TRUE(data.textureInsts.empty());
    EXPECT_EQ(s_Calls.created, 0);
}

TEST_F(CollectionInstanceFixture, DestroyReleasesWhatTheCollectionOwns)
{
    {
        SCOPED_TRACE("material instances: the clones and the PNG textures");
        s_Calls = Calls();
        vexoSpriteCollectionData data;
        data.needMaterialInstance = true;
        data.materials = {Fake<Material>(0), Fake<Material>(1)};
        data.pngTextures = {Fake<TextAsset>(16)};
        data.inst();
        data.OnDestroy();
        // Comparing whole vectors fixes the order as well: both clones first, then the PNG
        // texture.
        EXPECT_EQ(s_Calls.destroyed, (std::vector<void*>{Fake<Material>(32), Fake<Material>(33), Fake<Texture2D>(48)}));
        EXPECT_TRUE(data.materialInsts.empty());
        EXPECT_TRUE(data.textureInsts.empty());
        EXPECT_EQ(data.platformSpecificData, nullptr);
    }
    {
        SCOPED_TRACE("transient: its own materials");
        s_Calls = Calls();
        vexoSpriteCollectionData data;
        // No clones are asked for here, so the stored material itself is in use, and this flag is
        // what makes the collection destroy it. The next block repeats the steps without the flag
        // and expects nothing destroyed.
        data.Transient = true;
        data.materials = {Fake<Material>(0)};
        data.inst();
        data.OnDestroy();
        EXPECT_EQ(s_Calls.destroyed, (std::vector<void*>{Fake<Material>(0)}));
    }
    {
        SCOPED_TRACE("stored materials are not the collection's");
        s_Calls = Calls();
        vexoSpriteCollectionData data;
        data.materials = {Fake<Material>(0)};
        data.inst();
        data.OnDestroy();
        EXPECT_TRUE(s_Calls.destroyed.empty());
    }
}

TEST_F(CollectionInstanceFixture, UnloadTexturesUnloadsThePagesAndDestroysThePngTextures)
{
    vexoSpriteCollectionData data;
    // There are no materials to clone, so the PNG textures are the only objects that can reach the
    // destroyed list. The stored pages go through the separate unload hook.
    data.needMaterialInstance = true;
    data.textures = {Fake<Texture>(8), Fake<Texture>(9)};
    data.pngTextures = {Fake<TextAsset>(16), Fake<TextAsset>(17)};
    data.inst();
    data.UnloadTextures();
    EXPECT_EQ(s_Calls.unloaded, (std::vector<Texture*>{Fake<Texture>(8), Fake<Texture>(9)}));
    EXPECT_EQ(s_Calls.destroyed, (std::vector<void*>{Fake<Texture2D>(48), Fake<Texture2D>(49)}));
    EXPECT_TRUE(data.textureInsts.empty());
}

TEST_F(CollectionInstanceFixture, ResetPlatformDataInitialisesAgainOnNextUse)
{
    vexoSpriteCollectionData data;
    data.needMaterialInstance = true;
    data.materials = {Fake<Material>(0)};
    data.pngTextures = {Fake<TextAsset>(16)};
    data.inst();
    data.ResetPlatformData();
    EXPECT_EQ(s_Calls.destroyed, (std::vector<void*>{Fake<Texture2D>(48)}));
    EXPECT_TRUE(data.materialInsts.empty());
    data.inst();
    EXPECT_EQ(data.materialInsts.size(), 1u);
    // The counter is not reset between the two uses, so 49 proves that a new texture was made and
    // the destroyed 48 was not kept.
    EXPECT_EQ(data.textureInsts, (std::vector<Texture2D*>{Fake<Texture2D>(49)}));
}
} // namespace CollectionInstanceTestsFile
