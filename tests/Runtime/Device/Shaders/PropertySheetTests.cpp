/*
 * Sets values on PropertySheet and TexEnv objects and reads them back from the sheet, from the
 * environments or from the built-in tables of a null device. Assigning a texture also writes
 * companion vectors under its name plus _ST, _TexelSize and _HDR, either in the sheet or, for
 * built-in names, in the current device's table. The static Find functions search a sheet, then
 * the global state, and report a source: 0 the sheet, 1 the global sheet, 2 a built-in, 3 the id
 * -1, 4 a default. Built-in texture records are shared by the process, so tests that change them
 * undo it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

using Tintwork::PropertySheet;

namespace
{
// A texture source with a size and no pixels. Texel sizes are reciprocals, so 64 by 32 gives 1/64
// and 1/32, and both sizes need to be non-zero. The fixed mip bias of 0.5 lets a test see that the
// value was copied into an environment.
class FakeTexture : public ShaderTextureSource
{
public:
    FakeTexture(TextureID id, int dimension, int width, int height) : m_ID(id), m_Dimension(dimension), m_Width(width), m_Height(height) {}
    TextureID GetTextureID() const override { return m_ID; }
    int GetDimension() const override { return m_Dimension; }
    float GetTexelSizeX() const override { return 1.0f / m_Width; }
    float GetTexelSizeY() const override { return 1.0f / m_Height; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    float GetMipBias() const override { return 0.5f; }
    int GetLightmapFormat() const override { return m_UsageMode; }

    // Set this before the texture is assigned, because the assignment derives the _HDR companion
    // from it.
    int m_UsageMode = 0;

private:
    TextureID m_ID;
    int m_Dimension, m_Width, m_Height;
};

class PropertySheetTest : public testing::Test
{
protected:
    // Names are cleared before they are set up, so that ids left by a test outside this fixture do
    // not carry over. Ids belong to one test and are looked up again through Id in the next.
    void SetUp() override
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        SetGfxDevice(&m_Device);
    }
    // Runs before m_Device is destroyed, so the current device pointer is cleared while its target
    // still exists.
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        CleanupShaderPropertyNames();
    }
    int Id(const char* name) { return FastPropertyName::FindOrCreate(name); }
    // A missing vector comes back as four times -9, a value no test expects. The comparison then
    // fails with a readable message instead of dereferencing null.
    Vector4f Vec(const PropertySheet& sheet, const char* name)
    {
        const Vector4f* v = sheet.GetVector(Id(name));
        return v != nullptr ? *v : Vector4f(-9, -9, -9, -9);
    }

    // As a fixture member it outlives the sheets and textures local to a test body, which may
    // still write to its table.
    GfxDeviceNull m_Device;
};
} // namespace

// Scaling a name that holds no texture creates the property, so a scale can be set before the
// texture arrives.
TEST_F(PropertySheetTest, TextureScaleCreatesAnAnyTextureWithCompanions)
{
    PropertySheet sheet;
    sheet.SetTextureScale(Id("_MainTex"), 2.0f, 3.0f);
    PropertySheet::TextureProperty* property = sheet.GetTextureProperty(Id("_MainTex"));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->texEnv->m_DeclaredDimension, kTexDimAny);
    // Scale goes into x and y and offset into z and w, so scale (2, 3) without an offset reads (2,
    // 3, 0, 0).
    EXPECT_EQ(Vec(sheet, "_MainTex_ST"), Vector4f(2, 3, 0, 0));
    // With no texture there is no size to report, and the four components are 1 rather than 0.
    EXPECT_EQ(Vec(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(Vec(sheet, "_MainTex_HDR"), Vector4f(1, 0.01f, 0, 0));
    // Scales within 1e-6 of one snap in the environment; the vector keeps the raw value.
    sheet.SetTextureScale(Id("_MainTex"), 1.0000005f, 0.9999995f);
    EXPECT_EQ(property->texEnv->m_Scale[0], 1.0f);
    EXPECT_EQ(property->texEnv->m_Scale[1], 1.0f);
    EXPECT_EQ(Vec(sheet, "_MainTex_ST").x, 1.0000005f);
    // The y offset 0.5 lands in w. The property pointer taken earlier still sees it, because the
    // entry is updated in place.
    sheet.SetTextureOffset(Id("_MainTex"), 0.0f, 0.5f);
    EXPECT_EQ(property->texEnv->m_Offset[1], 0.5f);
    EXPECT_EQ(Vec(sheet, "_MainTex_ST").w, 0.5f);
}

TEST_F(PropertySheetTest, BuiltinCompanionsWriteTheDeviceTable)
{
    // One texture's companions can live in two places. The _TexelSize name here is a built-in
    // vector and goes to the device table, while the _ST name is not and stays in the sheet.
    PropertySheet sheet;
    FakeTexture texture(7, kTexDim2D, 64, 32);
    sheet.SetTexture(Id("_DitherMaskLOD"), &texture);
    int index = -1;
    ASSERT_TRUE(IsBuiltinVectorName("_DitherMaskLOD_TexelSize", &index));
    EXPECT_EQ(m_Device.GetBuiltinVector(index), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    // Null shows that the sheet keeps no copy of its own, so there is one value to keep up to
    // date.
    EXPECT_EQ(sheet.GetVector(Id("_DitherMaskLOD_TexelSize")), nullptr);
    EXPECT_EQ(Vec(sheet, "_DitherMaskLOD_ST"), Vector4f(1, 1, 0, 0));
}

// The global sheet outlives devices: a sheet that kept pointers into the
// first device's table wrote into freed memory once a second device replaced it.
TEST_F(PropertySheetTest, BuiltinCompanionsFollowAReplacedDevice)
{
    // The same property is assigned under three device situations: the first device, a
    // replacement, and the first again after the replacement has been destroyed.
    PropertySheet sheet;
    FakeTexture first(7, kTexDim2D, 64, 32);
    sheet.SetTexture(Id("_DitherMaskLOD"), &first);
    int index = -1;
    ASSERT_TRUE(IsBuiltinVectorName("_DitherMaskLOD_TexelSize", &index));
    {
        GfxDeviceNull replacement;
        SetGfxDevice(&replacement);
        FakeTexture second(8, kTexDim2D, 16, 8);
        sheet.SetTexture(Id("_DitherMaskLOD"), &second);
        EXPECT_EQ(replacement.GetBuiltinVector(index), Vector4f(1.0f / 16, 1.0f / 8, 16, 8));
        const PropertySheet::TextureProperty* property = sheet.GetTextureProperty(Id("_DitherMaskLOD"));
        ASSERT_NE(property, nullptr);
        // The property's pointer equals the replacement's slot, so the second assignment resolved
        // the address again instead of reusing the one from the first device.
        EXPECT_EQ(property->texelSize, replacement.GetBuiltinVector(index).GetPtr());
        // Must come before the closing brace. The replacement dies there, and the current device
        // pointer would be left dangling.
        SetGfxDevice(&m_Device);
    }
    EXPECT_EQ(m_Device.GetBuiltinVector(index), Vector4f(1.0f / 64, 1.0f / 32, 64, 32)) << "the first device was written after it was replaced";
    // The address resolved last lay in the destroyed replacement, so this assignment has to find
    // the slot in m_Device again.
    FakeTexture third(9, kTexDim2D, 4, 2);
    sheet.SetTexture(Id("_DitherMaskLOD"), &third);
    EXPECT_EQ(m_Device.GetBuiltinVector(index), Vector4f(1.0f / 4, 1.0f / 2, 4, 2));
}

TEST_F(PropertySheetTest, SettingATextureRegistersAndMovesBetweenTextures)
{
    // A texture counts the environments that use it and passes changes of mip bias and UV scale on
    // to them. An environment must therefore leave its old texture when it takes a new one.
    PropertySheet sheet;
    FakeTexture a(1, kTexDim2D, 4, 4), b(2, kTexDim2D, 8, 8);
    sheet.SetTexture(Id("_MainTex"), &a);
    // The environment stays the same object across later assignments, so this pointer remains
    // usable below.
    TexEnv* env = sheet.GetTextureProperty(Id("_MainTex"))->texEnv;
    EXPECT_EQ(a.GetTexEnvUserCount(), 1);
    EXPECT_EQ(env->m_MipBias, 0.5f);
    sheet.SetTexture(Id("_MainTex"), &b);
    EXPECT_EQ(a.GetTexEnvUserCount(), 0);
    EXPECT_EQ(b.GetTexEnvUserCount(), 1);
    // The environment has left a, so the bias 3 does not reach it and the 0.5 taken from b stands.
    a.NotifyMipBias(3.0f);
    EXPECT_EQ(env->m_MipBias, 0.5f);
    // A notification from the registered texture updates the sheet's _ST vector too, giving (2, 2,
    // 0, 0).
    b.NotifyUVScale(2.0f, 2.0f);
    EXPECT_EQ(Vec(sheet, "_MainTex_ST"), Vector4f(2, 2, 0, 0));
    // A binding by id alone keeps the old registration.
    sheet.SetTextureByID(Id("_MainTex"), 99, 16, 16, 1.0f / 16, 1.0f / 16, 1, 1);
    // The assigned id is now 99, yet b still counts the environment as a user, since an id alone
    // brings no texture object to register with.
    EXPECT_EQ(b.GetTexEnvUserCount(), 1);
    EXPECT_EQ(env->m_AssignedTextureID, 99);
}

// Per usage mode, in gamma (colour space 0) and with the sRGB conversion on (1).
TEST(TextureDecodeValues, FollowTheUsageModeAndConversion)
{
    // In mode 0 intensity 0.5 stays 0.5 in gamma. Converted, it becomes ((0.5 + 0.055) /
    // 1.055)^2.4 = 0.2140, while 0.02 takes the linear part, 0.02 / 12.92, and 2.0 takes 2^2.2 =
    // 4.5948. Modes 1 and 7 double the intensity: 0.5 gives 1 and 1.5 gives 3. Modes 2 and 5
    // multiply by 5, or by 5^2.2 = 34.4932 after conversion, with 2.2 as the exponent in y. Mode 4
    // gives the same vector for both intensities.
    struct Case
    {
        int usage, colorSpace;
        float intensity;
        Vector4f expected;
    } const cases[] = {
        {0, 0, 0.5f, Vector4f(0.5f, 0.01f, 0, 0)},
        {0, 1, 0.5f, Vector4f(0.21404114f, 0.01f, 0, 0)},
        {0, 1, 0.02f, Vector4f(0.02f / 12.92f, 0.01f, 0, 0)},
        {0, 1, 2.0f, Vector4f(4.5947938f, 0.01f, 0, 0)},
        {1, 0, 0.5f, Vector4f(1, 0.01f, 0, 0)},
        {7, 1, 1.5f, Vector4f(3, 0.01f, 0, 0)},
        {2, 0, 1.0f, Vector4f(5, 1, 0, 0)},
        {5, 0, 0.5f, Vector4f(2.5f, 1, 0, 0)},
        {2, 1, 1.0f, Vector4f(34.493244f, 2.2f, 0, 0)},
        {5, 1, 0.5f, Vector4f(0.21404114f * 34.493244f, 2.2f, 0, 0)},
        {4, 0, 0.5f, Vector4f(2, 0.01f, -1, 0)},
        {4, 1, 3.0f, Vector4f(2, 0.01f, -1, 0)},
        {3, 0, 0.5f, Vector4f(1, 0.01f, 0, 0)},
        {6, 1, 0.5f, Vector4f(1, 0.01f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = GetTextureDecodeValues(c.usage, c.colorSpace, c.intensity);
        const std::string where = std::to_string(c.usage) + "/" + std::to_string(c.colorSpace);
        // The tolerance is relative above 1 and absolute below: 34.49 may differ by about 0.0034,
        // and 0.5 by 0.0001. The other components are compared exactly.
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f * std::max(1.0f, c.expected.x)) << where;
        EXPECT_EQ(v.y, c.expected.y) << where;
        EXPECT_EQ(v.z, c.expected.z) << where;
        EXPECT_EQ(v.w, c.expected.w) << where;
    }
}

// A texture's "_HDR" companion tells the shader how the texture is encoded.
TEST_F(PropertySheetTest, TheDecodeCompanionFollowsTheTexturesUsage)
{
    PropertySheet sheet;
    FakeTexture rgbm(3, kTexDim2D, 4, 4), normals(4, kTexDim2D, 4, 4);
    rgbm.m_UsageMode = 2;
    normals.m_UsageMode = 4;
    // Mode 2 gives (5, 1, 0, 0), the gamma result for an intensity of 1.
    sheet.SetTexture(Id("_Lightmap"), &rgbm);
    EXPECT_EQ(Vec(sheet, "_Lightmap_HDR"), Vector4f(5, 1, 0, 0));
    // Assigning another texture recomputes the companion. The change of z from 0 to -1 would
    // expose a value left over from the first one.
    sheet.SetTexture(Id("_Lightmap"), &normals);
    EXPECT_EQ(Vec(sheet, "_Lightmap_HDR"), Vector4f(2, 0.01f, -1, 0));
}

TEST_F(PropertySheetTest, DimensionMismatchReportsBothMessagesAndKeepsTheTexture)
{
    PropertySheet sheet;
    PropertySheet::TextureProperty& property = sheet.GetOrCreateTextureProperty(Id("_Cube"));
    // Written by hand, so that the property is declared 2D before the cube texture arrives.
    property.texEnv->m_DeclaredDimension = kTexDim2D;
    FakeTexture cube(3, kTexDimCube, 4, 4);
    // Has to exist before SetTexture, because it is the assignment that reports.
    GfxReportCapture capture;
    sheet.SetTexture(Id("_Cube"), &cube);
    // One mismatch produces two reports, one without the property's name and one with it. The
    // texture is bound all the same, as the id 3 below shows.
    EXPECT_EQ(capture.Count("Error assigning cubemap texture to 2D texture property: Dimensions must match"), 1);
    EXPECT_EQ(capture.Count("Error assigning cubemap texture to 2D texture property '_Cube': Dimensions must match"), 1);
    EXPECT_EQ(property.texEnv->m_AssignedTextureID, 3);
}

TEST_F(PropertySheetTest, CopiesKeepCompanionValues)
{
    PropertySheet sheet;
    FakeTexture texture(5, kTexDim2D, 2, 2);
    sheet.SetTextureWithScaleOffset(Id("_MainTex"), &texture, 3, 3, 0.25f, 0.5f);
    sheet.SetFloat(Id("_Cutoff"), 0.3f);
    PropertySheet copy(sheet);
    EXPECT_EQ(Vec(copy, "_MainTex_ST"), Vector4f(3, 3, 0.25f, 0.5f));
    // The copy has an environment of its own, which registers with the texture as well, so one
    // texture now has two users.
    EXPECT_EQ(texture.GetTexEnvUserCount(), 2);
    EXPECT_TRUE(copy.HasProperty(Id("_Cutoff")));
    // The gamma mark is kept apart from values, so marking a name does not make the sheet hold a
    // property of that name.
    sheet.MarkGammaSpace(Id("_OnlyGamma"));
    EXPECT_FALSE(sheet.HasProperty(Id("_OnlyGamma")));
}

TEST_F(PropertySheetTest, LookupsTellTheirSource)
{
    GlobalShaderState global;
    PropertySheet globalSheet;
    global.m_GlobalProperties = &globalSheet;
    PropertySheet sheet;
    sheet.SetFloat(Id("_A"), 1.0f);
    globalSheet.SetFloat(Id("_B"), 2.0f);
    // FindFloat on a built-in vector returns its x component, so _Time reads as 5.
    m_Device.GetBuiltinVector(kShaderVecTime) = Vector4f(5, 6, 7, 8);
    const struct
    {
        int id;
        float value;
        int source;
    } cases[] = {{Id("_A"), 1.0f, 0}, {Id("_B"), 2.0f, 1}, {Id("_Time"), 5.0f, 2}, {-1, 0.0f, 3}, {Id("_Missing"), 0.0f, 4}};
    for (const auto& c : cases)
    {
        // Starts outside the range 0 to 4, so a lookup that did not report its source would fail
        // the check.
        int source = -1;
        EXPECT_EQ(PropertySheet::FindFloat(&sheet, global, c.id, source), c.value);
        EXPECT_EQ(source, c.source) << c.id;
    }
    int source = -1;
    // A missing matrix still yields a readable one whose first element is 1, whereas a missing
    // buffer yields null, which callers have to handle.
    EXPECT_EQ(PropertySheet::FindMatrix(&sheet, global, Id("_Missing"), source)[0], 1.0f);
    EXPECT_EQ(source, 4);
    EXPECT_EQ(PropertySheet::FindBuffer(&sheet, global, Id("_Missing"), source), nullptr);
}

TEST_F(PropertySheetTest, TextureLookupFallsBackByDimension)
{
    GlobalShaderState global;
    PropertySheet globalSheet;
    global.m_GlobalProperties = &globalSheet;
    PropertySheet sheet;
    FakeTexture flat(1, kTexDim2D, 4, 4), cube(2, kTexDimCube, 4, 4);
    sheet.SetTexture(Id("_Tex"), &flat);
    int source = -1;
    // kTexDimAny accepts whatever dimension the sheet's texture has.
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, Id("_Tex"), kTexDimAny, source)->m_TextureID, 1);
    EXPECT_EQ(source, 0);
    // A 2D texture does not serve a cube lookup: the global sheet, then the default.
    TexEnv* env = PropertySheet::FindTexture(&sheet, global, Id("_Tex"), kTexDimCube, source);
    EXPECT_EQ(env, &GetDefaultTexEnv(kTexDimCube));
    EXPECT_EQ(source, 4);
    globalSheet.SetTexture(Id("_Tex"), &cube);
    // The sheet's own 2D entry is passed over, and the cube of the same name in the global sheet
    // is found.
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, Id("_Tex"), kTexDimCube, source)->m_TextureID, 2);
    EXPECT_EQ(source, 1);
    // No dimension is asked for here, so the sheet's 2D entry answers first although the global
    // sheet holds a cube. A name known to neither gives -1.
    EXPECT_EQ(PropertySheet::GetTextureDimension(&sheet, global, Id("_Tex")), kTexDim2D);
    EXPECT_EQ(PropertySheet::GetTextureDimension(&sheet, global, Id("_None")), -1);
}

TEST_F(PropertySheetTest, MemoryUsage)
{
    PropertySheet sheet;
    // Plain numbers serve as ids, since no names are needed to count bytes.
    sheet.SetFloat(1, 0);
    sheet.SetVector(2, Vector4f());
    sheet.SetMatrix(3, Matrix4x4f());
    sheet.SetBuffer(4, nullptr);
    sheet.MarkGammaSpace(5);
    // The sum is exact, 284 bytes, so a change in the layout of the sheet or its entries shows
    // here. The 20 fits a 4-byte id with four floats, and the 68 an id with sixteen.
    EXPECT_EQ(sheet.GetMemoryUsage(), 168 + 8 + 8 + 20 + 68 + 12);
}

TEST(TexEnv, SnappingAndBinding)
{
    TexEnv env;
    // 1.00001 is 1e-5 away from one, outside the 1e-6 range that snaps, so it is kept as given.
    env.SetScale(1.00001f, 1.0f);
    EXPECT_EQ(env.m_Scale[0], 1.00001f);
    env.SetOffset(0.0f, 0.5f);
    EXPECT_EQ(env.m_Offset[0], 0.0f);
    EXPECT_EQ(env.m_Offset[1], 0.5f);
    TextureBinding binding;
    // The upper bits of the binding's dimension must survive. An environment bound as kTexDimAny
    // puts 2 into the low bits, turning 0xA0 into 0xA2.
    binding.dimension = 0xA0;
    TexEnv any(-1, kTexDimAny);
    any.m_BoundDimension = kTexDimAny;
    any.ResolveBinding(binding);
    EXPECT_EQ(binding.dimension, 0xA2);
    EXPECT_STREQ(GetTextureDimensionName(kTexDimCube), "cubemap");
}

TEST_F(PropertySheetTest, ATextureDestroyedFirstLeavesItsEnvironmentsUnregistered)
{
    // Declared outside the block so that it outlives the texture. The dying texture has to clear
    // m_UserTexture, or the environment would keep a pointer to freed memory.
    PropertySheet sheet;
    {
        FakeTexture texture(4, kTexDim2D, 2, 2);
        sheet.SetTexture(Id("_MainTex"), &texture);
        EXPECT_EQ(texture.GetTexEnvUserCount(), 1);
    }
    EXPECT_EQ(sheet.GetTextureProperty(Id("_MainTex"))->texEnv->m_UserTexture, nullptr);
}

TEST_F(PropertySheetTest, BuiltinTextureParametersTakeTheirTextureSizesAndDecodeValues)
{
    FakeTexture texture(9, kTexDim2D, 16, 8);
    int texelSlot = -1, decodeSlot = -1;
    ASSERT_TRUE(IsBuiltinVectorName("_DitherMaskLOD_TexelSize", &texelSlot));
    ASSERT_TRUE(IsBuiltinVectorName("_DitherMaskLOD_HDR", &decodeSlot));
    TexEnv env(-1, kTexDim2D);
    Vector4f texelSize, decode;
    // Each result is written twice, to the caller's vector and to the device slot, and the two
    // must agree.
    env.SetFromTexture(&texture, &texelSize, texelSlot, &decode, decodeSlot);
    EXPECT_EQ(env.m_TextureID, 9);
    EXPECT_EQ(env.m_BoundDimension, kTexDim2D);
    EXPECT_EQ(env.m_MipBias, 0.5f);
    EXPECT_EQ(texture.GetTexEnvUserCount(), 1);
    EXPECT_EQ(texelSize, Vector4f(1.0f / 16, 1.0f / 8, 16, 8));
    EXPECT_EQ(m_Device.GetBuiltinVector(texelSlot), texelSize);
    EXPECT_EQ(m_Device.GetBuiltinVector(decodeSlot), decode);
    // The texture's usage mode is 0 here, so the expected vector is the one for mode 0 in gamma at
    // intensity 1.
    EXPECT_EQ(decode, GetTextureDecodeValues(0, 0, 1.0f));
    // Without a texel-size slot the device tables stay as they are.
    m_Device.GetBuiltinVector(texelSlot) = Vector4f(-1, -1, -1, -1);
    FakeTexture other(10, kTexDim2D, 4, 4);
    env.SetFromTexture(&other, nullptr, -1, nullptr, decodeSlot);
    EXPECT_EQ(m_Device.GetBuiltinVector(texelSlot), Vector4f(-1, -1, -1, -1));
    EXPECT_EQ(env.m_TextureID, 10);
    // A null texture clears the binding: both the id and the bound dimension become 0.
    env.SetFromTexture(nullptr, &texelSize, texelSlot, nullptr, -1);
    EXPECT_EQ(env.m_TextureID, 0);
    EXPECT_EQ(env.m_BoundDimension, 0);
    // Ends any registration left while both textures still exist. The second one is declared after
    // env and is therefore destroyed before it.
    env.DetachFromTexture();
}

TEST_F(PropertySheetTest, ADefaultNamingABuiltinTextureTakesItsSlotsTexture)
{
    FakeTexture white(21, kTexDim2D, 4, 4);
    const int whiteId = Id("white");
    // The marker bits in the id tell a built-in texture from an ordinary name, and the remaining
    // bits are its index.
    ASSERT_EQ(static_cast<uint32_t>(whiteId) & kBuiltinTextureIdBits, kBuiltinTextureIdBits);
    const int index = static_cast<int>(static_cast<uint32_t>(whiteId) & kBuiltinIndexMask);
    SetBuiltinTexture(index, &white);
    TexEnv property(whiteId, kTexDim2D);
    // Id 0 means no texture of its own, so the environment takes the id of the built-in named as
    // its default, 21.
    property.SetTexture(0, kTexDim2D, nullptr, nullptr);
    EXPECT_EQ(property.m_TextureID, 21);
    SetBuiltinTexture(index, nullptr);
    // The built-in environment outlives this test, so it must let go of the local texture before
    // that is destroyed.
    GetBuiltinTexEnv(index).DetachFromTexture();
    property.SetTexture(0, kTexDim2D, nullptr, nullptr);
    EXPECT_EQ(property.m_TextureID, 0);
}

// A built-in texture's environment is looked up in the device's table: the
// process's record is handed to each device that asks, and what a device's
// table holds is what its lookups find.
TEST_F(PropertySheetTest, BuiltinTextureLookupsReadTheDevicesTable)
{
    GlobalShaderState global;
    PropertySheet sheet;
    const int white = Id("white");
    const int index = static_cast<int>(static_cast<uint32_t>(white) & kBuiltinIndexMask);
    // Asking for the record also enters it in the current device's table, which the next check
    // relies on.
    TexEnv& shared = GetBuiltinTexEnv(index);
    EXPECT_EQ(m_Device.GetBuiltinTexEnvSlot(index), &shared);
    {
        GfxDeviceNull later;
        SetGfxDevice(&later);
        EXPECT_EQ(later.GetBuiltinTexEnvSlot(index), nullptr) << "until it is asked";
        EXPECT_EQ(&GetBuiltinTexEnv(index), &shared) << "a later device sees the same record";
        EXPECT_EQ(later.GetBuiltinTexEnvSlot(index), &shared);
        // The first device is made current again before the later one is destroyed at the brace.
        SetGfxDevice(&m_Device);
    }
    FakeTexture flat(7, kTexDim2D, 4, 4);
    TexEnv own(-1, kTexDimAny);
    own.SetFromTexture(&flat, nullptr, -1, nullptr, -1);
    // The slot is returned by reference, so this replaces the record for m_Device alone. Lookups
    // must now return own rather than shared.
    m_Device.GetBuiltinTexEnvSlot(index) = &own;
    int source = -1;
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, white, kTexDim2D, source), &own);
    EXPECT_EQ(source, 2);
    TexEnv named(white, kTexDim2D);
    named.SetTexture(0, kTexDim2D, nullptr, nullptr);
    EXPECT_EQ(named.m_TextureID, 7) << "a default naming the built-in takes the table's texture";
    // Put back before own goes out of scope, because m_Device outlives the test body and would
    // hold a dangling pointer.
    m_Device.GetBuiltinTexEnvSlot(index) = &shared;
    own.DetachFromTexture();
}

TEST_F(PropertySheetTest, BuiltinTextureIdsAndDefaultsReadTheBuiltinEnvironments)
{
    GlobalShaderState global;
    PropertySheet sheet;
    const int white = Id("white");
    ASSERT_EQ(static_cast<uint32_t>(white) & 0xC0000000u, 0xC0000000u);
    // The top two bits mark a built-in and the lower 30 hold its index, so 0xC0000005 would stand
    // for index 5.
    const int index = static_cast<int>(static_cast<uint32_t>(white) & 0x3FFFFFFFu);
    int source = -1;
    // Nothing bound to the built-in: the default of the wanted dimension.
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, white, kTexDim2D, source), &GetDefaultTexEnv(kTexDim2D));
    EXPECT_EQ(source, 4);

    FakeTexture flat(7, kTexDim2D, 4, 4);
    SetBuiltinTexture(index, &flat);
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, white, kTexDim2D, source), &GetBuiltinTexEnv(index));
    EXPECT_EQ(source, 2);
    EXPECT_EQ(PropertySheet::GetTextureDimension(&sheet, global, white), kTexDim2D);

    // A property without a texture whose default names the built-in.
    PropertySheet::TextureProperty& property = sheet.GetOrCreateTextureProperty(Id("_Detail"));
    // The property holds no texture, so a lookup follows this default name to the built-in. It
    // reports source 2, not 0, although the property itself is in the sheet.
    property.texEnv->m_DefaultTextureName = white;
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, Id("_Detail"), kTexDim2D, source)->m_TextureID, 7);
    EXPECT_EQ(source, 2);
    // A cube lookup is not served by the 2D built-in.
    EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, Id("_Detail"), kTexDimCube, source), &GetDefaultTexEnv(kTexDimCube));
    // Unbound while flat still exists, because the built-in environment is kept after the test.
    SetBuiltinTexture(index, nullptr);
}

// A property without a texture whose built-in default has nothing bound gives
// way to the global sheet's texture of the same name, then to the default of
// the wanted dimension; it does not answer with its own empty environment.
TEST_F(PropertySheetTest, AnEmptyPropertyWithAnUnboundBuiltinDefaultFallsToTheGlobalSheet)
{
    GlobalShaderState global;
    PropertySheet globalSheet;
    global.m_GlobalProperties = &globalSheet;
    PropertySheet sheet;
    const int white = Id("white");
    PropertySheet::TextureProperty& property = sheet.GetOrCreateTextureProperty(Id("_Detail"));
    property.texEnv->m_DefaultTextureName = white;
    for (int dimension : {kTexDim2D, kTexDimAny, kTexDimCube})
    {
        int source = -1;
        EXPECT_EQ(PropertySheet::FindTexture(&sheet, global, Id("_Detail"), dimension, source), &GetDefaultTexEnv(dimension)) << dimension;
        EXPECT_EQ(source, 4) << dimension;
    }
    FakeTexture flat(9, kTexDim2D, 4, 4);
    globalSheet.SetTexture(Id("_Detail"), &flat);
    // The cube dimension is left out of this round, because a 2D texture in the global sheet does
    // not serve a cube lookup.
    for (int dimension : {kTexDim2D, kTexDimAny})
    {
        int source = -1;
        TexEnv* env = PropertySheet::FindTexture(&sheet, global, Id("_Detail"), dimension, source);
        EXPECT_EQ(env, globalSheet.GetTextureProperty(Id("_Detail"))->texEnv) << dimension;
        EXPECT_EQ(env->m_TextureID, 9) << dimension;
        EXPECT_EQ(source, 1) << dimension;
    }
}
