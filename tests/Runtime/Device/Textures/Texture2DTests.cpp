/*
 * Exercises Texture2D mainly on its CPU storage: creation limits, the device size derived from
 * capabilities, copy-on-write of the shared pixel block, mip rebuilding, and a stored form whose
 * sizes must agree before memory is made for them. Other tests cover material bindings letting go
 * of a texture and the colour space sent with the sampler settings. Some tests change process-wide
 * state: the fixture restores the non-power-of-two capability, and the settings test puts back the
 * previous device and clears the colour space source.
 */
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace
{
class Texture2DTest : public testing::Test
{
protected:
    // The capability is global and tests overwrite it, so it is saved here and restored in
    // TearDown, which runs even when an ASSERT ends the test body early.
    void SetUp() override { m_SavedNPOT = gGraphicsCaps.npotTextureSupport; }
    void TearDown() override { gGraphicsCaps.npotTextureSupport = m_SavedNPOT; }
    Texture2D* Make() { return m_Objects.Make<Texture2D>(); }
    TextureObjects m_Objects;
    int m_SavedNPOT = 2;
};

TEST_F(Texture2DTest, CreateStorageChecksSizeAndFormat)
{
    Texture2D* t = Make();
    // 16384 is the largest edge accepted. At one byte per pixel this is 268435456 bytes, which
    // still fits a 32-bit size.
    EXPECT_TRUE(t->CreateStorage(16384, 16384, kTexFormatAlpha8, 0, 1));
    // A zero size is valid and succeeds, unlike the negative width further down.
    EXPECT_TRUE(t->CreateStorage(0, 0, kTexFormatRGBA32, 0, 1));
    // 16384 x 16384 of 16-byte pixels would wrap a 32-bit size to 0.
    EXPECT_FALSE(t->CreateStorage(16384, 16384, kTexFormatRGBAFloat, 0, 1));
    GfxReportCapture capture;
    EXPECT_FALSE(t->CreateStorage(16385, 1, kTexFormatRGBA32, 0, 1));
    EXPECT_FALSE(t->CreateStorage(-1, 1, kTexFormatRGBA32, 0, 1));
    EXPECT_EQ(2, capture.Count("Texture has out of range width / height"));
    EXPECT_FALSE(t->CreateStorage(4, 4, 23, 0, 1));
    EXPECT_EQ(1, capture.Count("TextureFormat is invalid!"));

    ASSERT_TRUE(t->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1));
    // Byte 63 is the last of 4 x 4 x 4 = 64. New storage is filled with 0xCD, which lets tests
    // tell untouched pixels from written ones.
    EXPECT_EQ(0xCD, t->GetSharedData()->GetData()[63]);
    EXPECT_EQ(kTexDim2D, t->GetDimension());
}

TEST_F(Texture2DTest, DeviceSizeFollowsTheNonPowerOfTwoSupport)
{
    Texture2D* t = Make();
    gGraphicsCaps.npotTextureSupport = 2;
    // With support level 2 any size is taken as it is, mipmaps included.
    t->CreateStorage(100, 60, kTexFormatRGBA32, kTexCreateMipMap, 1);
    EXPECT_EQ(100, t->GetGLWidth());
    EXPECT_EQ(60, t->GetGLHeight());
    gGraphicsCaps.npotTextureSupport = 1;
    // At level 1 a mipmapped texture is rounded up to powers of two, 100 to 128 and 60 to 64.
    // Without mipmaps it keeps its size but gets wrap mode 1.
    t->CreateStorage(100, 60, kTexFormatRGBA32, kTexCreateMipMap, 1);
    EXPECT_EQ(128, t->GetGLWidth());
    EXPECT_EQ(64, t->GetGLHeight());
    t->CreateStorage(100, 60, kTexFormatRGBA32, 0, 1);
    EXPECT_EQ(100, t->GetGLWidth());
    EXPECT_EQ(1, t->GetSettings().m_WrapMode);
    gGraphicsCaps.npotTextureSupport = 2;
    // DXT5 works in blocks of 4 x 4 pixels, so an edge of 6 grows to 8 even under full support.
    t->CreateStorage(6, 6, kTexFormatDXT5, 0, 1);
    EXPECT_EQ(8, t->GetGLWidth());
    EXPECT_EQ(8, t->GetGLHeight());
}

