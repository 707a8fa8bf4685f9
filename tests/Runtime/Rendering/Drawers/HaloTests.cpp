/*
 * Tests halos from their records up to the pixels they light. A HaloManager holds one record per
 * halo, and Halo and Light components refer to theirs by an integer handle, with 0 meaning none.
 * The fixture makes a manager and puts it in the manager context, where components find it. Some
 * tests work on the records directly; others render a frame and check the lit pixels or the number
 * of vertices the manager wrote last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Drawers/Halo.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace HaloTestsFile
{
class HaloTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        // The shader is made just when no shader of that name is found, so repeated set-ups do not
        // add a second one.
        if (Shader::Find("Hidden/Internal-Halo") == nullptr)
            MakeShader(ContentShaderText("Internal-Halo.shader").c_str());
        // The manager is made by hand here, so Reset and AwakeAfterLoad are called explicitly
        // before it is put in the context.
        m_Manager = static_cast<HaloManager*>(Object::Produce(ClassID::HaloManager));
        m_Manager->Reset();
        m_Manager->AwakeAfterLoad(kAwakeCreatedFromCode);
        SetManagerPtrInContext(ManagerContext::kHaloManager, m_Manager);
    }
    void TearDown() override
    {
        // The base teardown runs while the manager is still in the context, so components that go
        // away can still reach it. The context is then cleared before the manager is destroyed, so
        // it does not keep a dangling pointer.
        ForwardDrawTest::TearDown();
        SetManagerPtrInContext(ManagerContext::kHaloManager, nullptr);
        DestroyObjectWithChecks(m_Manager, true);
    }
    Halo& MakeHalo(const Vector3f& position, float size, ColorRGBA32 color)
    {
        GameObject& gameObject = MakeGameObject("halo");
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
        AddComponentsByName(gameObject, "Halo", nullptr);
        Halo& halo = *gameObject.QueryComponent<Halo>();
        halo.SetSize(size);
        halo.SetColor(color);
        return halo;
    }
    // Lit pixels along the middle row.
    static int LitWidth(const std::vector<uint8_t>& pixels)
    {
        // Reads the red channel and skips values up to 8, so the halo's faint outer rim does not
        // count. The halo must have red in its colour and the background must be dark.
        int lit = 0;
        for (int x = 0; x < kWidth; ++x)
            lit += PixelAt(pixels, x, kHeight / 2)[0] > 8 ? 1 : 0;
        return lit;
    }
    HaloManager* m_Manager = nullptr;
};

TEST(HaloFade, TheColourFadesWithinTwoRadiiOfTheCamera)
{
    struct Case
    {
        float z;
        // Fade factor out of 256. With radius 1 it is full from distance 2 outwards and falls to 1
        // at distance 1.
        int f;
    };
    const ColorRGBA32 color(200, 100, 50, 255);
    for (const Case& c : {Case{-3.0f, 256}, Case{-2.0f, 256}, Case{-1.5f, 129}, Case{-1.0f, 1}})
    {
        // At z -1.5 the factor is 129, so red is (200 * 129) >> 8 = 100 and alpha is (255 * 129)
        // >> 8 = 128. At -1 both shift down to 0.
        const ColorRGBA32 faded = HaloFadedColor(color, c.z, 1.0f);
        EXPECT_EQ((200 * c.f) >> 8, faded.r) << c.z;
        EXPECT_EQ((255 * c.f) >> 8, faded.a) << c.z;
    }
}

TEST_F(HaloTest, HandlesFollowTheLastRecordAndStartAgainAtOne)
{
    EXPECT_EQ(1, m_Manager->AddHalo());
    EXPECT_EQ(2, m_Manager->AddHalo());
    EXPECT_EQ(3, m_Manager->AddHalo());
    m_Manager->RemoveHalo(2);
    ASSERT_EQ(2u, m_Manager->GetHalos().size());
    // Handles are not indices: after 2 is removed, the record with handle 3 sits at index 1.
    EXPECT_EQ(3, m_Manager->GetHalos()[1].handle);
    // An unknown handle must be ignored by both calls. Had the update added a record, the list
    // would not be empty further down and the next handle would not be 1.
    m_Manager->RemoveHalo(99);
    m_Manager->UpdateHalo(99, ColorRGBA32(1, 2, 3, 4), 1, Vector3f(0, 0, 0), 1.0f);
    m_Manager->RemoveHalo(1);
    m_Manager->RemoveHalo(3);
    // Handles are used again once the list is empty, so an owner must forget its handle when its
    // record is removed.
    EXPECT_EQ(1, m_Manager->AddHalo());
    m_Manager->RemoveHalo(1);
}

// A scene's halos may wake before its halo manager is in place: the manager
// takes them in when it wakes.
TEST_F(HaloTest, HalosThatWokeBeforeTheirManagerJoinItWhenItWakes)
{
    SetManagerPtrInContext(ManagerContext::kHaloManager, nullptr);
    Halo& halo = MakeHalo(Vector3f(0, 0, 0), 1.0f, ColorRGBA32(255, 255, 255, 255));
    // Without a manager there is no record, but the halo keeps its own size and colour, from which
    // the record is made later.
    EXPECT_EQ(0, halo.GetHaloHandle());
    SetManagerPtrInContext(ManagerContext::kHaloManager, m_Manager);
    m_Manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_NE(0, halo.GetHaloHandle());
    ASSERT_EQ(1u, m_Manager->GetHalos().size());
    EXPECT_EQ(255, m_Manager->GetHalos()[0].color.r);
}

// A light that draws a halo owns a record the size of its range times the
// scene's halo strength, while it is enabled.
TEST_F(HaloTest, ALightWithAHaloOwnsARecordWhileEnabled)
{
    GameObject& gameObject = MakeGameObject("lamp");
    static_cast<Transform*>(gameObject.GetTransform())->SetPosition(Vector3f(1, 2, 3));
    AddComponentsByName(gameObject, "Light", nullptr);
    Light& light = *gameObject.QueryComponent<Light>();
    // A range of 4 times the strength of 0.5 gives the record size of 2 checked below.
    light.SetRange(4.0f);
    light.SetDrawHalo(true);
    ASSERT_NE(0, light.GetHaloHandle());
    ASSERT_EQ(1u, m_Manager->GetHalos().size());
    // This reference points into the manager's list, so it must not be used once records are added
    // or removed, as happens when the light is disabled.
    const HaloRecord& record = m_Manager->GetHalos()[0];
    EXPECT_FLOAT_EQ(2.0f, record.size) << "the default strength 0.5 times the range";
    EXPECT_EQ(2.0f, record.position.y);
    light.SetEnabled(false);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(m_Manager->GetHalos().empty());
}

TEST_F(HaloTest, AHalosGlowShrinksWithDistanceAndFollowsItsTransform)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Halo& halo = MakeHalo(Vector3f(0, 0, 0), 1.0f, ColorRGBA32(255, 255, 255, 255));
    ASSERT_NE(0, halo.GetHaloHandle());
    const std::vector<uint8_t> near = RenderFrame();
    EXPECT_GT(PixelAt(near, kWidth / 2, kHeight / 2)[0], 200) << "bright at the centre";
    EXPECT_LT(PixelAt(near, 2, kHeight / 2)[0], 8) << "dark far from it";
    // One halo in view, so exactly one halo's worth of vertices.
    EXPECT_EQ(HaloManager::kVerticesPerHalo, m_Manager->GetLastVertexCount());
    const int nearWidth = LitWidth(near);
    // The distance from the camera at z -5 goes from 5 to 10. Just the transform is moved, so the
    // render itself must pick up the new position.
    static_cast<Transform*>(halo.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, 5));
    const int farWidth = LitWidth(RenderFrame());
    // Twice as far: half as wide, within a pixel or two.
    EXPECT_NEAR(float(nearWidth) / 2.0f, float(farWidth), 2.0f) << nearWidth;
    // Closer than its radius: not drawn.
    static_cast<Transform*>(halo.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -4.5f));
    // The halo is now 0.5 from the camera with a radius of 1. The frame is rendered for its effect
    // on the vertex count; the pixels are not needed.
    RenderFrame();
    EXPECT_EQ(0, m_Manager->GetLastVertexCount());
}

TEST_F(HaloTest, HalosOutsideTheCullingMaskOrPastTheLimitAreNotWritten)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetCullingMask(~(1u << 4));
    Halo& hidden = MakeHalo(Vector3f(0, 0, 0), 1.0f, ColorRGBA32(255, 0, 0, 255));
    hidden.GetGameObject().SetLayer(4);
    // The layer was changed after the halo made its record, so the record is written again to
    // carry the new layer.
    hidden.WriteRecord();
    // Together with the hidden halo this makes one record more than the limit, so the last one
    // added is not considered.
    for (int i = 0; i < HaloManager::kMaxHalos; ++i)
        m_Manager->UpdateHalo(m_Manager->AddHalo(), ColorRGBA32(0, 255, 0, 255), 1, Vector3f(float(i % 7), 0, 0), 0.5f);
    RenderFrame();
    // The hidden one is first: of the 3120 considered, 3119 are written.
    EXPECT_EQ((HaloManager::kMaxHalos - 1) * HaloManager::kVerticesPerHalo, m_Manager->GetLastVertexCount());
    CullResults replaced;
    // Any shader ID other than 0 marks a replacement render. The count must drop to 0 rather than
    // keep the large value of the frame before.
    replaced.replacementShaderID = 1;
    m_Manager->RenderHalos(replaced, GetGlobalShaderState());
    EXPECT_EQ(0, m_Manager->GetLastVertexCount()) << "a replacement render draws no halos";
}
} // namespace HaloTestsFile
