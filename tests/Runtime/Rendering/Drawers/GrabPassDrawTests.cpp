#include <gtest/gtest.h>

#include <string>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GrabPassTextures.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace GrabPassDrawTestsFile
{
using Velko::Material;

// A transparent quad that shows the inverse of what was on screen before it:
// a grab pass (unnamed, or into the named texture) and a pass sampling it.
std::string InvertShaderText(const char* grabName)
{
    const std::string texture = grabName[0] != '\0' ? grabName : "_GrabTexture";
    std::string text = "Shader \"Test/Invert\" {\nSubShader {\n    Tags { \"Queue\" = \"Transparent\" }\n";
    text += grabName[0] != '\0' ? std::string("    GrabPass { \"") + grabName + "\" }\n" : "    GrabPass { }\n";
    text += R"(    Pass {
        Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [)" +
            texture + R"(] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D )" +
            texture + R"(;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(1.0) - texture()" +
            texture + R"(, gl_FragCoord.xy / vec2(96.0, 64.0)).rgb, 1.0); }
#endif
"
            }
        }
    }
}
}
)";
    return text;
}

void ExpectColor(const uint8_t* pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 2);
    EXPECT_NEAR(pixel[1], g, 2);
    EXPECT_NEAR(pixel[2], b, 2);
}

class GrabPassDrawTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        InstallGrabPassTextures();
        // The player module makes the temporary texture pool; this world has none.
        InitRenderBufferManager();
    }
    void TearDown() override
    {
        ForwardDrawTest::TearDown();
        ResetGrabPassTextures();
        DestroyAllTemporaries(GetRenderBufferManager());
        CleanupRenderBufferManager();
    }
};

// Two overlapping inverting quads over a blue frame: unnamed grabs copy the
// frame again for the nearer quad, so the overlap inverts twice; a named
// grab is taken once per camera, so both quads invert the first copy.
TEST_F(GrabPassDrawTest, GrabPassesCopyTheFrameForLaterPasses)
{
    struct Case
    {
        const char* grabName;
        uint8_t overlap[3];
    };
    const Case cases[] = {{"", {0, 0, 255}}, {"_SharedGrab", {255, 255, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grabName);
        Camera& camera = MakeCamera(Vector3f(0, 0, -5));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        Shader* invert = MakeShader(InvertShaderText(c.grabName).c_str());
        MakeQuad("far", Vector3f(-0.5f, 0, 0.5f), 2.0f, MakeMaterial(invert, ColorRGBAf(1, 1, 1, 1)));
        MakeQuad("near", Vector3f(0.5f, 0, 0), 2.0f, MakeMaterial(invert, ColorRGBAf(1, 1, 1, 1)));
        const std::vector<uint8_t> frame = RenderFrame();
        ExpectColor(PixelAt(frame, 2, kHeight / 2), 0, 0, 255);
        ExpectColor(PixelAt(frame, 38, kHeight / 2), 255, 255, 0);
        ExpectColor(PixelAt(frame, 59, kHeight / 2), 255, 255, 0);
        ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), c.overlap[0], c.overlap[1], c.overlap[2]);
        CameraTest::TearDown();
    }
}

// Without a current camera a grab pass copies and binds nothing.
TEST_F(GrabPassDrawTest, NoCameraNoGrab)
{
    Shader* invert = MakeShader(InvertShaderText("_NoCameraGrab").c_str());
    Material* material = MakeMaterial(invert, ColorRGBAf(1, 1, 1, 1));
    GetRenderManager().SetCurrentCamera(nullptr);
    EXPECT_EQ(material->SetPass(0, GetGlobalShaderState()), nullptr);
    EXPECT_EQ(GetGlobalProperties().GetTextureProperty(FastPropertyName::FindOrCreate("_NoCameraGrab")), nullptr);
}
} // namespace GrabPassDrawTestsFile
