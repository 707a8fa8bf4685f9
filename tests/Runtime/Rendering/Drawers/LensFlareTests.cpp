/*
 * Checks which part of a texture each flare image takes, how a flare's fade follows its
 * visibility, and when sources and lights hold a record in the flare manager. The fixture swaps
 * the global raycast hook for a fake that answers from s_Blocked, so a test can hide a flare
 * without making a collider. A source or a light gets a handle that indexes the manager's records,
 * and for sources the test uses the same handle in the camera's list of fades. Fades move when a
 * frame is rendered, so a test changes the flag or the position, renders, and then reads the fade.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Drawers/LensFlare.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace LensFlareTestsFile
{
bool s_Blocked = false;
// The ray itself is ignored, so the answer is the same for every flare and camera; true means
// something is in the way.
bool FakeFlareRaycast(const Vector3f&, const Vector3f&, float, uint32_t)
{
    return s_Blocked;
}

class LensFlareTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        // Made only when no shader of this name can be found yet, which avoids a second one under
        // the same name.
        if (Shader::Find("Hidden/Internal-Flare") == nullptr)
            MakeShader(ContentShaderText("Internal-Flare.shader").c_str());
        // The hook is global, so the previous one is kept here for TearDown to put back. The flag
        // is reset as well, because it outlives a single test.
        m_SavedRaycast = g_FlareRaycast.Get();
        g_FlareRaycast.Fill(&FakeFlareRaycast);
        s_Blocked = false;
    }
    void TearDown() override
    {
        g_FlareRaycast.Fill(m_SavedRaycast);
        ForwardDrawTest::TearDown();
    }
    // Builds a flare over a plain white texture, so the picture adds no colour of its own. Both
    // objects go into m_Assets, the fixture's list of what it made.
    Flare* MakeFlare()
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        m_Assets.push_back(texture);
        texture->CreateStorage(8, 8, kTexFormatRGBA32, 0, 1);
        // 8 x 8 texels of four bytes are 256 bytes; all at 255 they give opaque white.
        memset(texture->GetSharedData()->GetData(), 255, 8 * 8 * 4);
        texture->Apply(false, false);
        Flare* flare = static_cast<Flare*>(Object::Produce(ClassID::Flare));
        m_Assets.push_back(flare);
        flare->Reset();
        flare->AwakeAfterLoad(kAwakeCreatedFromCode);
        flare->m_FlareTexture = PPtr<Texture>(texture);
        // In layout 2, image 0 covers the whole texture, as the last row of the table in the
        // layout test shows.
        flare->m_TextureLayout = 2;
        flare->m_Elements[0].m_Size = 40.0f;
        flare->m_Elements[0].m_Color = ColorRGBAf(1, 1, 1, 1);
        return flare;
    }
    // The fields are set directly, which tells the manager nothing, so WriteRecord has to come
    // last to hand them over.
    LensFlare& MakeSource(Flare* flare, const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject("source");
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
        AddComponentsByName(gameObject, "LensFlare", nullptr);
        LensFlare& source = *gameObject.QueryComponent<LensFlare>();
        source.m_Flare = PPtr<Flare>(flare);
        // Red is at full strength because the frame test reads channel 0 at the flare's position.
        source.m_Color = ColorRGBAf(1, 0.5f, 0.25f, 1);
        source.WriteRecord();
        return source;
    }
    decltype(g_FlareRaycast.Get()) m_SavedRaycast = nullptr;
};

TEST(FlareLayout, ImagesTakeTheirRectanglesOfTheLayout)
{
    struct Case
    {
        int layout, image;
        float uMin, tMin, uMax, tMax;
    };
    // In layout 0, image 0 is the full width by half the height, while image 4 is half the width
    // by a quarter of the height. In layout 1, image 3 is only a quarter by an eighth: u from 0.5
    // to 0.75 and t from 0.5 to 0.625.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0.5f},    {0, 4, 0.5f, 0.75f, 1, 1}, {1, 2, 0, 0.75f, 0.5f, 1}, {1, 3, 0.5f, 0.5f, 0.75f, 0.625f},
        {3, 3, 0.5f, 0.5f, 1, 1}, {2, 0, 0, 0, 1, 1},
    };
    Flare* flare = static_cast<Flare*>(Object::Produce(ClassID::Flare));
    // With no half-texel offset the expected edges are exact fractions of the texture.
    flare->m_HalfTexel = Vector2f(0, 0);
    for (const Case& c : cases)
    {
        flare->m_TextureLayout = c.layout;
        float uMin, tMin, uMax, tMax;
        flare->GetImageRect(c.image, uMin, tMin, uMax, tMax);
        EXPECT_FLOAT_EQ(c.uMin, uMin) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.tMin, tMin) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.uMax, uMax) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(c.tMax, tMax) << c.layout << " " << c.image;
    }
    DestroyObjectWithChecks(flare, true);
}

TEST_F(LensFlareTest, AFlareFadesInWhenSeenAndOutBehindAColliderAndRecordsAreReused)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    AddComponentsByName(camera.GetGameObject(), "FlareLayer", nullptr);
    Flare* flare = MakeFlare();
    LensFlare& source = MakeSource(flare, Vector3f(0, 0, 5));
    const int handle = source.GetFlareHandle();
    // The handle is cast to size_t for indexing below, where -1 would become a huge index, so the
    // test stops here if there is none.
    ASSERT_GE(handle, 0);
    FlareManager& manager = GetFlareManager();
    // Outside play every render steps a whole second: fade speed 3 reaches 1 at once.
    const std::vector<uint8_t> seen = RenderFrame();
    ASSERT_NE(nullptr, manager.GetFades(&camera));
    EXPECT_FLOAT_EQ(1.0f, (*manager.GetFades(&camera))[size_t(handle)]);
    EXPECT_EQ(1, manager.GetLastDrawCount());
    EXPECT_GT(PixelAt(seen, kWidth / 2, kHeight / 2)[0], 200) << "the flare over the source";
    // Blocked: the fade falls by half a step (1.5) and nothing is drawn.
    s_Blocked = true;
    const std::vector<uint8_t> hidden = RenderFrame();
    // 1 less 1.5 would be -0.5; the fade stops at 0.
    EXPECT_FLOAT_EQ(0.0f, (*manager.GetFades(&camera))[size_t(handle)]);
    EXPECT_LT(PixelAt(hidden, kWidth / 2, kHeight / 2)[0], 8);
    // Off the viewport: fades out without a ray.
    s_Blocked = false;
    // The source is 10 units ahead of the camera but 100 to the side. As the fake now reports a
    // clear path, a flare still taken as visible would rise back to 1 in this frame.
    static_cast<Transform*>(source.GetGameObject().GetTransform())->SetPosition(Vector3f(100, 0, 5));
    RenderFrame();
    EXPECT_FLOAT_EQ(0.0f, (*manager.GetFades(&camera))[size_t(handle)]);
    // A removed record is handed out again, its fade back at 0.
    source.SetEnabled(false);
    // The record stays in the list and is only marked as free, so the handle is still a valid
    // index.
    EXPECT_FALSE(manager.GetRecords()[size_t(handle)].used);
    source.SetEnabled(true);
    EXPECT_EQ(handle, source.GetFlareHandle());
    EXPECT_FLOAT_EQ(0.0f, (*manager.GetFades(&camera))[size_t(handle)]);
}

// A light's flare is registered with the manager when it is set on an
// enabled, active light, and again only when another one is set.
TEST_F(LensFlareTest, ALightsFlareRegistersWhenItChangesOnAnEnabledLight)
{
    Flare* flare = MakeFlare();
    Light& light = MakeDirectionalLight();
    light.SetFlare(flare->GetInstanceID());
    const int handle = light.GetFlareHandle();
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(GetFlareManager().GetRecords()[size_t(handle)].used);
    light.SetFlare(flare->GetInstanceID());
    EXPECT_EQ(light.GetFlareHandle(), handle) << "the same flare again changes nothing";
    light.SetFlare(0);
    // Setting 0 takes the flare away: the light's handle becomes -1 and the record it had is free
    // again.
    EXPECT_EQ(light.GetFlareHandle(), -1);
    EXPECT_FALSE(GetFlareManager().GetRecords()[size_t(handle)].used);
    // A disabled light keeps the flare without registering it.
    light.SetEnabled(false);
    light.SetFlare(flare->GetInstanceID());
    EXPECT_EQ(light.GetFlareInstanceID(), flare->GetInstanceID());
    EXPECT_EQ(light.GetFlareHandle(), -1);
}
} // namespace LensFlareTestsFile
