#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Images/TextureFormat.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace
{
const ColorRGBAf kClearBlue(0.0f, 0.0f, 1.0f, 1.0f);

// A sky of its two colours by height, no texture.
const char kSkyShaderText[] = R"(Shader "Test/Sky" {
SubShader {
    Tags { "Queue" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 xlv_dir;
out vec4 fragColor;
void main() {
    float h = clamp(normalize(xlv_dir).y * 2.0 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(vec3(1.0, 0.9, 0.6), vec3(0.2, 0.4, 0.9), h), 1.0);
}
#endif
"
            }
        }
    }
}
})";
} // namespace

TEST_F(ForwardDrawTest, MeshRendererDrawsItsFiltersMeshThroughTheCamera)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(kClearBlue);
    Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    MeshRenderer& quad = MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, red);
    EXPECT_NE(quad.GetCachedMesh(), nullptr) << "the filter handed its mesh over";
    EXPECT_EQ(quad.GetWorldAABB().m_Extent.x, 1.0f);

    const std::vector<uint8_t> frame = RenderFrame();
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 255, 0, 0);
    ExpectColor(PixelAt(frame, 1, 1), 0, 0, 255);
    EXPECT_TRUE(quad.IsVisible());

    // An empty slot draws with the default material, which has no shader:
    // the error shader's magenta shows.
    quad.SetMaterialInstanceID(0, 0);
    const std::vector<uint8_t> empty = RenderFrame();
    ExpectColor(PixelAt(empty, kWidth / 2, kHeight / 2), 255, 0, 255);
    ExpectColor(PixelAt(empty, 1, 1), 0, 0, 255);
}

TEST_F(ForwardDrawTest, TransparentQuadsBlendBackToFrontOverOpaqueOnes)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader* blended = MakeShader(SolidColorShaderText("Test/Blended", "Transparent", true).c_str());
    Shader* solid = MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str());
    // Made first but drawn last: the nearer transparent quad goes over the
    // farther one whatever the creation order.
    MakeQuad("near", Vector3f(0, 0, -1), 2.0f, MakeMaterial(blended, ColorRGBAf(0, 1, 0, 0.5f)));
    MakeQuad("far", Vector3f(0, 0, 0), 2.0f, MakeMaterial(blended, ColorRGBAf(1, 0, 0, 0.5f)));
    MakeQuad("wall", Vector3f(0, 0, 1), 4.0f, MakeMaterial(solid, ColorRGBAf(0, 0, 1, 1)));

    const std::vector<uint8_t> frame = RenderFrame();
    // ((blue * 0.5 + red * 0.5) * 0.5 + green * 0.5)
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 64, 128, 64, 3);
}

TEST_F(ForwardDrawTest, MeshBoundsFollowTheMeshAndTheStaticBatchSubsets)
{
    MeshRenderer& quad = MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, nullptr);
    Mesh* mesh = quad.GetCachedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(quad.GetStaticBatchMeshID(), 0) << "not static batched";

    // Same mesh again keeps the subsets; another mesh clears them.
    quad.SetSubsetIndex(0, 0);
    quad.SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_TRUE(quad.IsStaticBatched());
    EXPECT_EQ(quad.GetStaticBatchMeshID(), mesh->GetInstanceID());
    Mesh* other = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Assets.insert(m_Assets.begin(), other);
    quad.SetSharedMesh(PPtr<Mesh>(other));
    EXPECT_FALSE(quad.IsStaticBatched());
    EXPECT_EQ(quad.GetWorldAABB().m_Extent.x, 0.0f) << "an empty mesh has empty bounds";

    // A bounds change of the mesh reaches the renderer.
    const Vector3f positions[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    other->SetVertices(positions, 3);
    other->RecalculateBounds();
    EXPECT_EQ(quad.GetWorldAABB().m_Extent.x, 2.0f);

    // A deleted mesh leaves nothing behind.
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), other));
    DestroyObjectWithChecks(other, true);
    EXPECT_EQ(quad.GetCachedMesh(), nullptr);
    quad.SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(quad.GetWorldAABB().m_Extent.x, 0.0f);
}

TEST_F(ForwardDrawTest, SkySphereHasTheRefinedTriangleCount)
{
    EXPECT_EQ(BuildSkySphere().size(), 5040u);
}

