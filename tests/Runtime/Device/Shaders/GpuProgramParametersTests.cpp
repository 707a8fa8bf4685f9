/*
 * Checks how a GPU program's parameters are added, sorted and looked up, and how their values are
 * packed into a byte buffer. Values come from the material's sheet first and then from the global
 * one, and those the material's sheet lacks are also recorded as patches with a byte offset. The
 * fixture gives each of its tests a fresh name table and a null device, so ids follow the order in
 * which a test first uses its names.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/ProgramValues.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Tintwork::FloatVal;
using Tintwork::PropertySheet;
using Tintwork::VectorVal;

namespace
{
class GpuProgramParametersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        SetGfxDevice(&m_Device);
        // The state holds a pointer to the sheet, so values a test adds to m_GlobalSheet later are
        // seen through m_Global.
        m_Global.m_GlobalProperties = &m_GlobalSheet;
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer to it is cleared before the
        // member is destroyed.
        SetGfxDevice(nullptr);
        CleanupShaderPropertyNames();
    }
    int Id(const char* name) { return FastPropertyName::FindOrCreate(name); }

    GfxDeviceNull m_Device;
    GlobalShaderState m_Global;
    PropertySheet m_GlobalSheet;
};
} // namespace

TEST_F(GpuProgramParametersTest, BuiltinMatricesTakeTheirSlotNotTheList)
{
    CreateGpuProgramOutput output;
    GpuProgramParameters& p = *output.CreateParameters();
    UsedPropertySet used;
    p.AddVectorParam("_Cutoff", 3, 0, 1, -1, &used);
    p.AddVectorParam("_Color", 4, 0, 4, -1, &used);
    p.AddMatrixParam("glstate_matrix_mvp", 5, 0, 4, 4, -1, &used);
    // A lone float still takes a full 16 bytes, so _Cutoff and _Color make 32; the built-in matrix
    // goes to its own slot and adds nothing.
    EXPECT_EQ(p.GetValuesSize(), 32);
    EXPECT_EQ(p.GetValueParams().size(), 2u);
    EXPECT_EQ(p.GetBuiltinMatrixParam(kShaderInstanceMatMVP).location, 5);
    EXPECT_EQ(used.bytes, 32);
    p.AddMatrixParam("_MyMatrix", 6, 0, 4, 4, -1, &used);
    // An ordinary matrix adds a 4-byte element count and 16 floats: 32 + 4 + 64 = 100.
    EXPECT_EQ(p.GetValuesSize(), 100);
    EXPECT_EQ(p.GetStatus(), GpuProgramParameters::kChanged);
}

TEST_F(GpuProgramParametersTest, FinalisationSortsAndFindsByName)
{
    GpuProgramParameters p;
    const int cb = p.AddConstantBuffer("PerMaterial", 64, 0);
    p.AddVectorParam("_Zeta", 0, 0, 4, -1, nullptr);
    p.AddVectorParam("_Alpha", 1, 0, 4, -1, nullptr);
    p.AddVectorParam("_InBuffer", 16, 0, 4, cb, nullptr);
    p.MakeReady();
    EXPECT_EQ(p.GetStatus(), GpuProgramParameters::kReady);
    EXPECT_LT(p.GetValueParams()[0].nameId, p.GetValueParams()[1].nameId);
    // Starts at a value neither lookup should give, so both checks show that FindParam wrote the
    // index.
    int cbIndex = 5;
    const GpuProgramParameters::ValueParameter* found = p.FindParam(Id("_InBuffer"), &cbIndex);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->location, 16);
    EXPECT_EQ(cbIndex, cb);
    ASSERT_NE(p.FindParam(Id("_Alpha"), &cbIndex), nullptr);
    EXPECT_EQ(cbIndex, -1);
    EXPECT_EQ(p.FindParam(Id("_Absent"), nullptr), nullptr);
    p.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    // Adding after MakeReady takes the ready state back, yet the lookups below still work.
    EXPECT_EQ(p.GetStatus(), GpuProgramParameters::kChanged);
    EXPECT_NE(p.FindTextureParam(Id("_MainTex"), kTexDim2D), nullptr);
    EXPECT_EQ(p.FindTextureParam(Id("_MainTex"), kTexDimCube), nullptr);
}

TEST_F(GpuProgramParametersTest, PrepareValuesGathersInOrderAndRecordsPatches)
{
    GpuProgramParameters p;
    p.AddVectorParam("_Cutoff", 0, 0, 1, -1, nullptr);
    p.AddVectorParam("_Color", 1, 0, 4, -1, nullptr);
    p.AddMatrixParam("_Mat", 2, 0, 4, 4, -1, nullptr);
    p.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    p.AddBufferParam(1, "_Data", nullptr, 0);
    EXPECT_EQ(p.GetValuesSize(), 16 + 16 + 68 + 16 + 16);
    PropertySheet sheet;
    sheet.SetFloat(Id("_Cutoff"), 0.5f);
    m_GlobalSheet.SetVector(Id("_Color"), Vector4f(1, 2, 3, 4));
    // The filler is not zero, so the zero expected in f[1] must have been written as padding after
    // the single float.
    std::vector<uint8_t> buffer(p.GetValuesSize() + 64, 0xCD);
    PatchInfo patches;
    bool missing = false;
    uint8_t* end = p.PrepareValues(&sheet, m_Global, buffer.data(), &patches, &missing);
    EXPECT_EQ(end - buffer.data(), p.GetValuesSize());
    // Sorted by id: _Cutoff, _Color, _Mat (registered in that order).
    float f[4];
    memcpy(f, buffer.data(), 16);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], 0.0f);
    memcpy(f, buffer.data() + 16, 16);
    EXPECT_EQ(f[3], 4.0f);
    int32_t count = 0;
    memcpy(&count, buffer.data() + 32, 4);
    EXPECT_EQ(count, 16);
    memcpy(f, buffer.data() + 36, 4);
    EXPECT_EQ(f[0], 1.0f) << "a missing matrix reads as the identity";
    EXPECT_TRUE(missing);
    // _Color is found in the global sheet and _Mat in neither, so both get a patch; _Cutoff is the
    // material's own and gets none.
    EXPECT_EQ(patches.vectors.size(), 1u);
    EXPECT_EQ(patches.vectors[0].offset, 16);
    EXPECT_EQ(patches.matrices.size(), 1u);
    EXPECT_EQ(patches.matrices[0].offset, 36);
    EXPECT_TRUE(patches.floats.empty());
    EXPECT_EQ(patches.buffers.size(), 1u) << "the empty slot 0 has no name: no patch";
}

TEST(GpuProgramParameterNames, ArrayUniforms)
{
    // A [0] suffix marks an array even at size 1, and a size above 1 marks one without it; a bare
    // [0] has no name before it and is refused.
    const struct
    {
        const char* name;
        int arraySize;
        bool isArray, endsWithZero;
    } cases[] = {{"_Lights[0]", 1, true, true}, {"_Lights", 3, true, false}, {"abc", 1, false, false}, {"[0]", 1, false, false}};
    for (const auto& c : cases)
    {
        // Set to the opposite of the expected answer, so the check below holds only if the
        // function writes it.
        bool endsWithZero = !c.endsWithZero;
        EXPECT_EQ(IsArrayUniformName(c.name, static_cast<int>(strlen(c.name)), c.arraySize, &endsWithZero), c.isArray) << c.name;
        EXPECT_EQ(endsWithZero, c.endsWithZero) << c.name;
    }
}

TEST_F(GpuProgramParametersTest, RenderStateValuesResolveLiteralsAndPatchOutsideValues)
{
    PropertySheet sheet;
    sheet.SetFloat(Id("_Own"), 0.25f);
    m_GlobalSheet.SetFloat(Id("_Shared"), 0.75f);
    m_GlobalSheet.SetVector(Id("_SharedColor"), Vector4f(1, 2, 3, 4));
    float buffer[12] = {};
    PatchInfo patches;
    ResolveFloatVal(&patches, FloatVal::Literal(0.5f), &buffer[0], buffer, &sheet, m_Global);
    ResolveFloatVal(&patches, FloatVal{9.0f, Id("_Own")}, &buffer[1], buffer, &sheet, m_Global);
    ResolveFloatVal(&patches, FloatVal{9.0f, Id("_Shared")}, &buffer[2], buffer, &sheet, m_Global);
    EXPECT_EQ(buffer[0], 0.5f);
    EXPECT_EQ(buffer[1], 0.25f);
    EXPECT_EQ(buffer[2], 0.75f);
    ASSERT_EQ(patches.floats.size(), 1u) << "only the value from outside the material's sheet";
    EXPECT_EQ(patches.floats[0].nameId, Id("_Shared"));
    // Offsets are bytes from the base pointer: buffer[2] lies at 2 x 4 = 8.
    EXPECT_EQ(patches.floats[0].offset, 8);

    VectorVal byComponents = VectorVal::Literal(5, 6, 7, 8);
    byComponents.y = FloatVal{0.0f, Id("_Missing")};
    ResolveVectorVal(&patches, byComponents, &buffer[4], buffer, &sheet, m_Global);
    EXPECT_EQ(buffer[4], 5.0f);
    EXPECT_EQ(buffer[7], 8.0f);
    ASSERT_EQ(patches.floats.size(), 2u) << "a missing property is patched too";
    // The y component is buffer[5], so 5 x 4 = 20; the literal components beside it get no patch.
    EXPECT_EQ(patches.floats[1].offset, 20);

    VectorVal whole;
    // A name for the whole vector takes the place of the four components and gives a single vector
    // patch, at 8 x 4 = 32.
    whole.vectorName = Id("_SharedColor");
    ResolveVectorVal(&patches, whole, &buffer[8], buffer, nullptr, m_Global);
    EXPECT_EQ(buffer[8], 1.0f);
    EXPECT_EQ(buffer[11], 4.0f);
    ASSERT_EQ(patches.vectors.size(), 1u);
    EXPECT_EQ(patches.vectors[0].offset, 32);
    ResolveVectorVal(nullptr, whole, &buffer[8], buffer, nullptr, m_Global);
}
