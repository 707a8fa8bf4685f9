/*
 * Draws four quads with one shared red material and reads the frame back, to show that each
 * renderer's property block wins over the material and does not leak into its neighbours.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Shaders/Material.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

TEST_F(ForwardDrawTest, AMeshRenderersPropertyBlockOverridesItsMaterial)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    // Black differs from every expected colour, so a quad that was not drawn fails the check.
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    // The blocks are keyed by this id, so they set the very property that the solid colour comes
    // from.
    const int color = FastPropertyName::FindOrCreate("_Color");
    PropertyBlock green, yellow;
    green.AddVector(color, ColorRGBAf(0, 1, 0, 1).GetPtr());
    yellow.AddVector(color, ColorRGBAf(1, 1, 0, 1).GetPtr());

    // One material; the two middle quads share a block (one run of the
    // batcher, never merged into one dynamic batch), the last has its own.
    const float xs[4] = {-2.25f, -0.75f, 0.75f, 2.25f};
    MeshRenderer* quads[4];
    for (int i = 0; i < 4; ++i)
        quads[i] = &MakeQuad("quad", Vector3f(xs[i], 0, 0), 1.0f, red);
    // Quad 0 gets no block and must stay red, even though the quads after it are drawn with other
    // values.
    quads[1]->SetCustomProperties(green);
    quads[2]->SetCustomProperties(green);
    quads[3]->SetCustomProperties(yellow);

    const std::vector<uint8_t> frame = RenderFrame();
    const int expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {255, 255, 0}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Projecting each quad's centre finds the pixel to sample, whatever the size of the frame.
        const Vector3f screen = camera.WorldToScreenPoint(Vector3f(xs[i], 0, 0));
        const uint8_t* pixel = PixelAt(frame, int(screen.x), int(screen.y));
        EXPECT_EQ(pixel[0], expected[i][0]);
        EXPECT_EQ(pixel[1], expected[i][1]);
        EXPECT_EQ(pixel[2], expected[i][2]);
    }
}