TEST_F(ForwardDrawTest, GoldenLitQuadsWithFog)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    settings->SetUseFog(true);
    settings->SetFogMode(kFogLinear);
    settings->SetLinearFogStart(2.0f);
    settings->SetLinearFogEnd(20.0f);
    settings->SetFogColor(ColorRGBAf(0.6f, 0.6f, 0.65f, 1.0f));
    settings->SetAmbientMode(3);
    settings->SetAmbientSkyColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));

    Light& light = MakeDirectionalLight(EulerToQuaternion(Vector3f(0.5f, -0.6f, 0.0f)));
    light.SetColor(ColorRGBAf(1.0f, 0.95f, 0.8f, 1.0f));
    light.SetIntensity(1.0f);

    Camera& camera = MakeCamera(Vector3f(0, 1, -6));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.6f, 0.6f, 0.65f, 1.0f));
    Shader* lit = MakeShader(kLitFogShaderText);
    // A row of quads walking away from the camera into the fog.
    const ColorRGBAf colors[4] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.9f, 0.8f, 0.2f, 1}};
    for (int i = 0; i < 4; ++i)
        MakeQuad("lit", Vector3f(-3.5f + 2.6f * float(i), 0.5f, float(i) * 2.5f), 2.2f, MakeMaterial(lit, colors[i]));

    const std::vector<uint8_t> frame = RenderFrame();
    ExpectMatchesGolden(frame, kWidth, kHeight, "lit_quads_fog", 6, 24);

    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectWithChecks(settings, true);
}

TEST_F(ForwardDrawTest, GoldenTransparentStackOverSkybox)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSkybox);
    Material* sky = Material::CreateMaterial(MakeShader(kSkyShaderText), 0);
    m_Assets.push_back(sky);
    GiveSky(camera, sky->GetInstanceID());

    Shader* blended = MakeShader(SolidColorShaderText("Test/Blended", "Transparent", true).c_str());
    // Sprite-like cards stacked towards the camera, each half see-through.
    const ColorRGBAf colors[3] = {{1, 0.2f, 0.2f, 0.6f}, {0.2f, 1, 0.2f, 0.5f}, {0.2f, 0.2f, 1, 0.4f}};
    for (int i = 0; i < 3; ++i)
        MakeQuad("card", Vector3f(-0.8f + 0.8f * float(i), -0.3f + 0.3f * float(i), -0.5f * float(i)), 2.0f, MakeMaterial(blended, colors[i]));

    const std::vector<uint8_t> frame = RenderFrame();
    // The sky shows at the top and bottom corners, in its two colours.
    EXPECT_GT(PixelAt(frame, 2, kHeight - 2)[2], PixelAt(frame, 2, kHeight - 2)[0]) << "blue overhead";
    EXPECT_GT(PixelAt(frame, 2, 1)[0], PixelAt(frame, 2, 1)[2]) << "warm towards the ground";
    ExpectMatchesGolden(frame, kWidth, kHeight, "transparent_stack_sky", 6, 24);
}

