/*
 * Checks the screen manager's blit texture on a recording device: made on demand, sized from
 * outside, and replaced once destroyed. The manager holds a single texture for everyone, so
 * TearDown destroys it and clears the manager's pointer, and the next test begins without one.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Drawers/LowerResBlitTexture.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
class LowerResBlitTextureTest : public CameraTest
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override
    {
        if (LowerResBlitTexture* texture = GetScreenManager().GetLowerResBlitTextureIfAny())
            if (Object::IDToPointer(texture->GetInstanceID()) == texture)
                DestroyObjectWithChecks(texture, true);
        GetScreenManager().SetLowerResBlitTexture(nullptr);
        CameraTest::TearDown();
        // The device is a member of the fixture and goes away with it, so the global pointer must
        // not be left on it.
        SetGfxDevice(nullptr);
    }
    GfxDeviceRecording m_Device{true};
};

// One hidden texture of the manager, made on first use, sized by the shell
// and never uploaded, read back or given mipmaps; a destroyed one is made anew.
TEST_F(LowerResBlitTextureTest, TheManagersTextureStandsForTheSurface)
{
    LowerResBlitTexture& texture = GetLowerResBlitTexture();
    EXPECT_EQ(&GetLowerResBlitTexture(), &texture);
    EXPECT_EQ(GetScreenManager().GetLowerResBlitTextureIfAny(), &texture);
    EXPECT_EQ(texture.GetHideFlags(), int(Object::kHideAndDontSave));
    EXPECT_TRUE(texture.IsDerivedFrom<Texture>());
    EXPECT_EQ(texture.GetDimension(), int(kTexDim2D));
    EXPECT_FALSE(texture.HasMipMap());
    EXPECT_EQ(texture.CountMipmaps(), 1);

    struct Case
    {
        int width, height;
        bool flipped;
        float texelY;
    };
    // Flipping changes only the sign of the vertical texel size: 640 x 480 flipped gives 1/640
    // across and -1/480 down.
    const Case cases[] = {{320, 200, false, 1.0f / 200.0f}, {640, 480, true, -1.0f / 480.0f}};
    for (const Case& c : cases)
    {
        texture.SetSize(c.width, c.height, c.flipped);
        EXPECT_EQ(texture.GetWidth(), c.width);
        EXPECT_EQ(texture.GetDataHeight(), c.height);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0f / float(c.width));
        EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), c.texelY);
    }
    ImageReference image;
    EXPECT_FALSE(texture.CopyIntoImage(image, 0));

    // Kept as a number because the reference is dead after the destroy. IDs are compared and not
    // addresses, since a new object may land in the same memory.
    const int32_t first = texture.GetInstanceID();
    DestroyObjectWithChecks(&texture, true);
    LowerResBlitTexture& again = GetLowerResBlitTexture();
    EXPECT_NE(again.GetInstanceID(), first);
}
} // namespace
