#include <gtest/gtest.h>

#include "Runtime/BaseClasses/EngineServices.h"
#include "tests/BaseClasses/ManagerTestSupport.h"

namespace
{
// ---------------------------------------------------------------------------
// Active colour space

// Stands in for the player settings' accessor: their setting where the
// device supports linear colour, gamma otherwise.
struct ColorSpaceSetup
{
    bool deviceSupportsLinear;
    int32_t setting;
};
ColorSpaceSetup s_Setup;

int32_t SettingsColorSpace(Object&)
{
    return s_Setup.deviceSupportsLinear ? s_Setup.setting : int32_t(kGammaColorSpace);
}

class ColorSpaceTest : public ManagerTableTest
{
protected:
    void TearDown() override
    {
        SetPlayerSettingsColorSpaceAccessor(nullptr);
        ManagerTableTest::TearDown();
    }
};

TEST_F(ColorSpaceTest, UninitializedUntilThePlayerSettingsAreLoaded)
{
    SetPlayerSettingsColorSpaceAccessor(&SettingsColorSpace);
    s_Setup = {true, kLinearColorSpace};
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}

TEST_F(ColorSpaceTest, LoadedSettingsAnswerThroughTheirAccessor)
{
    Object* settings = Object::Produce(ClassID::PlayerSettings);
    ASSERT_NE(settings, nullptr);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);

    // No accessor installed: the OpenGL ES answer.
    EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace);

    SetPlayerSettingsColorSpaceAccessor(&SettingsColorSpace);
    const struct
    {
        ColorSpaceSetup setup;
        int32_t expected;
    } kCases[] = {
        {{false, kLinearColorSpace}, kGammaColorSpace},
        {{true, kLinearColorSpace}, kLinearColorSpace},
        {{true, kGammaColorSpace}, kGammaColorSpace},
    };
    for (const auto& c : kCases)
    {
        s_Setup = c.setup;
        EXPECT_EQ(GetActiveColorSpace(), c.expected) << c.setup.deviceSupportsLinear << " " << c.setup.setting;
    }

    // Destroying the settings takes them out of the table again.
    ObjectDestroyAndUnregister(settings);
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}

// ---------------------------------------------------------------------------
// The temporary render-texture pool

TEST(RenderBufferManagerLifetime, CreatedEmptyAndCleanedUpToNull)
{
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
    // Without a pool, once or twice: only the pointer stays null.
    CleanupRenderBufferManager();
    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);

    InitRenderBufferManager();
    RenderBufferManager* pool = GetRenderBufferManager();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->m_FreeList.empty());
    EXPECT_TRUE(pool->m_InUse.empty());
    EXPECT_EQ(pool->m_CreatedCount, 0);
    EXPECT_EQ(pool->m_FrameCounter, 0);

    // A second initialisation keeps the pool.
    InitRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), pool);

    // Entries of both containers while the texture code works on them.
    for (int32_t id = -100; id > -140; id -= 2)
        pool->m_InUse.insert(id);
    pool->m_InUse.erase(-100);
    for (int32_t frame = 0; frame < 20; ++frame)
        pool->m_FreeList.push_back(RenderBufferManager::FreeEntry{frame, -200 - 2 * frame});
    pool->m_FreeList.pop_front();
    EXPECT_EQ(pool->m_InUse.size(), 19u);
    EXPECT_EQ(*pool->m_InUse.begin(), -138);
    EXPECT_EQ(pool->m_FreeList.size(), 19u);
    EXPECT_EQ(pool->m_FreeList.front().releaseFrame, 1);

    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
    CleanupRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
}
} // namespace