// The title's sky (content "Skybox/Gradient Sun") against the picture it
// stands for, worked out per pixel here: the gradient from its end rows, the
// disc blended over the four texels around each pixel's direction. Its sun
// pass draws only a quad over the pixels the disc reaches; with the disc at
// the picture's right or top edge, the pixels beyond that edge take the
// edge's texels, disc and all, and the quad must reach them too.
TEST_F(ForwardDrawTest, TheTitleSkyDrawsItsGradientAndSunAsThePictureHasThem)
{
    constexpr int kSize = 64;
    const uint8_t bottom[3] = {51, 102, 204}, top[3] = {204, 230, 255}, sun[3] = {255, 243, 176};
    Shader* shader = MakeShader(ContentShaderText("Skybox-GradientSun.shader").c_str());
    struct Disc
    {
        float x, y, radius;
    };
    const Disc discs[] = {{50, 12, 6}, {61, 30, 5}, {20, 1, 4}};
    // Wide enough to show the picture's edges and beyond.
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetFieldOfView(90.0f);
    camera.SetClearFlags(kClearSkybox);
    GiveSky(camera, 0);
    for (const Disc& disc : discs)
    {
        SCOPED_TRACE(testing::Message() << "disc at " << disc.x << ", " << disc.y << " radius " << disc.radius);
        const int centreX = int(disc.x), centreY = kSize - 1 - int(disc.y);
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->Reset();
        m_Assets.insert(m_Assets.begin(), texture);
        ASSERT_TRUE(texture->CreateStorage(kSize, kSize, kTexFormatRGBA32, 0, 1));
        uint8_t* texels = texture->GetSharedData()->GetData();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                for (int c = 0; c < 4; ++c)
                    texels[(y * kSize + x) * 4 + c] = c == 3 ? 255 : uint8_t(bottom[c] + (top[c] - bottom[c]) * y / (kSize - 1));
        for (int c = 0; c < 3; ++c)
            texels[(centreY * kSize + centreX) * 4 + c] = sun[c];
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        Material* sky = Material::CreateMaterial(shader, 0);
        m_Assets.insert(m_Assets.begin(), sky);
        sky->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), texture);
        sky->SetColor(FastPropertyName::FindOrCreate("_Sun"), Vector4f(disc.x, disc.y, disc.radius, 0));
        sky->SetColor(FastPropertyName::FindOrCreate("_Tint"), Vector4f(1, 1, 1, 1));
        camera.GetGameObject().QueryComponent<Skybox>()->SetMaterialInstanceID(sky->GetInstanceID());

        const std::vector<uint8_t> frame = RenderFrame();
        int sunny = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                // The pixel's direction, and where the picture places it.
                const double dx = (2.0 * (px + 0.5) / kWidth - 1.0) * kWidth / kHeight, dy = 2.0 * (py + 0.5) / kHeight - 1.0;
                const double sx = (0.5 + 0.6 * dx) * kSize - 0.5, sy = (0.5 + 0.6 * dy) * kSize - 0.5;
                const double cellX = std::floor(sx), cellY = std::floor(sy), fx = sx - cellX, fy = sy - cellY;
                const double x[2] = {std::clamp(cellX, 0.0, kSize - 1.0), std::clamp(cellX + 1.0, 0.0, kSize - 1.0)};
                const double y[2] = {std::clamp(cellY, 0.0, kSize - 1.0), std::clamp(cellY + 1.0, 0.0, kSize - 1.0)};
                const double discX = disc.x - 0.5, discY = kSize - 0.5 - disc.y, reach = disc.radius + 0.5;
                double cover[2][2];
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        cover[j][i] = std::clamp(reach - std::hypot(x[i] - discX, y[j] - discY), 0.0, 1.0);
                const uint8_t* got = PixelAt(frame, px, py);
                for (int c = 0; c < 3; ++c)
                {
                    const double stepC = (top[c] - bottom[c]) / 255.0 / (kSize - 1), base = bottom[c] / 255.0, sunC = sun[c] / 255.0;
                    double row[2];
                    for (int j = 0; j < 2; ++j)
                    {
                        const double weight = cover[j][0] + (cover[j][1] - cover[j][0]) * fx;
                        row[j] = base + stepC * y[j] + (sunC - base - stepC * y[j]) * weight;
                    }
                    const int want = int(std::lround(std::clamp(row[0] + (row[1] - row[0]) * fy, 0.0, 1.0) * 255.0));
                    const int gradient = int(std::lround((base + stepC * std::clamp(sy, 0.0, kSize - 1.0)) * 255.0));
                    // Off by one where a value rounds either way.
                    ASSERT_NEAR(got[c], want, 1) << "pixel " << px << ", " << py << " channel " << c;
                    if (c == 0 && want > gradient + 16)
                        ++sunny;
                }
            }
        EXPECT_GT(sunny, 20) << "the disc shows";
    }
}