TEST_F(Texture2DTest, WritesGoToAPrivateCopy)
{
    Texture2D* a = Make();
    a->CreateStorage(2, 2, kTexFormatAlpha8, 0, 1);
    memset(a->GetSharedData()->GetData(), 7, 4);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(*a, bytes, 0);
    // Share the block as an upload in flight would, then write through the texture.
    SharedTextureData* shared = a->GetSharedData();
    // The extra reference makes the block shared. A write must then move the texture to a copy of
    // its own, because changing the block in place would alter bytes the other holder may still be
    // reading.
    shared->AddRef();
    ImageReference view;
    ASSERT_TRUE(a->GetWriteImageReference(view, 0, 0));
    view.GetImageData()[0] = 99;
    // The old block keeps its 7, while the texture, now on a different block, shows the 99.
    EXPECT_EQ(7, shared->GetData()[0]);
    EXPECT_EQ(99, a->GetSharedData()->GetData()[0]);
    // Gives back the reference taken above. The texture has let go of this block, so that
    // reference is what kept it alive for the comparison.
    SharedObjectRelease(shared, shared->GetLabel());
}

TEST_F(Texture2DTest, MipLevelsAreRebuiltFromTheTopLevel)
{
    Texture2D* t = Make();
    t->CreateStorage(4, 4, kTexFormatRGBA32, kTexCreateMipMap, 1);
    // 64 bytes fill just level 0 (4 x 4 x 4), so a 200 found in a smaller level must come from the
    // rebuild, which averages equal pixels.
    memset(t->GetSharedData()->GetData(), 200, 64);
    t->RebuildMipLevels();
    EXPECT_EQ(200, t->GetSharedData()->GetLevelData(0, 1)[0]);
    // Level 2 is a single pixel, and index 3 is its last byte.
    EXPECT_EQ(200, t->GetSharedData()->GetLevelData(0, 2)[3]);

    Texture2D* dxt = Make();
    dxt->CreateStorage(4, 4, kTexFormatDXT5, kTexCreateMipMap, 1);
    GfxReportCapture capture;
    // Compressed blocks are not averaged as pixels; the call reports an error once instead.
    dxt->RebuildMipLevels();
    EXPECT_EQ(1, capture.Count("Rebuilding mipmaps of compressed textures is not supported"));
}

TEST_F(Texture2DTest, StoredFormRoundTrips)
{
    Texture2D* t = Make();
    t->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1);
    t->SetStoredColorSpaceNoApply(1);
    for (int i = 0; i < 64; ++i)
        t->GetSharedData()->GetData()[i] = uint8_t(i);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*t, bytes, 0));
    // Name (4-byte length, empty) then 120 bytes of texture fields.
    EXPECT_EQ(4u + 120u, bytes.size());
    int32_t word;
    memcpy(&word, bytes.data() + 4 + 8, 4);
    EXPECT_EQ(64, word); // complete image size

    Texture2D* back = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    // Fatal on failure, because the comparison below reads through this pointer.
    ASSERT_NE(nullptr, back->GetSharedData());
    EXPECT_EQ(4, back->GetWidth());
    EXPECT_EQ(kTexFormatRGBA32, back->GetTextureFormat());
    EXPECT_EQ(1, back->GetColorSpace());
    EXPECT_EQ(0, memcmp(t->GetSharedData()->GetData(), back->GetSharedData()->GetData(), 64));
}

TEST_F(Texture2DTest, WithoutStorageZerosAreWritten)
{
    Texture2D* t = Make();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*t, bytes, 0));
    Texture2D* back = Make();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    // Zero sizes read back as no storage at all, not as an empty block.
    EXPECT_EQ(nullptr, back->GetSharedData());
    EXPECT_EQ(0, back->GetWidth());
}

