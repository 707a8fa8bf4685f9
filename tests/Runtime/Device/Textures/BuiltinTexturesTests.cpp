/*
 * Checks the engine's built-in textures: their pixels and settings in memory, then their ids,
 * global properties and device slots. Each test holds a BuiltinSet, which creates the textures and
 * destroys them on leaving its scope, and Texel reads their pixels from the shared data. The first
 * two tests create no device. The last two declare the device harness before the set, so that the
 * textures are destroyed while the device still exists.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// The set is made once per engine: each test makes it and takes it away.
struct BuiltinSet
{
    BuiltinSet() { CreateBuiltinTextures(); }
    ~BuiltinSet() { DestroyBuiltinTextures(); }
};

// Reads the first image at its largest level, with rows packed without padding and a whole number
// of bytes per texel. In a 4-wide RGBA32 texture, (3, 3) lies at (3 * 4 + 3) * 4 = 60 bytes.
// Nothing checks x and y against the size.
const uint8_t* Texel(const Texture2D* t, int x, int y)
{
    const SharedTextureData* data = t->GetSharedData();
    const int bytes = int(GetBytesFromTextureFormat(uint32_t(data->GetFormat())));
    return data->GetData() + (size_t(y) * data->GetWidth() + x) * bytes;
}
} // namespace

TEST(BuiltinTextures, SolidTexturesTable)
{
    BuiltinSet set;
    struct Case
    {
        Texture2D* texture;
        const char* name;
        int size;
        uint8_t rgba[4];
        int colorSpace;
        bool mipmaps;
    };
    // The getters run while this table is built, so the set has to exist before it.
    const Case cases[] = {
        {GetNormalMapTexture(), "VelkoNormalMap", 4, {127, 127, 255, 127}, 0, false},
        {GetWhiteTexture(), "VelkoWhite", 4, {255, 255, 255, 255}, 1, false},
        {GetBlackTexture(), "VelkoBlack", 4, {0, 0, 0, 0}, 1, false},
        {GetRedTexture(), "VelkoRed", 4, {255, 0, 0, 0}, 1, true},
        {GetGreyTexture(), "VelkoGrey", 4, {127, 127, 127, 127}, 1, false},
    };
    for (const Case& c : cases)
    {
        // Names the case itself, because the trace starts only on the next line, and stops before
        // a null texture is used.
        ASSERT_NE(c.texture, nullptr) << c.name;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.texture->GetName()), c.name);
        EXPECT_EQ(c.texture->GetWidth(), c.size);
        EXPECT_EQ(c.texture->GetTextureFormat(), int(kTexFormatRGBA32));
        EXPECT_EQ(c.texture->GetColorSpace(), c.colorSpace);
        EXPECT_EQ(c.texture->HasMipMap(), c.mipmaps);
        EXPECT_EQ(c.texture->GetHideFlags(), int(Object::kHideAndDontSave));
        EXPECT_EQ(c.texture->GetSettings().m_Aniso, 0);
        // Looks at the last texel of the 4x4 level, so a fill that stops early would show.
        EXPECT_EQ(0, memcmp(Texel(c.texture, 3, 3), c.rgba, 4));
    }
    // Made once: a second call changes nothing.
    const int white = GetWhiteTexture()->GetInstanceID();
    CreateBuiltinTextures();
    // A texture made anew would be another object with another instance id, so an equal id shows
    // that the first one was kept.
    EXPECT_EQ(GetWhiteTexture()->GetInstanceID(), white);
}

TEST(BuiltinTextures, LookupTablesFollowTheirFormulas)
{
    BuiltinSet set;
    // Random rotation: the documented seed gives these first two texels.
    const Texture2D* rotation = GetRandomRotationTexture();
    // The four bytes are a 2x2 rotation (cos, -sin, sin, cos) with -1..1 spread over 0..255. Here
    // 17 stands for about -0.87 and 192 for about 0.5, whose squares add up to about 1.
    const uint8_t first[2][4] = {{17, 192, 63, 17}, {17, 192, 63, 17}};
    EXPECT_EQ(0, memcmp(Texel(rotation, 0, 0), first[0], 4));
    EXPECT_EQ(0, memcmp(Texel(rotation, 1, 0), first[1], 4));
    // Walks the 256 texels of a 16x16 texture, so i = 35 is column 3 of row 2. The two sines
    // mirror each other around the middle and add up to 255, as 192 + 63 does, give or take one
    // for rounding.
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t* t = Texel(rotation, i % 16, i / 16);
        ASSERT_EQ(t[0], t[3]);
        ASSERT_NEAR(int(t[1]) + int(t[2]), 255, 1); // -sin and sin
    }

    const Texture2D* ramp = GetGrayscaleRampTexture();
    EXPECT_EQ(ramp->GetWidth(), 256);
    EXPECT_EQ(ramp->GetHeight(), 2);
    // The value equals the column, and reading it in row 1 shows that the second row is filled as
    // well.
    EXPECT_EQ(Texel(ramp, 37, 1)[2], 37);
    EXPECT_EQ(ramp->GetSettings().m_WrapMode, 1);

    const Texture2D* halo = GetHaloTexture();
    EXPECT_EQ(halo->GetTextureFormat(), int(kTexFormatAlpha8));
    // The glow is 1 - r^2, measured from texel (32, 32) with a radius of 32. Column 48 is 16
    // texels out, so r is 0.5 and 0.75 * 255 gives 191. The corner has r^2 = 2 and is held at 0.
    EXPECT_EQ(*Texel(halo, 32, 32), 255);
    EXPECT_EQ(*Texel(halo, 48, 32), 191); // r^2 = 0.25
    EXPECT_EQ(*Texel(halo, 0, 0), 0);

    // Without a device nothing supports R16: the lookups are Alpha8.
    const Texture2D* attenuation = GetAttenuationTexture();
    EXPECT_EQ(attenuation->GetWidth(), 1024);
    // Pairs of column and value. Up to column 512 they fit 1 / (1 + 25x) with x = column / 1024:
    // column 100 gives 0.29 * 255, about 74. Column 700 would still be 14 by that formula, but 12
    // is expected, because the curve is by then fading towards 0 at the last column.
    const int falloff[][2] = {{0, 255}, {1, 249}, {100, 74}, {512, 19}, {700, 12}, {1023, 0}};
    for (const auto& f : falloff)
        EXPECT_NEAR(*Texel(attenuation, f[0], 0), f[1], 1) << "x " << f[0];
    // Beyond 1 the function itself returns zero, not just the table's end.
    EXPECT_FLOAT_EQ(LightAttenuation(1.5f), 0.0f);

    const Texture2D* nhx = GetNHxRoughnessTexture();
    EXPECT_EQ(nhx->GetWidth(), 256);
    EXPECT_EQ(nhx->GetHeight(), 64);
    // Entries are column, row and value. Row 0 is zero even in the last column, where row 2
    // already reaches 161 and row 63 has dropped to 4.
    const int specular[][3] = {{255, 0, 0}, {255, 2, 161}, {250, 32, 24}, {128, 60, 3}, {255, 63, 4}, {0, 30, 0}};
    for (const auto& s : specular)
        EXPECT_NEAR(*Texel(nhx, s[0], s[1]), s[2], 1) << s[0] << "," << s[1];

    // Dither levels light 0..7, then 9..16 of their 16 pixels.
    const Texture2D* mask = GetDitherMask2DTexture();
    EXPECT_EQ(mask->GetSettings().m_FilterMode, 0);
    for (int level = 0; level < 16; ++level)
    {
        int lit = 0;
        // The 4x4 patterns are stacked downwards, four rows to a level: for level 5, j = 6 is
        // column 2 of row 21. Only a full 255 counts as lit.
        for (int j = 0; j < 16; ++j)
            lit += *Texel(mask, j % 4, level * 4 + j / 4) == 255;
        EXPECT_EQ(lit, level < 8 ? level : level + 1) << "level " << level;
    }

    const Cubemap* black = GetBlackCubeTexture();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->GetSharedData()->GetImageCount(), 6);
    EXPECT_EQ(black->GetSettings().m_WrapMode, 1);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(black->GetSharedData()->GetData()[i], 0);
}

// The same texture has to be found by three routes: its getter, the global property sheet and the
// device's built-in slots. A dimension of 0 or 9 has no default and gives the zero id, while
// kTexDimAny is answered with the 2D default.
TEST(BuiltinTextures, DefaultsAndGlobalSlotsOnTheDevice)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(8, 8, error)) << error;
    BuiltinSet set;
    ASSERT_NE(GetWhiteTexture()->GetTextureID(), TextureID(0));
    EXPECT_NE(GetDefaultTextureID(kTexDim2D), TextureID(0));
    EXPECT_EQ(GetDefaultTextureID(kTexDimAny), GetDefaultTextureID(kTexDim2D));
    EXPECT_NE(GetDefaultTextureID(kTexDimCube), TextureID(0));
    // The 3D checks below hold only on a device with volume textures, so the test stops here
    // without them.
    ASSERT_TRUE(gGraphicsCaps.has3DTextures);
    EXPECT_NE(GetDefaultTextureID(kTexDim3D), TextureID(0));
    EXPECT_EQ(GetDefaultTextureID(0), TextureID(0));
    EXPECT_EQ(GetDefaultTextureID(9), TextureID(0));
    EXPECT_EQ(GetBlackTextureID(), GetBlackTexture()->GetTextureID());
    EXPECT_EQ(GetBlackCubeTextureID(), GetBlackCubeTexture()->GetTextureID());

    Tintwork::PropertySheet& global = GetGlobalProperties();
    const Tintwork::PropertySheet::TextureProperty* white = global.GetTextureProperty(FastPropertyName::FindOrCreate("white"));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->texEnv->m_TextureID, GetWhiteTexture()->GetTextureID());
    const Tintwork::PropertySheet::TextureProperty* cube = global.GetTextureProperty(FastPropertyName::FindOrCreate("blackCube"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->texEnv->m_BoundDimension, int(kTexDimCube));
    const Tintwork::PropertySheet::TextureProperty* dither3D = global.GetTextureProperty(FastPropertyName::FindOrCreate("_DitherMaskLOD"));
    ASSERT_NE(dither3D, nullptr);
    EXPECT_NE(dither3D->texEnv->m_TextureID, TextureID(0));
    EXPECT_EQ(dither3D->texEnv->m_BoundDimension, int(kTexDim3D));

    // The device's built-in slots hold the same textures, each with its
    // texel size and decode values in the built-in vectors named for it.
    int whiteSlot = -1, texelSize = -1, decode = -1;
    // Fills in the slot index. The lookups are asserted so that the starting value of -1 is not
    // used as an index.
    ASSERT_TRUE(IsBuiltinTextureName("white", &whiteSlot));
    EXPECT_EQ(GetBuiltinTexEnv(whiteSlot).m_TextureID, GetWhiteTexture()->GetTextureID());
    ASSERT_TRUE(IsBuiltinVectorName("white_TexelSize", &texelSize));
    const Vector4f& size = harness.device->GetBuiltinVector(texelSize);
    // The white texture is 4x4: x holds one texel's share of the width, 1 / 4, and w holds the
    // size in texels, 4.
    EXPECT_FLOAT_EQ(size.x, 0.25f);
    EXPECT_FLOAT_EQ(size.w, 4.0f);
    ASSERT_TRUE(IsBuiltinVectorName("white_HDR", &decode));
    EXPECT_NE(harness.device->GetBuiltinVector(decode).x, 0.0f);
    int cubeSlot = -1;
    ASSERT_TRUE(IsBuiltinTextureName("velko_SpecCube0", &cubeSlot));
    EXPECT_EQ(GetBuiltinTexEnv(cubeSlot).m_TextureID, GetBlackCubeTextureID());
    EXPECT_EQ(GetBuiltinTexEnv(cubeSlot).m_BoundDimension, int(kTexDimCube));
}

TEST(BuiltinTextures, WithoutVolumeTexturesThe3DDefaultsStayAbsent)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(harness.Create(8, 8, error)) << error;
    const bool saved = gGraphicsCaps.has3DTextures;
    // Cleared after the harness is created, which leaves it set on this device, and before the set
    // is made, which reads it.
    gGraphicsCaps.has3DTextures = false;
    {
        // The inner block destroys the set before the flag is put back, so the textures are
        // created and destroyed under the same setting.
        BuiltinSet set;
        EXPECT_EQ(GetDefaultTextureID(kTexDim3D), TextureID(0));
        const Tintwork::PropertySheet::TextureProperty* dither3D =
            GetGlobalProperties().GetTextureProperty(FastPropertyName::FindOrCreate("_DitherMaskLOD"));
        // The property still exists by name; only its texture id is zero.
        ASSERT_NE(dither3D, nullptr);
        EXPECT_EQ(dither3D->texEnv->m_TextureID, TextureID(0)); // the slot stays clear
    }
    gGraphicsCaps.has3DTextures = saved;
}