TEST_F(ForwardDrawTest, MaterialTexturesReachTheSamplers)
{
    // Four texels: red, green along the bottom; blue, white along the top.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->Reset();
    m_Assets.insert(m_Assets.begin(), texture);
    ASSERT_TRUE(texture->CreateStorage(2, 2, kTexFormatRGBA32, 0, 1));
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    memcpy(texture->GetSharedData()->GetData(), texels, sizeof(texels));
    texture->SetFilterMode(0);
    texture->Apply(false, false);

    Material* material = MakeMaterial(MakeShader(TexturedShaderText("Test/Textured", "fragColor = c;").c_str()), ColorRGBAf(1, 1, 1, 1));
    material->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), texture);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    MakeQuad("textured", Vector3f(0, 0, 0), 3.0f, material);

    const std::vector<uint8_t> frame = RenderFrame();
    const int cx = kWidth / 2, cy = kHeight / 2, d = 6;
    ExpectColor(PixelAt(frame, cx - d, cy - d), 255, 0, 0);
    ExpectColor(PixelAt(frame, cx + d, cy - d), 0, 255, 0);
    ExpectColor(PixelAt(frame, cx - d, cy + d), 0, 0, 255);
    ExpectColor(PixelAt(frame, cx + d, cy + d), 255, 255, 255);
}

TEST_F(ForwardDrawTest, AnUnsetTextureSamplesTheDefaultItsPropertyNames)
{
    // "white" for the first property, "black" for the second: the colour is
    // the first times one minus the second, so both defaults show in one pixel.
    static const char kTwoTextures[] = R"(Shader "Test/TwoTextures" {
Properties { _MainTex ("Base", 2D) = "white" {} _Mask ("Mask", 2D) = "black" {} }
SubShader {
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Mask] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
uniform sampler2D _Mask;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, xlv_uv).rgb * (1.0 - texture(_Mask, xlv_uv).rgb), 1.0); }
#endif
"
            }
        }
    }
}
})";
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    MakeQuad("untextured", Vector3f(0, 0, 0), 3.0f, MakeMaterial(MakeShader(kTwoTextures), ColorRGBAf(1, 1, 1, 1)));
    const std::vector<uint8_t> frame = RenderFrame();
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 255, 255, 255);
}

namespace
{
// The base pass gives a quarter of the colour; each additive pass adds the
// colour times its light's colour.
const char kForwardAddShaderText[] = R"(Shader "Test/ForwardAdd" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * 0.25, 1.0); }
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        Cull Off
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                Vector 5 [_LightColor0]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
out vec4 fragColor;
void main() { fragColor = vec4(_Color.rgb * _LightColor0.rgb, 1.0); }
#endif
"
            }
        }
    }
}
})";
} // namespace

TEST_F(ForwardDrawTest, EachPixelLightAddsItsOwnPass)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader* shader = MakeShader(kForwardAddShaderText);
    MakeQuad("lit", Vector3f(0, 0, 0), 3.0f, MakeMaterial(shader, ColorRGBAf(1, 0.5f, 0, 1)));
    const int cx = kWidth / 2, cy = kHeight / 2;

    const std::vector<uint8_t> unlit = RenderFrame();
    ExpectColor(PixelAt(unlit, cx, cy), 64, 32, 0, 3);

    // Two point lights in range, a quarter bright each: one additive pass each.
    for (int i = 0; i < 2; ++i)
    {
        GameObject& lamp = MakeGameObject("Lamp");
        static_cast<Transform*>(lamp.GetTransform())->SetPosition(Vector3f(i == 0 ? -0.5f : 0.5f, 0, -1));
        AddComponentsByName(lamp, "Light", nullptr);
        Light& light = *lamp.QueryComponent<Light>();
        light.SetType(kLightPoint);
        light.SetRange(20.0f);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(0.25f);
        const std::vector<uint8_t> lit = RenderFrame();
        // 0.25 base plus 0.25 per light, of (1, 0.5, 0).
        ExpectColor(PixelAt(lit, cx, cy), 64 * (i + 2), 32 * (i + 2), 0, 4);
    }
}

namespace
{
// A dim ambient light and a white directional sun at half intensity.
class VertexLightTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        m_Settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
        m_Settings->SetAmbientMode(3);
        m_Settings->SetAmbientSkyColor(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
        m_Sun = &MakeDirectionalLight();
        m_Sun->SetColor(ColorRGBAf(1, 1, 1, 1));
        m_Sun->SetIntensity(0.5f);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroyObjectWithChecks(m_Settings, true);
        ForwardDrawTest::TearDown();
    }
    RenderSettings* m_Settings = nullptr;
    Light* m_Sun = nullptr;
};
} // namespace

