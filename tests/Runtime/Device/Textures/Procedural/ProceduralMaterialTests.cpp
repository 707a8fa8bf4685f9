/*
 * Drives procedural materials from load to pixels and checks values, flags, upload states and
 * cache files on the way. A sample bundles a material, its archive and a 16 x 16 texture. Inputs
 * are queued on the material, a rebuild hands them to the shared system, and pumping until idle
 * lets the work finish before pixels are read. Samples made with a trailing false are set up by
 * hand first and started by calling AwakeAfterLoad, so edits to the package, hash or references
 * have to come before that call. The system and the cache root are shared by the tests, so state
 * left behind by one would reach the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralOutputCache.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/ProceduralTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace ProceduralMaterialTestsFile
{
// The order queue, rebuild, pump matters: queueing alone changes no pixels, and pixels read before
// the pump could still be the old ones.
TEST(ProceduralMaterial, AnInputChangeRegeneratesTheTextureInTheBackground)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    ASSERT_EQ(sample.texture->GetUploadState(), kProctexUploadGenerated);
    EXPECT_EQ(sample.texture->GetWidth(), 16);
    EXPECT_NE(sample.material->GetProctexData(), nullptr);
    const std::vector<uint8_t> before = sample.Pixels();
    // 16 x 16 pixels of four bytes make 1024 bytes. The assertion stops the test here, because the
    // byte indexes used further down need a filled vector.
    ASSERT_EQ(before.size(), 16u * 16u * 4u);

    // A script turns the colour green: the next job takes the value.
    const float green[4] = {0.1f, 0.9f, 0.2f, 1.0f};
    sample.material->QueueInputValue("colour", green);
    sample.material->RebuildTextures();
    sample.PumpUntilIdle();
    const std::vector<uint8_t> after = sample.Pixels();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // Red was above green before; now green is far above red.
    EXPECT_GT(before[0], before[1]);
    // Bytes 0 and 1 are the red and green of the first pixel. The sum is computed as int, so a red
    // of 250 would give 275 and not wrap round.
    EXPECT_GT(after[1], after[0] + 25);
    // The roughness sharpens the levels: other pixels again.
    const float rough[4] = {3.0f, 0, 0, 0};
    sample.material->QueueInputValue("roughness", rough);
    sample.material->RebuildTextures();
    sample.PumpUntilIdle();
    EXPECT_NE(sample.Pixels(), after);
}

// Nothing pumps the system between the two rebuilds, so the second request arrives before the
// first one's result has been integrated. Both stored values are checked, as a second request that
// replaced the first would lose the colour.
TEST(ProceduralMaterial, TwoRequestsBeforeTheWorkerRunsMakeOneJobWithTheInputsOfBoth)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    ASSERT_NE(sample.material->GetProctexData(), nullptr);
    const float blue[4] = {0.1f, 0.2f, 0.9f, 1.0f}, rough[4] = {2.0f, 0, 0, 0};
    sample.material->QueueInputValue("colour", blue);
    sample.material->RebuildTextures();
    sample.material->QueueInputValue("roughness", rough);
    sample.material->RebuildTextures();
    sample.PumpUntilIdle();
    EXPECT_FLOAT_EQ(sample.material->GetInputValue("colour").scalar[2], 0.9f);
    EXPECT_FLOAT_EQ(sample.material->GetInputValue("roughness").scalar[0], 2.0f);
    const std::vector<uint8_t> pixels = sample.Pixels();
    ASSERT_FALSE(pixels.empty());
    // Byte 2 is the blue of the first pixel and byte 0 its red; the queued colour has 0.9 against
    // 0.1, so the order shows that the pixels used it too.
    EXPECT_GT(pixels[2], pixels[0]);
}

TEST(ProceduralMaterial, AnInputGivenToAnIdleLinkedMaterialIsGoneAfterTheNextUpdate)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    ASSERT_NE(sample.material->GetProctexData(), nullptr);
    const float blue[4] = {0, 0, 1, 1};
    sample.material->QueueInputValue("colour", blue);
    // The update between queueing and rebuilding is the point of the test. With no rebuild
    // requested yet, it drops the queued value, and the later rebuild has nothing new to take.
    GetProctexSystem()->Update(false);
    sample.material->RebuildTextures();
    sample.PumpUntilIdle();
    // 0.35 is the blue the sample starts with. Had the queued value survived the update, this
    // would read 1.
    EXPECT_FLOAT_EQ(sample.material->GetInputValue("colour").scalar[2], 0.35f);
}

// Values as the inputs store them.
TEST(ProceduralMaterial, SetInputValueClampsRoundsAndChecksEnumerations)
{
    // One row describes an input, the number given to it and the number it should hold afterwards.
    // The minimum and maximum are set on the input even where clamp is false, and must then have
    // no effect.
    struct Case
    {
        const char* what;
        int internalType, type;
        bool clamp;
        float minimum, maximum, given, stored;
    };
    // Integers behave as if 0.5 were added and the fraction cut off: 7.6 becomes 8.1 and then 8,
    // while -1.7 becomes -1.2 and then -1, not -2. 3e10 stops at the int limit, which as a float
    // is 2147483648. An enumeration keeps 3, which is in its list, but turns 2, which is not, into
    // 1, the value of the first item.
    const Case cases[] = {
        {"clamped integer above", 4, 0, true, 0, 5, 7.6f, 5},
        {"clamped integer below", 4, 0, true, 2, 5, -3.0f, 2},
        {"integer rounded", 4, 0, false, 0, 5, 7.6f, 8},
        {"negative integer", 4, 0, false, 0, 5, -1.7f, -1},
        {"integer past the int range", 4, 0, false, 0, 5, 3e10f, 2147483648.0f},
        {"clamped float above", 0, 0, true, 0, 5, 7.6f, 5},
        {"clamped float below", 0, 0, true, 0.25f, 5, 0.1f, 0.25f},
        {"float unclamped", 0, 0, false, 0, 5, 7.6f, 7.6f},
        {"enumeration item", 4, 7, false, 0, 0, 3.0f, 3},
        {"enumeration unknown", 4, 7, false, 0, 0, 2.0f, 1},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new sample, so neither the altered bit nor the material's changed flag
        // can be left over from the row before.
        ProceduralSample sample(LoadingBehavior_Cache, 4, false);
        ProctexInput input = ProceduralSample::Input("x", c.internalType, 99, {0});
        input.type = c.type;
        // Without clamping the flags start at 0, so the altered bit checked below can only come
        // from SetInputValue.
        input.flags = c.clamp ? uint32_t(kInputClamp) : 0u;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        if (c.type == 7)
            input.enumValues = {{1, "one"}, {3, "three"}};
        sample.material->GetInputs().push_back(input);
        ProctexValue value;
        value.scalar[0] = c.given;
        sample.material->SetInputValue("x", value);
        // The vector holds its own copy of the input, so the result has to be read from there; the
        // local variable still has the old value.
        const ProctexInput& stored = sample.material->GetInputs().back();
        EXPECT_FLOAT_EQ(stored.value.scalar[0], c.stored) << c.what;
        EXPECT_NE(stored.flags & kInputAltered, 0u) << c.what;
        EXPECT_TRUE(sample.material->HasFlag(kProctexFlagInputChanged)) << c.what;
    }
    // The same value again alters nothing and leaves the cache usable.
    ProceduralSample sample(LoadingBehavior_Cache, 4, false);
    ProctexValue same = sample.material->GetInputValue("roughness");
    sample.material->SetInputValue("roughness", same);
    // Index 1 is the roughness input, which was just given the value it already had.
    EXPECT_EQ(sample.material->GetInputs()[1].flags & kInputAltered, 0u);
    EXPECT_FALSE(sample.material->HasFlag(kProctexFlagInputChanged));
    // A texture input counts as altered even when it is the same texture.
    ProctexInput image = ProceduralSample::Input("image", 5, 98, {0});
    image.type = 8;
    // Clearing the flags first makes sure that the altered bit comes from the call. The value
    // passed is a default one with no texture, as the input has, so a plain comparison would find
    // no change.
    image.flags = 0;
    sample.material->GetInputs().push_back(image);
    sample.material->SetInputValue("image", ProctexValue());
    EXPECT_NE(sample.material->GetInputs().back().flags & kInputAltered, 0u);
}

// The colour output shows an image input: the kit asks for its pixels while
// it computes, and gets the texture's, or transparent black without one.
// A 2x2 texture of one rust colour (200, 40, 10), or null when it cannot be made.
Texture2D* RustPicture(TextureObjects& objects)
{
    // The picture is made through the caller's objects, and no test here destroys it, so that
    // holder has to be declared before the samples that use the picture.
    Texture2D* picture = objects.Make<Texture2D>();
    if (!picture->CreateStorage(2, 2, kTexFormatRGBA32, 0, 1))
        return nullptr;
    ImageColor32 rust[4];
    for (ImageColor32& c : rust)
        c = {200, 40, 10, 255};
    // A failed upload gives null just as failed storage does, so callers need only one check
    // before they use the picture.
    return picture->SetPixels32(0, rust, 4) ? picture : nullptr;
}

TEST(ProceduralMaterial, AnImageInputGivesItsTexturesPixelsOrTransparentBlack)
{
    TextureObjects objects;
    Texture2D* picture = RustPicture(objects);
    ASSERT_NE(picture, nullptr);
    // The cast gives both list elements one type; a bare nullptr beside a Texture2D pointer would
    // not compile in this loop.
    for (Texture2D* source : {picture, static_cast<Texture2D*>(nullptr)})
    {
        ProceduralSample sample(LoadingBehavior_Generate, 4, false);
        // The package already has inputs 0 to 3, so the one appended becomes number 4. That number
        // has to agree in three places: the image node's parameter, the internal index of the
        // material's input, and the position in the package. The identifier 15 likewise ties the
        // package's input to the material's.
        Texgen::Package package = Texgen::MakeSamplePackage(4);
        package.inputs.push_back({15, Texgen::kInputImage, Texgen::kRoleValue, {0, 0, 0, 0}});
        Texgen::Node image;
        image.kind = Texgen::kNodeImage;
        image.params[0] = 4;
        package.nodes.push_back(image);
        package.outputs[0].node = uint32_t(package.nodes.size() - 1);
        // The package is written back only after the node and the output have been changed, and
        // before the material is awakened, since the load works from the archive's bytes.
        sample.archive->SetPackageData(Texgen::WritePackage(package));
        ProctexInput input = ProceduralSample::Input("picture", 5, 15, {0});
        input.type = 8;
        input.internalIndex = 4;
        input.value.texture = PPtr<Texture2D>(source);
        sample.material->GetInputs().push_back(input);
        sample.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        sample.PumpUntilIdle();
        const std::vector<uint8_t> pixels = sample.Pixels();
        ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
        // A grey-scale alpha source (the default) takes the alpha from red.
        const uint8_t expected[4] = {uint8_t(source ? 200 : 0), uint8_t(source ? 40 : 0), uint8_t(source ? 10 : 0), uint8_t(source ? 200 : 0)};
        // Looks at the first pixel, pixel 100 (byte 400) and the last one (byte 1020). The size
        // assertion above keeps all three inside the vector.
        for (size_t i : {size_t(0), size_t(4 * 100), pixels.size() - 4})
            EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + std::ptrdiff_t(i), pixels.begin() + std::ptrdiff_t(i) + 4),
                      std::vector<uint8_t>(expected, expected + 4))
                << (source ? "texture" : "none") << " at " << i;
    }
}

// A 16-bit request is answered from the input's own wide buffer: with the
// texture gone, it holds the cleared image, not what the last copy left.
TEST(ProceduralMaterial, AWideImageInputWithoutItsTextureIsTransparentBlack)
{
    // The material is first loaded with no picture, so that the pump creates the record for the
    // texture input. The test then drives that record directly, once with the picture and once
    // without.
    TextureObjects objects;
    Texture2D* picture = RustPicture(objects);
    ASSERT_NE(picture, nullptr);
    ProceduralSample sample(LoadingBehavior_Generate, 4, false);
    Texgen::Package package = Texgen::MakeSamplePackage(4);
    package.inputs.push_back({15, Texgen::kInputImage, Texgen::kRoleValue, {0, 0, 0, 0}});
    sample.archive->SetPackageData(Texgen::WritePackage(package));
    ProctexInput input = ProceduralSample::Input("picture", 5, 15, {0});
    input.type = 8;
    input.internalIndex = 4;
    sample.material->GetInputs().push_back(input);
    sample.material->AwakeAfterLoad(kAwakeCreatedFromCode);
    sample.PumpUntilIdle();
    ASSERT_EQ(sample.material->GetTextureInputs().size(), 1u);
    TextureInput& record = sample.material->GetTextureInputs()[0];
    ASSERT_NE(record.record, nullptr);

    // The request starts zeroed, so fields that are not set below hold 0 and not stray values.
    KitImageRecord request{};
    request.requestedWidth = 2;
    request.requestedHeight = 2;
    request.requestedFormat = 16; // four components of 16 bits
    request.requestedMipCount = 1;
    record.source = picture;
    ApplyTextureInput(*sample.material, 4, request);
    const uint16_t* wide = static_cast<const uint16_t*>(record.record->image.pixels);
    ASSERT_NE(wide, nullptr);
    // An 8-bit value is widened by 257, which repeats its byte: 200 is 0xC8 and becomes 0xC8C8, or
    // 51400. In this way 255 reaches exactly 65535.
    EXPECT_EQ(wide[0], 200 * 257);
    // The first call left rust in the wide buffer, so zeros after the second call prove that it
    // was cleared and not just left alone.
    record.source = nullptr;
    ApplyTextureInput(*sample.material, 4, request);
    // The pointer is fetched again because the second call may have put the pixels in another
    // buffer.
    wide = static_cast<const uint16_t*>(record.record->image.pixels);
    ASSERT_NE(wide, nullptr);
    for (int i = 0; i < 2 * 2 * 4; ++i)
        EXPECT_EQ(wide[i], 0) << "component " << i;
}

TEST(ProceduralMaterial, AMaterialWithoutTexturesIsBrokenAndNeverQueued)
{
    ProceduralSample sample(LoadingBehavior_Generate, 4, false);
    // The references go before the material is awakened, as that call is what judges the material
    // broken.
    sample.material->GetTextureRefs().clear();
    sample.material->AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(sample.material->HasFlag(kProctexFlagBroken));
    // No pump runs before this check: had the material been queued, the load epoch would still be
    // open.
    EXPECT_TRUE(GetProctexSystem()->IsLoadEpochDone());
}

TEST(ProceduralMaterial, ACompressedOutputFormatIsRefusedByTheGeneratorAndBreaksTheMaterial)
{
    ProceduralSample sample(LoadingBehavior_Generate, 4, false);
    sample.texture->SetFormat(0);
    // Format 0 stands for a compressed texture format. The refusal only shows after the pump, as a
    // broken flag and no linked data, so awakening the material is not enough to see it.
    EXPECT_EQ(sample.texture->GetTextureFormat(), kTexFormatPVRTC_RGBA4);
    sample.material->AwakeAfterLoad(kAwakeCreatedFromCode);
    sample.PumpUntilIdle();
    EXPECT_TRUE(sample.material->HasFlag(kProctexFlagBroken));
    EXPECT_EQ(sample.material->GetProctexData(), nullptr);
}

TEST(ProceduralMaterial, StoredFormReadsBackWithTheFlagRules)
{
    ProceduralSample sample(LoadingBehavior_Generate, 4, false);
    // The empty name does not come back as empty: after reading, the prototype name is "sample",
    // the name of the material itself.
    sample.material->SetPrototypeName("");
    sample.material->SetFlags(kProctexFlagInputChanged | kProctexFlagAnimated);
    sample.material->GetHash().bytes[0] = 7;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*sample.material, bytes, 0));
    // Written with bit 16, cleared in memory afterwards.
    EXPECT_FALSE(sample.material->HasFlag(kProctexFlagInputChanged));
    // The reader starts with a different loading behaviour, so finding Generate afterwards proves
    // that it came from the bytes.
    ProceduralSample other(LoadingBehavior_None, 4, false);
    ASSERT_TRUE(ReadObjectFromBuffer(*other.material, bytes, 0));
    EXPECT_EQ(std::string(other.material->GetPrototypeName()), "sample");
    // The changed bit was in the written bytes, yet only the animated bit is left. Reading drops
    // it as well, so a loaded material does not start out as changed.
    EXPECT_EQ(other.material->GetFlags(), uint32_t(kProctexFlagAnimated));
    EXPECT_EQ(other.material->GetLoadingBehavior(), LoadingBehavior_Generate);
    EXPECT_EQ(other.material->GetHash().bytes[0], 7);
    ASSERT_EQ(other.material->GetInputs().size(), 4u);
    for (const ProctexInput& input : other.material->GetInputs())
        EXPECT_EQ(input.flags & (kInputMustPush | kInputHintRequested), uint32_t(kInputMustPush)) << input.name;
    EXPECT_FLOAT_EQ(other.material->GetInputs()[0].value.scalar[1], 0.45f);
    ASSERT_EQ(other.material->GetTextureRefs().size(), 1u);
    // The reference is kept by instance ID, so it leads to the first sample's texture and not to
    // the one that belongs to the reading sample.
    EXPECT_EQ(other.material->GetTextureRefs()[0].GetInstanceID(), sample.texture->GetInstanceID());

    // A texture's format above 3 reads as 0.
    sample.texture->SetFormat(3);
    dynamic_array<uint8_t> textureBytes;
    ASSERT_TRUE(WriteObjectToBuffer(*sample.texture, textureBytes, 0));
    ProceduralTexture* back = other.texture;
    ASSERT_TRUE(ReadObjectFromBuffer(*back, textureBytes, 0));
    EXPECT_EQ(back->GetFormat(), 3);
    // The upper 32 bits hold the output's identifier, 100, and the lower ones are 0. The cast has
    // to come before the shift, as shifting a 32-bit int by 32 is undefined.
    EXPECT_EQ(back->GetProctexTextureUID(), uint64_t(100) << 32);
}

TEST(ProceduralMaterial, ARenderersCopySharesTheTexturesUntilItsFirstRebuild)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    // Any object stands for the renderer asking.
    Velko::Material* instance = Velko::Material::GetInstanceForRenderer(sample.material, sample.archive, 1);
    // The instance is returned as the base material type, so the cast also checks that the copy is
    // still a procedural one.
    ProceduralMaterial* copy = dynamic_cast<ProceduralMaterial*>(instance);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetName()), "sample (Instance)");
    EXPECT_TRUE(copy->HasFlag(kProctexFlagNeedsReinit));
    EXPECT_TRUE(copy->HasFlag(kProctexFlagKeepLinkedData));
    ASSERT_EQ(copy->GetTextures().size(), 1u);
    EXPECT_EQ(copy->GetTextures()[0], sample.texture);
    const float red[4] = {1, 0, 0, 1};
    copy->QueueInputValue("colour", red);
    copy->RebuildTextures();
    sample.PumpUntilIdle();
    ProceduralTexture* own = copy->GetTextures()[0];
    // The rebuild must have given the copy a texture of its own. An assertion is used because the
    // end of the test destroys this texture; if it were still the shared one, the sample would
    // lose its own.
    ASSERT_NE(own, sample.texture);
    EXPECT_EQ(own->GetMaterial(), copy);
    EXPECT_EQ(own->GetUploadState(), kProctexUploadGenerated);
    EXPECT_EQ(own->GetProctexTextureUID() >> 32, 100u);
    // The source keeps its colour and its texture.
    EXPECT_FLOAT_EQ(sample.material->GetInputValue("colour").scalar[0], 0.55f);
    // The copy goes before its texture. Destroying a texture first would mark its living material
    // as removed and empty its slot.
    DestroyObjectWithChecks(copy, true);
    DestroyObjectWithChecks(own, true);
}

TEST(ProctexSystem, ALoadStaysUnfinishedUntilItsMaterialsHaveTheirTextures)
{
    ProctexSystem& system = *GetProctexSystem();
    // The epoch is raised before the sample exists, because the material takes the number that is
    // current when it loads.
    system.IncrementLoadEpoch();
    ProceduralSample sample;
    EXPECT_EQ(sample.material->GetLoadEpoch(), system.GetLoadEpoch());
    EXPECT_FALSE(system.IsLoadEpochDone());
    // This wait stands in for the pump: once it returns, the textures have to be generated without
    // further updates.
    system.WaitForLoadEpoch();
    EXPECT_TRUE(system.IsLoadEpochDone());
    EXPECT_EQ(sample.texture->GetUploadState(), kProctexUploadGenerated);
}

TEST(ProctexSystem, MaterialsLinkedTogetherShareOneBatchUntilTheLastLeaves)
{
    // The first sample is on the heap so that it can be destroyed while the second lives on; as
    // locals they would go in the opposite order.
    ProceduralSample* first = new ProceduralSample();
    ProceduralSample second;
    // Both samples exist before the first pump, which is why they end up in one batch. Pumping
    // through either serves both.
    second.PumpUntilIdle();
    ProctexData* batch = second.material->GetProctexData();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(first->material->GetProctexData(), batch);
    EXPECT_EQ(batch->useCount, 2);
    // Only the last of the batch marks it, and its generation cleared the mark.
    EXPECT_FALSE(first->material->HasFlag(kProctexFlagLastOfBatch));
    EXPECT_FALSE(second.material->HasFlag(kProctexFlagLastOfBatch));
    delete first;
    // Reading the batch here is valid only because the second material still counts as a user of
    // it.
    EXPECT_EQ(batch->useCount, 1);
    EXPECT_EQ(second.material->GetProctexData(), batch);
    EXPECT_NE(second.material->GetProctexHandle(), nullptr);
}

// One package in a batch is pushed once, and once more for each further
// material of a prototype name pushed already: two of one name get a copy
// each (their inputs collide and are renamed), two names share one.
TEST(ProctexSystem, APackageIsPushedAgainOnlyForAPrototypeNameAlreadyPushed)
{
    for (const char* secondName : {"sample", "other"})
    {
        // The second sample borrows the first one's archive. Locals are destroyed in reverse
        // order, so the borrower goes first.
        ProceduralSample first(LoadingBehavior_Generate, 4, false), second(LoadingBehavior_Generate, 4, false);
        second.material->SetPackage(first.archive);
        second.material->SetPrototypeName(secondName);
        first.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        second.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        first.PumpUntilIdle();
        ASSERT_NE(second.material->GetProctexData(), nullptr) << secondName;
        EXPECT_EQ(second.material->GetProctexData(), first.material->GetProctexData()) << secondName;
        const bool twice = std::string(secondName) == "sample";
        // A package pushed again adds its inputs behind the four from the first push, so the
        // second material's first input is number 4. With a shared push it stays at 0.
        EXPECT_EQ(second.material->GetInputs()[0].internalIndex, twice ? 4u : 0u) << secondName;
        // 11 is the identifier the input has in the package. It changes only when the package was
        // pushed twice, because the same identifier would then occur two times in one batch.
        EXPECT_EQ(second.material->GetInputs()[0].linkedIdentifier != 11u, twice) << secondName;
        EXPECT_EQ(second.texture->GetUploadState(), kProctexUploadGenerated) << secondName;
        // The marks that record what was pushed last for one link only. Left set, they would make
        // the next batch believe that the package was already in it.
        EXPECT_FALSE(first.archive->m_LinkPushed);
        EXPECT_TRUE(first.archive->m_PushedPrototypes.empty());
    }
}

TEST(ProctexSystem, TheMemoryBudgetEscalatesToUnboundedAndStaysThere)
{
    // Levels 0 to 2 double from 64 MiB to 256 MiB, but levels 3 and 4 give 0 and 1. The sizes do
    // not grow with the level, so levels must not be ordered by their byte counts.
    const uint64_t budgets[] = {67108864u, 134217728u, 268435456u, 0, 1};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(CacheSizeToBytes(level), budgets[level]) << level;
    ProceduralSample sample;
    sample.PumpUntilIdle();
    // The level is set after the pump, so it is this value that the budget call starts from: 2
    // goes up to 3.
    sample.material->SetWorkingCacheLevel(2);
    GetProctexSystem()->ApplyMemoryBudget(sample.material, true, true);
    EXPECT_EQ(sample.material->GetWorkingCacheLevel(), 3);
}

TEST(ProceduralTexture, ReadingPixelsNeedsARawOutputOfAReadableMaterial)
{
    // The capture comes first so that it is in place for the messages counted below.
    GfxReportCapture capture;
    ProceduralSample sample;
    sample.PumpUntilIdle();
    std::vector<uint8_t> pixels(16 * 16 * 4);
    EXPECT_TRUE(sample.texture->CopyReadableData(pixels.data()));
    sample.material->ClearFlag(kProctexFlagReadable);
    EXPECT_FALSE(sample.texture->CopyReadableData(pixels.data()));
    EXPECT_EQ(capture.Count("The isReadable property of Proctex sample should be set to true in order to use GetPixels32 on its texture "
                            "outputs."),
              1);
    // The readable flag is still clear here, yet the message about the raw format is reported, so
    // a readable flag is not what decides that check.
    sample.texture->SetFormat(2);
    EXPECT_FALSE(sample.texture->CopyReadableData(pixels.data()));
    EXPECT_EQ(capture.Count("Proctex sample should be set to RAW in order to use GetPixels32 on its texture outputs."), 1);
    // A destination smaller than the pixels is refused, not overrun.
    sample.texture->SetFormat(1);
    // With the format and the flag both restored, the size is the only reason left for a refusal:
    // 8 x 8 x 4 is 256 bytes, while the texture needs 1024.
    sample.material->SetFlag(kProctexFlagReadable);
    std::vector<uint8_t> small(8 * 8 * 4);
    ImageReference tooSmall(8, 8, 8 * 4, kTexFormatRGBA32, small.data());
    EXPECT_FALSE(sample.texture->CopyIntoImage(tooSmall, 0));
}

TEST(ProceduralTexture, BakedPixelsAreUploadedAtLoadAndNotKept)
{
    ProceduralSample sample(LoadingBehavior_BakedDiscard, 4, false);
    TextureParameters baked;
    baked.width = baked.height = 4;
    baked.mipLevels = 1;
    baked.textureFormat = kTexFormatRGBA32;
    // 4 x 4 pixels of four bytes with a single level make exactly the 64 bytes given.
    sample.texture->SetBakedData(std::vector<uint8_t>(64, 0x7F), baked);
    sample.texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(sample.texture->GetUploadState(), kProctexUploadBaked);
    EXPECT_EQ(sample.texture->GetWidth(), 4);
    // The baked bytes are released once uploaded, so they cannot be uploaded from this object a
    // second time.
    EXPECT_TRUE(sample.texture->GetBakedData().empty());
    // Baked-only materials are never linked and never broken for it.
    sample.material->AwakeAfterLoad(kAwakeCreatedFromCode);
    sample.PumpUntilIdle();
    EXPECT_FALSE(sample.material->HasFlag(kProctexFlagBroken));
    EXPECT_EQ(sample.material->GetProctexData(), nullptr);
    // Without baked pixels a texture shows the 1 x 1 placeholder.
    ProceduralSample other(LoadingBehavior_Generate, 4, false);
    // Only the texture is awakened, not its material, so no generation can replace the
    // placeholder.
    other.texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(other.texture->GetUploadState(), kProctexUploadPlaceholder);
}

TEST(ProceduralMaterial, ReloadingEveryTextureGeneratesTheOutputsAgain)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    ASSERT_EQ(sample.texture->GetUploadState(), kProctexUploadGenerated);
    const std::vector<uint8_t> before = sample.Pixels();
    Texture::ReloadAll(true, true, false, true);
    // The reload waits for the regeneration.
    sample.PumpUntilIdle();
    EXPECT_EQ(sample.texture->GetUploadState(), kProctexUploadGenerated);
    EXPECT_EQ(sample.texture->GetWidth(), 16);
    // Generation has to be repeatable: the same inputs must give the same bytes, which the output
    // cache also relies on.
    EXPECT_EQ(sample.Pixels(), before);
}

TEST(ProceduralMaterial, AMaterialWhoseTextureWentIsNeverGeneratedAgain)
{
    ProceduralSample sample;
    sample.PumpUntilIdle();
    DestroyObjectWithChecks(sample.texture, true);
    // The sample must not keep a pointer to the destroyed texture, as its later use of it would
    // reach freed memory.
    sample.texture = nullptr;
    EXPECT_TRUE(sample.material->HasFlag(kProctexFlagRemoved));
    // The slot stays in the list as null, so code that walks the textures has to check each one.
    EXPECT_EQ(sample.material->GetTextures()[0], nullptr);
    sample.material->RebuildTextures();
    // Checked before the pump, so a rebuild that had queued work would still show here.
    EXPECT_TRUE(GetProctexSystem()->IsLoadEpochDone());
    sample.PumpUntilIdle();
}

TEST(ProctexArchive, SavingLinkedDataTwiceKeepsTheFirstCopy)
{
    ProceduralSample sample(LoadingBehavior_None, 4, false);
    const uint8_t first[3] = {1, 2, 3}, second[2] = {9, 9};
    EXPECT_TRUE(sample.archive->SaveLinkedData("p", first, 3));
    EXPECT_FALSE(sample.archive->SaveLinkedData("p", second, 2));
    ASSERT_TRUE(sample.archive->HasLinkedData("p"));
    // Size 3 and last byte 3 both belong to the first copy; the refused one has only two bytes,
    // both 9.
    EXPECT_EQ(sample.archive->GetLinkedSize("p"), 3u);
    EXPECT_EQ(sample.archive->GetLinkedData("p")[2], 3);
}

// The output cache: a second material of the same hash and inputs takes its
// pixels from disk; a damaged file is a miss, regenerated and rewritten.
class ProceduralCacheTest : public testing::Test
{
protected:
    // The root is set outside the fixture's own state, so TearDown has to set it back or later
    // tests would use this folder.
    void SetUp() override { SetProceduralCacheRoot(folder.Path()); }
    void TearDown() override { SetProceduralCacheRoot(""); }
    // Gives the bytes 0, 17 and so on up to 15 x 17 = 255, which still fits in a byte. Samples
    // must share a hash to find each other's files.
    static void Hash(ProceduralSample& s)
    {
        for (int i = 0; i < 16; ++i)
            s.material->GetHash().bytes[i] = uint8_t(i * 17);
    }
    // The folder depends on the hash and the inputs, so this has to be called after both are set.
    // The file is named after the output's identifier, 100.
    std::string CacheFile(ProceduralSample& s) const { return s.material->GetCacheFolder(false) + "/100.cache"; }

    // As a member it is built before SetUp and destroyed after TearDown, so the root names a
    // living folder for the whole test.
    TemporaryFolder folder;
};

TEST_F(ProceduralCacheTest, ASecondLoadReadsTheCacheAndADamagedFileIsAMiss)
{
    std::vector<uint8_t> generated;
    std::string path;
    {
        // The inner block ends the first material before the second loads, so the pixels can only
        // come over by way of the file.
        ProceduralSample first(LoadingBehavior_Cache, 4, false);
        Hash(first);
        first.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        first.PumpUntilIdle();
        generated = first.Pixels();
        ASSERT_FALSE(generated.empty());
        EXPECT_TRUE(first.material->HasFlag(kProctexFlagCacheWritten));
        path = CacheFile(first);
        // The file holds 16 x 16 RGBA pixels after its 20 bytes, and no address.
        ASSERT_EQ(GetFileLength(path.c_str()), 20u + 16 * 16 * 4);
        uint64_t identifier = 0;
        ASSERT_TRUE(ReadFromFile(path.c_str(), &identifier, 0, 8));
        EXPECT_EQ(identifier, 100u);
    }
    {
        ProceduralSample second(LoadingBehavior_Cache, 4, false);
        Hash(second);
        second.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        second.PumpUntilIdle();
        EXPECT_EQ(second.Pixels(), generated);
        // Read, not generated: nothing was written this time.
        EXPECT_FALSE(second.material->HasFlag(kProctexFlagCacheWritten));
    }
    // Describes one change to a good file: either it is cut to its 20-byte header, or the value is
    // written over the bytes at the offset.
    struct Damage
    {
        const char* what;
        uint32_t offset;
        uint32_t value;
        bool truncate;
    };
    // The intact file has a pixel count of 1024 at byte 16 and a width of 16 at byte 8. The rows
    // claim far more bytes than exist, only 16 bytes, a width of 512, and identifier 101 in place
    // of 100.
    const Damage damages[] = {
        {"truncated after the header", 0, 0, true},
        {"pixel count larger than the image", 16, 0x7FFFFFF0u, false},
        {"pixel count smaller than the image", 16, 16, false},
        {"image wider than its pixels", 8, 0x0200, false},
        {"identifier of another output", 0, 101, false},
    };
    // Each round damages the file that the previous round rewrote, so the checks at the end of the
    // loop also guarantee a good file for the next row.
    for (const Damage& d : damages)
    {
        std::string bytes;
        ASSERT_TRUE(ReadStringFromFile(&bytes, path.c_str()));
        // The width at byte 8 takes only two bytes; copying four would change the field behind it
        // too and blur what the row tests.
        if (d.truncate)
            bytes.resize(20);
        else
            std::memcpy(&bytes[d.offset], &d.value, d.offset == 8 ? 2 : 4);
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
        ProceduralSample again(LoadingBehavior_Cache, 4, false);
        Hash(again);
        again.material->AwakeAfterLoad(kAwakeCreatedFromCode);
        again.PumpUntilIdle();
        EXPECT_EQ(again.Pixels(), generated) << d.what;
        EXPECT_TRUE(again.material->HasFlag(kProctexFlagCacheWritten)) << d.what;
        EXPECT_EQ(GetFileLength(path.c_str()), 20u + 16 * 16 * 4) << d.what;
    }
}

TEST_F(ProceduralCacheTest, FolderNamesDifferForHashesAndInputsThatUsedToCollide)
{
    ProceduralSample a(LoadingBehavior_Cache, 4, false), b(LoadingBehavior_Cache, 4, false);
    // Bytes 1, 22 and 12, 2 printed as decimal numbers run together alike.
    a.material->GetHash().bytes[0] = 1;
    a.material->GetHash().bytes[1] = 22;
    b.material->GetHash().bytes[0] = 12;
    b.material->GetHash().bytes[1] = 2;
    EXPECT_NE(ProceduralCacheFolderName(*a.material), ProceduralCacheFolderName(*b.material));
    // Each byte is written as two hexadecimal digits: 1 and 22 give "01" and "16". In decimal, 1,
    // 22 and 12, 2 would both read "122".
    EXPECT_EQ(ProceduralCacheFolderName(*a.material).substr(0, 4), "0116");
    ProceduralSample c(LoadingBehavior_Cache, 4, false);
    c.material->GetHash() = a.material->GetHash();
    EXPECT_EQ(ProceduralCacheFolderName(*c.material), ProceduralCacheFolderName(*a.material));
    // The hash is still equal, so only the changed input can make the names differ. Without it,
    // materials with other input values would share cached pixels.
    c.material->GetInputs()[0].value.scalar[0] = 0.9f;
    EXPECT_NE(ProceduralCacheFolderName(*c.material), ProceduralCacheFolderName(*a.material));
}

TEST_F(ProceduralCacheTest, AMaterialThatGeneratesWithoutTheCacheNeverTouchesIt)
{
    // Here the sample starts by itself. The fixture has set a cache root, so an empty folder
    // afterwards shows that the loading behaviour, not an unset root, kept files from being
    // written.
    ProceduralSample sample(LoadingBehavior_Generate, 4);
    sample.PumpUntilIdle();
    ASSERT_EQ(sample.texture->GetUploadState(), kProctexUploadGenerated);
    std::set<std::string> contents;
    GetFolderContents(folder.Path().c_str(), contents);
    EXPECT_TRUE(contents.empty());
}
} // namespace ProceduralMaterialTestsFile