// A stored image size that does not match width, height, format and mips
// is refused instead of sizing the storage from it.
TEST_F(Texture2DTest, CorruptStoredSizesAreRefused)
{
    Texture2D* t = Make();
    t->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1);
    dynamic_array<uint8_t> good;
    ASSERT_TRUE(WriteObjectToBuffer(*t, good, 0));
    struct Corruption
    {
        const char* name;
        // Patched positions are width 0, height 4, complete image size 8, format 12 and image
        // count 20, each a 32-bit field.
        size_t offset; // after the name
        // Each value breaks the agreement between the fields or is invalid by itself. Width 64
        // would need 64 x 4 x 4 = 1024 bytes against the stored 64, and 16-byte pixels would need
        // 4 x 4 x 16 = 256.
        int32_t value;
    } corruptions[] = {
        {"width larger than the bytes", 0, 64},
        {"complete image size too small", 8, 16},
        {"format with larger pixels", 12, kTexFormatRGBAFloat},
        {"image count of two", 20, 2},
        {"negative height", 4, -4},
        {"invalid format", 12, 23},
    };
    for (const Corruption& c : corruptions)
    {
        dynamic_array<uint8_t> bytes = good;
        memcpy(bytes.data() + 4 + c.offset, &c.value, 4);
        Texture2D* back = Make();
        GfxReportCapture capture;
        ReadObjectFromBuffer(*back, bytes, 0);
        // Refusal is judged by the state of the object: no storage, width back at 0, and exactly
        // one report.
        EXPECT_EQ(nullptr, back->GetSharedData()) << c.name;
        EXPECT_EQ(0, back->GetWidth()) << c.name;
        ASSERT_EQ(1u, capture.Reports().size()) << c.name;
        EXPECT_NE(std::string::npos, capture.Reports()[0].find("has corrupt image data")) << c.name;
    }
    // The image data count itself disagreeing with the fields.
    dynamic_array<uint8_t> bytes = good;
    // Claims 1048576 pixel bytes where 64 follow, so the count must not size the storage either.
    const int32_t count = 1 << 20;
    memcpy(bytes.data() + 4 + 52, &count, 4);
    Texture2D* back = Make();
    GfxReportCapture capture;
    ReadObjectFromBuffer(*back, bytes, 0);
    EXPECT_EQ(nullptr, back->GetSharedData());
}

TEST_F(Texture2DTest, ConsistencyOfStoredSizes)
{
    // The nine levels from 256 x 64 down to 1 x 1 hold 21847 pixels, and 21847 x 4 = 87388 bytes.
    EXPECT_TRUE(IsConsistentTextureStorage(256, 64, kTexFormatRGBA32, true, 87388, 1, 87388));
    // Six images of 4 x 4 x 2 = 32 bytes make 192; a total of 190 must fail.
    EXPECT_TRUE(IsConsistentTextureStorage(4, 4, kTexFormatRGB565, false, 32, 6, 192));
    EXPECT_FALSE(IsConsistentTextureStorage(4, 4, kTexFormatRGB565, false, 32, 6, 190));
    // The true size is 2 to the power 32, which is 0 when cut to 32 bits. The zeros given here
    // would match a wrapped product, so the sum needs wider arithmetic.
    EXPECT_FALSE(IsConsistentTextureStorage(16384, 16384, kTexFormatRGBAFloat, false, 0, 1, 0));
    EXPECT_FALSE(IsConsistentTextureStorage(4, 4, kTexFormatRGBA32, false, 64, 0x7FFFFFFF, 0));
    // All zeros is the form written by a texture without storage, so it has to count as
    // consistent.
    EXPECT_TRUE(IsConsistentTextureStorage(0, 0, 0, false, 0, 0, 0));
}