// A vertex-lit camera draws the fixed-function Vertex subshader with the
// object's lights as per-vertex lights; a shader with only forward passes
// has nothing for it and draws nothing.
TEST_F(VertexLightTest, AVertexLitCameraDrawsVertexPassesWithPerVertexLights)
{
    Light& light = *m_Sun;
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetRenderingPath(kRenderPathVertexLit);
    EXPECT_EQ(camera.CalculateRenderingPath(), kRenderPathVertexLit);
    Shader* simpleLit = MakeShader(ContentShaderText("Simple-Lit.shader").c_str());
    ASSERT_TRUE(simpleLit->IsSupported());
    MakeQuad("vertexLit", Vector3f(-1.5f, 0, 0), 2.0f, MakeMaterial(simpleLit, ColorRGBAf(1, 0.5f, 0.5f, 1)));
    MakeQuad("forwardOnly", Vector3f(1.5f, 0, 0), 2.0f, MakeMaterial(MakeShader(kLitFogShaderText), ColorRGBAf(1, 1, 1, 1)));
    const int litX = 48 - 17, forwardX = 48 + 17, cy = kHeight / 2;

    const std::vector<uint8_t> lit = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/vertex_lit.png", lit, kWidth, kHeight);
    const uint8_t* forwardPixel = PixelAt(lit, forwardX, cy);
    EXPECT_EQ(forwardPixel[2], 255) << "the forward-only shader draws nothing";
    EXPECT_EQ(forwardPixel[0], 0);
    const uint8_t* litPixel = PixelAt(lit, litX, cy);
    EXPECT_LT(litPixel[2], 200) << "the vertex-lit quad covers the background";

    // Without the light only the ambient term is left.
    light.SetEnabled(false);
    const std::vector<uint8_t> dark = RenderFrame();
    const uint8_t* darkPixel = PixelAt(dark, litX, cy);
    EXPECT_GT(int(litPixel[0]), int(darkPixel[0]) + 60) << "the light adds to the vertex colour";
    EXPECT_GT(int(litPixel[0]), int(litPixel[1]) + 30) << "tinted by the material colour";

    // The same scene through the forward path draws both quads.
    camera.SetRenderingPath(kRenderPathForward);
    light.SetEnabled(true);
    const std::vector<uint8_t> forward = RenderFrame();
    EXPECT_LT(PixelAt(forward, forwardX, cy)[2], 250);
}

// A forward camera draws a shader that has no forward subshader with its
// vertex-lit one, the object's lights as per-vertex lights.
TEST_F(VertexLightTest, AForwardCameraFallsBackToTheVertexLitSubShader)
{
    Light& light = *m_Sun;
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetRenderingPath(kRenderPathForward);
    // The lit shader without its forward subshader.
    std::string text = ContentShaderText("Simple-Lit.shader");
    const size_t first = text.find("SubShader {");
    text.erase(first, text.find("SubShader {", first + 1) - first);
    Shader* vertexOnly = MakeShader(text.c_str());
    ASSERT_TRUE(vertexOnly->IsSupported());
    MakeQuad("fallback", Vector3f(0, 0, 0), 3.0f, MakeMaterial(vertexOnly, ColorRGBAf(1, 0.5f, 0.5f, 1)));

    const std::vector<uint8_t> lit = RenderFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/forward_vertex_fallback.png", lit, kWidth, kHeight);
    const uint8_t* litPixel = PixelAt(lit, kWidth / 2, kHeight / 2);
    EXPECT_LT(litPixel[2], 200) << "the quad covers the background";
    light.SetEnabled(false);
    const std::vector<uint8_t> dark = RenderFrame();
    const uint8_t* darkPixel = PixelAt(dark, kWidth / 2, kHeight / 2);
    EXPECT_LT(darkPixel[2], 200);
    EXPECT_GT(int(litPixel[0]), int(darkPixel[0]) + 60) << "the light reaches the vertex-lit pass";
    EXPECT_GT(int(litPixel[0]), int(litPixel[1]) + 30) << "tinted by the material colour";
}

