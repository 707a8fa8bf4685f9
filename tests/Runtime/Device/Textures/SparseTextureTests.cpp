/*
 * Checks that a sparse texture is stored as a description alone: size, mip count, format and
 * colour space, with no pixels. Stored() overwrites the fields of a serialized blank object, and
 * the tests read those bytes into a second object and compare its getters. The first test also
 * writes that object back and expects identical bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Device/Textures/SparseTexture.h"
#include "tests/Runtime/Device/Textures/TextureTestSupport.h"

namespace SparseTextureTestsFile
{
// Writes the six stored fields as a hand-made stream would hold them.
dynamic_array<uint8_t> Stored(SparseTexture& sample, int32_t width, int32_t height, int32_t mips, int32_t format, int32_t colorSpace)
{
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(WriteObjectToBuffer(sample, bytes, 0));
    // The name (empty: 4 bytes), then the five integers.
    const int32_t values[5] = {width, height, mips, format, colorSpace};
    // The integers start at byte 4, after the zero name length, and take 20 bytes, so the buffer
    // must already have been filled by the write above.
    memcpy(bytes.data() + 4, values, sizeof(values));
    return bytes;
}

TEST(SparseTextureTest, DescriptionRoundTripsWithoutPixels)
{
    TextureObjects objects;
    SparseTexture* blank = objects.Make<SparseTexture>();
    EXPECT_EQ(blank->GetClassID(), ClassID::SparseTexture);
    EXPECT_EQ(blank->GetDimension(), kTexDim2D);
    EXPECT_EQ(blank->CountMipmaps(), 1);
    EXPECT_FALSE(blank->HasMipMap());
    EXPECT_EQ(blank->GetTextureFormat(), 5);
    EXPECT_EQ(blank->GetTileWidth(), 1);

    const dynamic_array<uint8_t> bytes = Stored(*blank, 512, 256, 10, 4, 1);
    SparseTexture* read = objects.Make<SparseTexture>();
    ASSERT_TRUE(ReadObjectFromBuffer(*read, bytes, 0));
    EXPECT_EQ(read->GetWidth(), 512);
    EXPECT_EQ(read->GetHeight(), 256);
    EXPECT_EQ(read->CountMipmaps(), 10);
    EXPECT_TRUE(read->HasMipMap());
    EXPECT_EQ(read->GetTextureFormat(), 4);
    EXPECT_EQ(read->GetColorSpace(), 1);
    // Texel size is not among the stored fields; it follows from the width read, 1 / 512.
    EXPECT_FLOAT_EQ(read->GetTexelSizeX(), 1.0f / 512.0f);
    EXPECT_FALSE(read->IsCreated());
    ImageReference none;
    EXPECT_FALSE(read->CopyIntoImage(none, 0));

    // Written back, the same bytes: nothing but the description is stored.
    dynamic_array<uint8_t> again;
    ASSERT_TRUE(WriteObjectToBuffer(*read, again, 0));
    ASSERT_EQ(again.size(), bytes.size());
    EXPECT_EQ(memcmp(again.data(), bytes.data(), bytes.size()), 0);
    // Unloading without a device texture is harmless.
    read->UnloadFromDevice(true);
    read->ReloadToDevice();
    EXPECT_FALSE(read->IsCreated());
}

TEST(SparseTextureTest, OneMipLevelHasNoMipMap)
{
    TextureObjects objects;
    SparseTexture* sample = objects.Make<SparseTexture>();
    SparseTexture* read = objects.Make<SparseTexture>();
    // A count of 1 is the top level alone, so reading it must leave HasMipMap() false, where the
    // 10 levels of the test above give true.
    ASSERT_TRUE(ReadObjectFromBuffer(*read, Stored(*sample, 64, 64, 1, 5, 0), 0));
    EXPECT_FALSE(read->HasMipMap());
}
} // namespace SparseTextureTestsFile
