/*
 * Checks how a property block stores values: entries carry a name, a shape and an offset into one
 * shared array of floats. Adding appends, replacing looks for an existing entry first, and finding
 * matches both name and shape. The colour helpers convert according to a colour space that the
 * fixture supplies through a callback, while the block's own calls store numbers as given.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Shaders/PropertyBlockColors.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
int32_t s_ColorSpace = 0;
int32_t ReadColorSpace()
{
    return s_ColorSpace;
}

// Starts each test in gamma space and removes the callback afterwards, so the setting does not
// reach tests outside this fixture.
class PropertyBlockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_ColorSpace = 0;
        SetShaderColorSpaceSource(&ReadColorSpace);
    }
    void TearDown() override { SetShaderColorSpaceSource(nullptr); }
};

// Blocks take plain integer names, so these need no registration and just have to differ from each
// other.
const int kName = 5;
const int kOther = 6;
} // namespace

TEST_F(PropertyBlockTest, AddKeepsDuplicatesAndFindReturnsTheFirst)
{
    PropertyBlock block;
    block.AddFloat(kName, 1.0f);
    block.AddFloat(kName, 2.0f);
    EXPECT_EQ(block.GetPropertyCount(), 2);
    ASSERT_NE(block.FindFloat(kName), nullptr);
    EXPECT_EQ(*block.FindFloat(kName), 1.0f);
    // The name exists, but as a single float, so a lookup for a vector finds nothing.
    EXPECT_EQ(block.FindVector(kName), nullptr);
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    block.AddMatrix(kOther, matrix);
    // Offsets count floats: the two single values occupy 0 and 1, so the matrix starts at 2 and
    // runs to 17.
    EXPECT_EQ(block.GetProperties()[2].offset, 2);
    EXPECT_EQ(block.FindProperty(kOther, 4, 4)[15], 16.0f);
}

TEST_F(PropertyBlockTest, ReplaceWithAnotherShapeReportsAndChangesNothing)
{
    PropertyBlock block;
    block.AddFloat(kName, 3.0f);
    GfxReportCapture capture;
    const float vector[4] = {1, 2, 3, 4};
    // Four floats do not fit an entry of one, so the call reports and leaves both the value and
    // the count alone.
    block.ReplaceVector(kName, vector);
    EXPECT_EQ(capture.Count("The material property is different from already stored property."), 1);
    EXPECT_EQ(*block.FindFloat(kName), 3.0f);
    EXPECT_EQ(block.GetPropertyCount(), 1);
}

TEST_F(PropertyBlockTest, ReplacementsByShape)
{
    PropertyBlock block;
    // No entry exists yet, so one with four components is created, filled with zeros, and
    // component 2 is set. The next partial call finds it and changes component 0 in place.
    block.ReplacePartialFloat(kName, 4, 2, 7.0f);
    const float* v = block.FindVector(kName);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 7.0f);
    block.ReplacePartialFloat(kName, 4, 0, 1.0f);
    EXPECT_EQ(block.FindVector(kName)[0], 1.0f);
    block.ReplaceFloat(kOther, 2.0f);
    block.ReplaceFloat(kOther, 3.0f);
    EXPECT_EQ(*block.FindFloat(kOther), 3.0f);
    int dummy = 0;
    block.ReplaceTexture(9, 2, &dummy);
    block.ReplaceTexture(9, 4, &dummy);
    // Index 2 because the vector and the float came first. The second call updated that entry
    // instead of adding another.
    EXPECT_EQ(block.GetProperties()[2].texDim, 4);
    EXPECT_EQ(block.GetProperties()[2].arraySize, 2);
    EXPECT_EQ(block.GetPropertyCount(), 3);
    // A partial entry is one row of at most four components.
    block.ReplacePartialFloat(11, 8, 6, 1.0f);
    block.ReplacePartialFloat(12, 0, 0, 1.0f);
    // Eight components exceed one row and zero components make none, so neither call adds an
    // entry.
    EXPECT_EQ(block.GetPropertyCount(), 3);
}

TEST_F(PropertyBlockTest, ColoursConvertInLinearSpaceOnly)
{
    PropertyBlock gamma;
    AddPropertyBlockColor(gamma, kName, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(gamma.FindVector(kName)[0], 0.5f);
    // Set before the second block is filled, because the conversion happens when a colour is
    // added.
    s_ColorSpace = 1;
    PropertyBlock linear;
    AddPropertyBlockColor(linear, kName, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.21404, while alpha is stored
    // unchanged at 0.5.
    EXPECT_NEAR(linear.FindVector(kName)[0], 0.2140411f, 1e-6);
    EXPECT_EQ(linear.FindVector(kName)[3], 0.5f);
    ColorRGBAf back;
    ASSERT_TRUE(GetPropertyBlockColor(linear, kName, back));
    EXPECT_NEAR(back.r, 0.5f, 1e-3);
    EXPECT_FALSE(GetPropertyBlockColor(linear, kOther, back));
    // The alpha of a partial colour converts too.
    ReplacePropertyBlockPartialColor(linear, kOther, 4, 3, 0.5f);
    // Component 3 goes through the same curve here, unlike the alpha of a whole colour above.
    EXPECT_NEAR(linear.FindVector(kOther)[3], 0.2140411f, 1e-6);
}

TEST_F(PropertyBlockTest, HashFollowsValuesNotNames)
{
    PropertyBlock a, b;
    a.AddFloat(kName, 1.0f);
    b.AddFloat(kOther, 1.0f);
    // The names differ and the value is the same, so equal hashes do not mean that two blocks set
    // the same properties.
    EXPECT_EQ(a.ComputeHash(), b.ComputeHash());
    b.ReplaceFloat(kOther, 2.0f);
    EXPECT_NE(a.ComputeHash(), b.ComputeHash());
    EXPECT_EQ(PropertyBlock().ComputeHash(), GetEmptyPropertyBlockHash());
}

TEST_F(PropertyBlockTest, RebuiltBlockHoldsTheSameValuesAndHash)
{
    PropertyBlock source;
    const float vector[4] = {1, 2, 3, 4};
    source.AddVector(kName, vector);
    source.AddFloat(kOther, 9.0f);
    // The entries hold offsets into the value array, the vector at 0 to 3 and the float at 4, so a
    // rebuild needs both arrays together.
    const std::vector<PropertyBlock::Property> entries(source.GetProperties(), source.GetProperties() + source.GetPropertyCount());
    PropertyBlock rebuilt(entries.data(), static_cast<int>(entries.size()), source.GetValues().data(), static_cast<int>(source.GetValues().size()));
    EXPECT_EQ(rebuilt.FindVector(kName)[3], 4.0f);
    EXPECT_EQ(*rebuilt.FindFloat(kOther), 9.0f);
    EXPECT_EQ(rebuilt.ComputeHash(), source.ComputeHash());
}