// A pass that requires soft vegetation draws only while the quality level
// turns it on.
TEST_F(ForwardDrawTest, APassRequiringSoftVegetationDrawsOnlyWhenTheQualityLevelHasIt)
{
    std::string text = SolidColorShaderText("Test/SoftVegetation", "Geometry", false);
    text.replace(text.find("Pass {"), 6, "Pass {\n        Tags { \"RequireOptions\" = \"SoftVegetation\" }");
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    MakeQuad("grass", Vector3f(0, 0, 0), 3.0f, MakeMaterial(MakeShader(text.c_str()), ColorRGBAf(0, 1, 0, 1)));

    Object* saved = GetManagerFromContext(ManagerContext::kQualitySettings);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    ExpectColor(PixelAt(RenderFrame(), kWidth / 2, kHeight / 2), 0, 0, 255);

    QualitySettings* quality = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
    quality->Reset();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    ASSERT_TRUE(quality->GetCurrent().softVegetation);
    ExpectColor(PixelAt(RenderFrame(), kWidth / 2, kHeight / 2), 0, 255, 0);

    SetManagerPtrInContext(ManagerContext::kQualitySettings, saved);
    DestroyObjectWithChecks(quality, true);
}

// An opaque quad that writes its depth hides what lies behind it: what it
// covers is left out of the later draws' scissors, a draw it hides whole
// (the sky too) is not made, and every pixel stays what the depth test
// would have left.
TEST_F(ForwardDrawTest, WhatANearerOpaqueQuadHidesIsNeitherDrawnNorShaded)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSkybox);
    Material* sky = Material::CreateMaterial(MakeShader(kSkyShaderText), 0);
    m_Assets.push_back(sky);
    GiveSky(camera, sky->GetInstanceID());
    Shader* solid = MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str());
    MeshRenderer& near = MakeQuad("near", Vector3f(0, 0, 0), 20.0f, MakeMaterial(solid, ColorRGBAf(1, 0, 0, 1)));
    // Far enough to be drawn after the near quad wherever that stands.
    MeshRenderer& far = MakeQuad("far", Vector3f(0, 0, 30), 400.0f, MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1)));
    GfxDeviceStats& stats = m_Harness.device->GetFrameStats();
    auto drawsOfFrame = [&](std::vector<uint8_t>& frame) {
        stats.ResetFrame();
        frame = RenderFrame();
        return stats.GetCounters().drawCalls;
    };

    // The near quad fills the view: the far one and the sky are not drawn.
    std::vector<uint8_t> frame;
    const uint32_t hiddenDraws = drawsOfFrame(frame);
    for (int y : {0, kHeight / 2, kHeight - 1})
        for (int x : {0, kWidth / 2, kWidth - 1})
            ExpectColor(PixelAt(frame, x, y), 255, 0, 0);
    far.SetEnabled(false);
    camera.SetClearFlags(kClearSolidColor);
    const uint32_t nearOnlyDraws = drawsOfFrame(frame);
    EXPECT_EQ(hiddenDraws, nearOnlyDraws);
    far.SetEnabled(true);
    camera.SetClearFlags(kClearSkybox);

    // Its top edge across the middle row: the far quad shows above it,
    // pixel for pixel where the depth test alone would show it.
    near.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, -10.0f + 0.3f, 0));
    drawsOfFrame(frame);
    int firstGreen = -1;
    for (int y = 0; y < kHeight && firstGreen < 0; ++y)
        if (PixelAt(frame, kWidth / 2, y)[1] > 128)
            firstGreen = y;
    // The edge at 0.3 units above the view's centre, 5 ahead with a 60
    // degree view: 0.3 / (5 tan 30) of the half height above the middle.
    const float edge = kHeight * 0.5f * (1.0f + 0.3f / (5.0f * std::tan(30.0f * 3.14159265f / 180.0f)));
    EXPECT_EQ(firstGreen, int(std::floor(edge + 0.5f)));
    for (int x = 0; x < kWidth; ++x)
    {
        ExpectColor(PixelAt(frame, x, firstGreen - 1), 255, 0, 0);
        ExpectColor(PixelAt(frame, x, firstGreen), 0, 255, 0);
        ExpectColor(PixelAt(frame, x, kHeight - 1), 0, 255, 0);
    }
}
