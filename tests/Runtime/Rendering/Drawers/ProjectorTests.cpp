/*
 * Tests the projector from its settings up to the pixels it changes: the limits on its planes and
 * sizes, its place in the render queue, and which objects and cameras it applies to. MakeProjector
 * sets one up and has it join the queue with its material. The picture test renders whole frames
 * and reads points on a wall, while the last test calls Render directly with its own cull results
 * and watches the draw count. In both, one condition is changed at a time and then undone, so that
 * each refusal has a single cause.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Drawers/Projector.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Shaders/Material.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace ProjectorTestsFile
{
class ProjectorTest : public PooledForwardDrawTest
{
protected:
    Projector& MakeProjector(const Vector3f& position, Velko::Material* material)
    {
        GameObject& gameObject = MakeGameObject("Projector");
        static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
        AddComponentsByName(gameObject, "Projector", nullptr);
        Projector& projector = *gameObject.QueryComponent<Projector>();
        // Looking along +z at the wall, over x and y in [-1, 1].
        projector.SetOrthographic(true);
        projector.SetOrthographicSize(1.0f);
        projector.SetFarClipPlane(10.0f);
        projector.SetMaterial(material);
        // The queue is fixed when it joins: join again with the material.
        gameObject.Deactivate(kNormalDeactivate);
        gameObject.Activate();
        return projector;
    }
    Velko::Material* BlobMaterial()
    {
        return MakeMaterial(MakeShader(ContentShaderText("Projector-BlobShadow.shader").c_str()), ColorRGBAf(0, 0, 0, 1));
    }
    // The wall 7 units from the camera.
    static const uint8_t* WallPixel(const std::vector<uint8_t>& pixels, float worldX)
    {
        // Maps an x on the wall to its pixel column; 48 is the column of x = 0. 0.5236 is 30
        // degrees in radians, so at distance 7 about 4.04 units cover 32 pixels. For x = 2.5 that
        // is 48 + 19.8, rounded to column 68.
        return PixelAt(pixels, int(std::lround(48.0f + worldX / (7.0f * std::tan(0.5236f)) * 32.0f)), kHeight / 2);
    }
};

TEST(ProjectorConsistency, ClampsThePlanesAndKeepsSizesAwayFromZero)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, fieldOfView;
        float expectedNear, expectedFar, expectedFieldOfView;
    };
    // A far plane closer than 0.01 to the near one is pushed out to that distance on the side it
    // was on: 5.001 becomes 5.01 and 4.995 becomes 4.99. In perspective a near plane of 0 is first
    // raised to 0.01, and the far one then follows to 0.02. Tiny fields of view grow to 1e-8 in
    // size and keep their sign, with 0 counted as positive.
    const Case cases[] = {
        {true, 5.0f, 5.001f, 60.0f, 5.0f, 5.01f, 60.0f},
        {true, 5.0f, 4.995f, 60.0f, 5.0f, 4.99f, 60.0f},
        {false, 0.0f, 0.0f, 0.0f, 0.01f, 0.02f, 1e-8f},
        {false, 1.0f, 50.0f, -1e-9f, 1.0f, 50.0f, -1e-8f},
    };
    for (const Case& c : cases)
    {
        Projector* projector = static_cast<Projector*>(Object::Produce(ClassID::Projector));
        projector->Reset();
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        projector->SetFieldOfView(c.fieldOfView);
        // Zero in every case, so the aspect ratio must always come out as the smallest size, 1e-8.
        projector->SetAspectRatio(0.0f);
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(projector->GetNearClipPlane(), c.expectedNear);
        EXPECT_FLOAT_EQ(projector->GetFarClipPlane(), c.expectedFar);
        EXPECT_FLOAT_EQ(projector->GetFieldOfView(), c.expectedFieldOfView);
        EXPECT_FLOAT_EQ(projector->GetAspectRatio(), 1e-8f);
        DestroyObjectWithChecks(projector, true);
    }
}

TEST_F(ProjectorTest, ItWaitsAtQueue2501OrAtItsMaterialsQueue)
{
    Velko::Material* geometry =
        MakeMaterial(MakeShader(SolidColorShaderText("Test/Geometry", "Geometry", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    Velko::Material* overlay =
        MakeMaterial(MakeShader(SolidColorShaderText("Test/Overlay", "Transparent", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    struct Case
    {
        Velko::Material* material;
        int queue;
    };
    // No material and a Geometry material both leave the projector at 2501, so an early material
    // does not pull it forward; the Transparent one moves it back to 3000.
    for (const Case& c : {Case{nullptr, 2501}, Case{geometry, 2501}, Case{overlay, 3000}})
    {
        Projector& projector = MakeProjector(Vector3f(0, 0, 0), c.material);
        // MakeProjector lets the object join, leave and join again, so a count of 1 also shows
        // that leaving took the first entry out.
        int found = 0;
        for (const auto& [queue, object] : GetRenderManager().GetQueuedRenderObjects())
            if (object == &projector)
            {
                EXPECT_EQ(queue, c.queue);
                ++found;
            }
        EXPECT_EQ(found, 1) << "registered once";
        projector.GetGameObject().Deactivate(kNormalDeactivate);
        for (const auto& [queue, object] : GetRenderManager().GetQueuedRenderObjects())
            EXPECT_NE(object, &projector) << "gone while inactive";
    }
}

// A blob under the projector darkens the wall in the middle of its view and
// leaves the rest; an ignored layer or a slot whose shader refuses
// projectors stays as it is.
TEST_F(ProjectorTest, TheBlobDarkensTheWallUnderItAndSkipsIgnoredLayersAndShaders)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Velko::Material* white =
        MakeMaterial(MakeShader(SolidColorShaderText("Test/White", "Geometry", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    MeshRenderer& wall = MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, white);
    // The wall is 3 units in front of the projector, well within its far plane of 10.
    Projector& projector = MakeProjector(Vector3f(0, 0, -1), BlobMaterial());

    std::vector<uint8_t> pixels = RenderFrame();
    // Saves the frame as a picture for viewing when the variable names a folder; the checks do not
    // depend on it.
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/camera_projector_blob.png", pixels, kWidth, kHeight);
    // x = 0 is in the middle of the projector's range of -1 to 1, and x = 2.5 is outside it but
    // still on the wall.
    EXPECT_LE(WallPixel(pixels, 0.0f)[0], 100) << "under the blob";
    EXPECT_GE(WallPixel(pixels, 2.5f)[0], 250) << "outside the projector's view";
    // The background is blue, so equal red and blue also show that the pixel belongs to the wall.
    EXPECT_EQ(WallPixel(pixels, 0.0f)[2], WallPixel(pixels, 0.0f)[0]) << "a grey darkening";

    // The ignore mask has one bit per layer: bit 9 matches the layer the wall is moved to, and the
    // wall turns white again.
    wall.GetGameObject().SetLayer(9);
    projector.SetIgnoreLayers(1u << 9);
    pixels = RenderFrame();
    EXPECT_GE(WallPixel(pixels, 0.0f)[0], 250) << "an ignored layer";
    // Cleared so that the next frame can stay white only because of the shader.
    projector.SetIgnoreLayers(0);

    // Draws plain white like the wall's first shader; what matters here is the IgnoreProjector
    // tag.
    Shader* refusing = MakeShader(R"(Shader "Test/NoProjectors" {
SubShader {
    Tags { "IgnoreProjector" = "True" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
"
            }
        }
    }
}
})");
    wall.SetMaterialInstanceID(MakeMaterial(refusing, ColorRGBAf(1, 1, 1, 1))->GetInstanceID(), 0);
    pixels = RenderFrame();
    EXPECT_GE(WallPixel(pixels, 0.0f)[0], 250) << "its shader refuses projectors";
}

// Render is called directly here, so the test itself has to begin the frame, set the current
// camera and do the culling.
TEST_F(ProjectorTest, ACameraWithAReplacementShaderOrWithoutItsLayerGetsNoProjection)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    Velko::Material* white =
        MakeMaterial(MakeShader(SolidColorShaderText("Test/White", "Geometry", false).c_str()), ColorRGBAf(1, 1, 1, 1));
    MakeQuad("wall", Vector3f(0, 0, 2), 8.0f, white);
    Projector& projector = MakeProjector(Vector3f(0, 0, -1), BlobMaterial());
    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    GetRenderManager().SetCurrentCamera(&camera);
    CullResults results;
    // Culled once and used for all three Render calls, so the two refusals come from what is
    // changed afterwards and not from an empty result.
    camera.Cull(results);
    Matrix4x4f view, world;
    // Neither matrix is the identity, so a Render that merely reset them would be noticed.
    view.SetTranslate(Vector3f(1, 2, 3));
    world.SetScale(Vector3f(2, 2, 2));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    const uint32_t before = device.GetFrameStats().GetCounters().drawCalls;
    projector.Render(results);
    EXPECT_GT(device.GetFrameStats().GetCounters().drawCalls, before) << "the wall is redrawn";
    EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f)) << "the view comes back";
    EXPECT_TRUE(CompareApproximately(device.GetWorldMatrix(), world, 0.0f)) << "the world matrix comes back";

    const uint32_t drawn = device.GetFrameStats().GetCounters().drawCalls;
    // A nonzero ID marks the results as belonging to a camera with a replacement shader. It goes
    // back to 0 after the call, which leaves the layer as the only reason for the next refusal.
    results.replacementShaderID = 1;
    projector.Render(results);
    results.replacementShaderID = 0;
    projector.GetGameObject().SetLayer(12);
    // Every bit but 12 is set, so the camera leaves out the projector's layer alone.
    camera.SetCullingMask(~(1u << 12));
    projector.Render(results);
    // One comparison covers both calls, since a draw from either would have raised the count.
    EXPECT_EQ(device.GetFrameStats().GetCounters().drawCalls, drawn);
    device.EndFrame();
    // The render manager outlives the test, so it must not keep pointing at this camera.
    GetRenderManager().SetCurrentCamera(nullptr);
}
} // namespace ProjectorTestsFile