// Material bindings keep a texture's users list; a destroyed texture and an
// unload that does not keep users leave every binding detached.
TEST_F(Texture2DTest, BindingsLetGoOfADestroyedOrUnloadedTexture)
{
    Texture2D* kept = Make();
    TexEnv first(-1, kTexDimAny), second(-1, kTexDimAny), third(-1, kTexDimAny);
    // Setting the texture also enters the binding in the texture's users list, giving two entries
    // after the next line.
    first.SetTexture(kept->GetTextureID(), kTexDim2D, kept, nullptr);
    second.SetTexture(kept->GetTextureID(), kTexDim2D, kept, nullptr);
    // The last argument decides whether users are kept; the second ReloadAll call differs in that
    // alone.
    Texture::ReloadAll(true, false, false, true);
    EXPECT_EQ(2, kept->GetTexEnvUserCount());
    EXPECT_EQ(kept, first.m_UserTexture);
    Texture::ReloadAll(true, false, false, false);
    EXPECT_EQ(0, kept->GetTexEnvUserCount());
    EXPECT_EQ(nullptr, first.m_UserTexture);
    EXPECT_EQ(-1, second.m_UserIndex);

    // Built by hand instead of through Make(), because this test ends the object's life itself.
    Texture2D* destroyed = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    Object::AllocateInstanceID(destroyed);
    destroyed->Reset();
    third.SetTexture(destroyed->GetTextureID(), kTexDim2D, destroyed, nullptr);
    ASSERT_EQ(destroyed, third.m_UserTexture);
    // The binding still points at the texture here. Destruction has to clear it, or m_UserTexture
    // would be left dangling.
    DestroyObjectWithChecks(destroyed, true);
    EXPECT_EQ(nullptr, third.m_UserTexture);
    EXPECT_EQ(-1, third.m_UserIndex);
}

// The sampler settings reach the device with the colour space the uploads
// carry: the stored one in linear rendering, none in gamma rendering.
class SettingsSpyDevice : public GfxDeviceRecording
{
public:
    SettingsSpyDevice() : GfxDeviceRecording(false) {}
    void SetTextureParams(TextureID texture, TextureDimension, int, int, int, bool, int colorSpace) override
    {
        // Records the call without passing it on, so one ApplySettings() leaves exactly one entry
        // to inspect.
        colorSpaces.push_back({texture, colorSpace});
    }
    std::vector<std::pair<TextureID, int>> colorSpaces;
};

// Kept outside the test because the colour space source is a plain function pointer, which cannot
// carry captured state.
int32_t s_ActiveColorSpace = 0;
int32_t ActiveColorSpace()
{
    return s_ActiveColorSpace;
}

TEST_F(Texture2DTest, SettingsReachTheDeviceWithTheColourSpaceOfLinearRendering)
{
    SettingsSpyDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    SetShaderColorSpaceSource(&ActiveColorSpace);
    Texture2D* t = Make();
    t->SetStoredColorSpaceNoApply(1);
    // The stored colour space stays 1 in both passes, so the change from 1 to 0 in the value sent
    // comes from the active space alone.
    for (const int active : {1, 0})
    {
        SCOPED_TRACE(active);
        s_ActiveColorSpace = active;
        device.colorSpaces.clear();
        t->ApplySettings();
        ASSERT_EQ(device.colorSpaces.size(), 1u);
        EXPECT_EQ(device.colorSpaces[0].first, t->GetTextureID());
        EXPECT_EQ(device.colorSpaces[0].second, active == 1 ? 1 : 0);
    }
    SetShaderColorSpaceSource(nullptr);
    SetGfxDevice(previous);
}

TEST(TextureByteOrder, SixteenBitFormatsSwapTheirPixels)
{
    uint8_t rgb565[4] = {1, 2, 3, 4};
    // Two bytes make one RGB565 pixel, so the swap works within each pair: 1 2 3 4 becomes 2 1 4
    // 3.
    SwapTexturePixelBytes(rgb565, 4, kTexFormatRGB565);
    EXPECT_EQ((std::vector<uint8_t>{2, 1, 4, 3}), std::vector<uint8_t>(rgb565, rgb565 + 4));
    uint8_t rgba[4] = {1, 2, 3, 4};
    // RGBA32 is addressed by single bytes and has no byte order to correct, so the data stays as
    // it is.
    SwapTexturePixelBytes(rgba, 4, kTexFormatRGBA32);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(rgba, rgba + 4));
}
} // namespace
