#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace
{
const ColorRGBAf kClearBlue(0.0f, 0.0f, 1.0f, 1.0f);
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

namespace
{
// The scene's render settings, in linear fog from 2 to 20 of the colour.
RenderSettings* InstallFoggedRenderSettings(const ColorRGBAf& fog)
{
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    settings->SetUseFog(true);
    settings->SetFogMode(kFogLinear);
    settings->SetLinearFogStart(2.0f);
    settings->SetLinearFogEnd(20.0f);
    settings->SetFogColor(fog);
    return settings;
}
} // namespace

TEST_F(ForwardDrawTest, GoldenLitQuadsWithFog)
{
    RenderSettings* settings = InstallFoggedRenderSettings(ColorRGBAf(0.6f, 0.6f, 0.65f, 1.0f));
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

namespace
{
GLbitfield s_ClearedMasks = 0;
PFNGLCLEARPROC s_ForwardRealClear = nullptr;
void GL_APIENTRY RecordClear(GLbitfield mask)
{
    s_ClearedMasks |= mask;
    s_ForwardRealClear(mask);
}
} // namespace

// Under a sky box, a camera whose opaque list only replaces colours leaves
// the colour uncleared: the list and the sky write every pixel, so the
// frame is the same (the last frame's magenta shows nowhere). A list that
// blends, an orthographic camera or a solid-colour clear clears it.
TEST_F(ForwardDrawTest, TheSkyAndAnOpaqueListCoverTheColourTheClearWouldWrite)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    Material* sky = MakeSkyMaterial(kSkyShaderText);
    GiveSky(camera, sky->GetInstanceID());
    Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    Material* mixed = MakeMaterial(MakeShader(SolidColorShaderText("Test/BlendedOpaque", "Geometry", true).c_str()), ColorRGBAf(0, 1, 0, 1));
    MeshRenderer& quad = MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, red);
    // A sky whose program may leave holes (it never does here).
    std::string holedText = kSkyShaderText;
    const std::string fill = "    fragColor = vec4(";
    holedText.replace(holedText.find(fill), fill.size(), "    if (h < -1.0) discard;\n" + fill);
    Material* holedSky = MakeSkyMaterial(holedText.c_str());
    ApiLayerGLES& api = m_Harness.device->GetApi();
    s_ForwardRealClear = api.glClear;
    api.glClear = &RecordClear;
    struct Case
    {
        const char* name;
        Material* material;
        Material* sky;
        bool orthographic;
        int clearFlags;
        bool clearsColour;
    } cases[] = {
        {"opaque under the sky", red, sky, false, kClearSkybox, false},
        {"blended in the opaque queue", mixed, sky, false, kClearSkybox, true},
        {"a sky that may discard", red, holedSky, false, kClearSkybox, true},
        {"orthographic", red, sky, true, kClearSkybox, true},
        {"solid colour", red, sky, false, kClearSolidColor, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quad.SetMaterialInstanceID(c.material->GetInstanceID(), 0);
        camera.GetGameObject().QueryComponent<Skybox>()->SetMaterialInstanceID(c.sky->GetInstanceID());
        camera.SetOrthographic(c.orthographic);
        camera.SetClearFlags(c.clearFlags);
        m_Harness.device->BeginFrame();
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 1, 1), 1.0f, 0);
        m_Harness.device->EndFrame();
        s_ClearedMasks = 0;
        const std::vector<uint8_t> frame = RenderFrame();
        EXPECT_EQ((s_ClearedMasks & GL_COLOR_BUFFER_BIT) != 0, c.clearsColour);
        EXPECT_NE(s_ClearedMasks & GL_DEPTH_BUFFER_BIT, 0u);
        const int points[3][2] = {{1, 1}, {kWidth - 2, kHeight - 2}, {kWidth / 2, kHeight / 2}};
        for (const auto& at : points)
        {
            const uint8_t* pixel = PixelAt(frame, at[0], at[1]);
            EXPECT_FALSE(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255) << at[0] << "," << at[1];
        }
        if (c.material == red)
            ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 255, 0, 0);
    }
    api.glClear = s_ForwardRealClear;
}

TEST_F(ForwardDrawTest, GoldenTransparentStackOverSkybox)
{
    MakeSkyCamera();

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

namespace
{
// The menus' sky picture as the recipe paints it, in small: a vertical
// gradient from `kSkyBottom` to `kSkyTop` over 64 rows, with the sun's colour
// at the disc's centre texel (where the shaders read it).
constexpr int kSkySize = 64;
const uint8_t kSkyBottom[3] = {51, 102, 204}, kSkyTop[3] = {204, 230, 255}, kSkySun[3] = {255, 243, 176};

Texture2D* MakeSkyPicture(std::vector<Object*>& assets, int sunX, int sunY)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->Reset();
    assets.insert(assets.begin(), texture);
    if (!texture->CreateStorage(kSkySize, kSkySize, kTexFormatRGBA32, 0, 1))
        return nullptr;
    uint8_t* texels = texture->GetSharedData()->GetData();
    for (int y = 0; y < kSkySize; ++y)
        for (int x = 0; x < kSkySize; ++x)
            for (int c = 0; c < 4; ++c)
                texels[(y * kSkySize + x) * 4 + c] = c == 3 ? 255 : uint8_t(kSkyBottom[c] + (kSkyTop[c] - kSkyBottom[c]) * y / (kSkySize - 1));
    const int centre = (kSkySize - 1 - sunY) * kSkySize + sunX;
    for (int c = 0; c < 3; ++c)
        texels[centre * 4 + c] = kSkySun[c];
    texture->SetFilterMode(0);
    texture->Apply(false, false);
    return texture;
}

// The gradient's value of channel c at the picture's row `row` (clamped).
double SkyGradient(int c, double row)
{
    const double step = (kSkyTop[c] - kSkyBottom[c]) / 255.0 / (kSkySize - 1);
    return kSkyBottom[c] / 255.0 + step * std::clamp(row, 0.0, kSkySize - 1.0);
}

// The picture's row the sky places at direction d: 0.5 + 0.6 * d.y / z of
// the way up, z = max(d.z, 0.05 * |d|), in texel centres from the bottom.
double SkyRow(const Vector3f& d)
{
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    const double z = std::max(double(d.z), 0.05 * length);
    return (0.5 + 0.6 * d.y / z) * kSkySize - 0.5;
}
} // namespace

// The menus' sky ("Skybox/Picture Gradient") and the play scene's
// ("Atmosphere/Skybox Blended", at noon with its neutral grey tint) are
// six-pass, so they are drawn as a box, a face a pass: seen ahead, up and to
// the side, and nearly straight sideways (where a direction's depth is
// clamped to a twentieth of its length), every pixel is the picture's
// gradient at its own direction, with no seam where faces meet.
TEST_F(ForwardDrawTest, TheSkiesAreOneGradientOverAllTheBoxFaces)
{
    Texture2D* picture = MakeSkyPicture(m_Assets, 50, 12);
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetFieldOfView(90.0f);
    camera.SetClearFlags(kClearSkybox);
    GiveSky(camera, 0);
    for (const char* file : {"Skybox-PictureGradient.shader", "Skybox-Blended.shader"})
    {
        SCOPED_TRACE(file);
        Shader* shader = MakeShader(ContentShaderText(file).c_str());
        ASSERT_EQ(shader->GetRuntimeShader()->GetActiveSubShader().m_Passes.size(), 6u);
        Material* sky = Material::CreateMaterial(shader, 0);
        m_Assets.insert(m_Assets.begin(), sky);
        sky->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), picture);
        camera.GetGameObject().QueryComponent<Skybox>()->SetMaterialInstanceID(sky->GetInstanceID());
        struct View
        {
            const char* name;
            Vector3f euler;
        };
        const View views[] = {{"ahead", Vector3f(0, 0, 0)}, {"up and right", Vector3f(-0.6f, 0.7f, 0)}, {"sideways", Vector3f(0.1f, 1.45f, 0)}};
        for (const View& view : views)
        {
            SCOPED_TRACE(view.name);
            camera.GetGameObject().QueryComponent<Transform>()->SetRotation(EulerToQuaternion(view.euler));
            const std::vector<uint8_t> frame = RenderFrame();
            for (int py = 0; py < kHeight; ++py)
                for (int px = 0; px < kWidth; ++px)
                {
                    const double row = SkyRow(camera.ScreenPointToRay(Vector2f(px + 0.5f, py + 0.5f)).direction);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(PixelAt(frame, px, py)[c], std::lround(SkyGradient(c, row) * 255.0), 1)
                            << "pixel " << px << ", " << py << " channel " << c;
                }
        }
    }
}

// The menus' sun ("Sky/Sun Disc") on a quad over the pixels its disc
// reaches, after the sky, against the picture worked out per pixel: the
// disc blended over the four texels around each pixel's direction, the
// gradient beyond its reach. With the disc at the picture's right or top
// edge the pixels beyond that edge take the edge's texels, disc and all, and
// the quad goes on to the screen's edge.
TEST_F(ForwardDrawTest, TheMenuSunDrawsItsDiscAsThePictureHasIt)
{
    Shader* skyShader = MakeShader(ContentShaderText("Skybox-PictureGradient.shader").c_str());
    Shader* sunShader = MakeShader(ContentShaderText("Sky-SunDisc.shader").c_str());
    struct Disc
    {
        int x, y;
        float radius;
    };
    const Disc discs[] = {{50, 12, 6}, {61, 30, 5}, {20, 1, 4}};
    // Wide enough to show the picture's edges and beyond.
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetFieldOfView(90.0f);
    camera.SetClearFlags(kClearSkybox);
    GiveSky(camera, 0);
    MeshRenderer* sun = nullptr;
    for (const Disc& disc : discs)
    {
        SCOPED_TRACE(testing::Message() << "disc at " << disc.x << ", " << disc.y << " radius " << disc.radius);
        Texture2D* picture = MakeSkyPicture(m_Assets, disc.x, disc.y);
        Material* sky = Material::CreateMaterial(skyShader, 0);
        Material* sunMaterial = Material::CreateMaterial(sunShader, 0);
        m_Assets.insert(m_Assets.begin(), {sky, sunMaterial});
        sky->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), picture);
        sunMaterial->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), picture);
        sunMaterial->SetColor(FastPropertyName::FindOrCreate("_Sun"), Vector4f(float(disc.x), float(disc.y), disc.radius, 0));
        camera.GetGameObject().QueryComponent<Skybox>()->SetMaterialInstanceID(sky->GetInstanceID());

        // The texel centres within the disc's soft edge and one more (the
        // pixels that blend them), a half for rounding, as directions a unit
        // ahead; past an edge of the picture the disc reaches, to the screen's.
        const double discX = disc.x - 0.5, discY = kSkySize - 0.5 - disc.y, soft = disc.radius + 0.5, reach = soft + 1.5;
        const auto slope = [](double texel) { return ((texel + 0.5) / kSkySize - 0.5) / 0.6; };
        const double left = slope(discX - reach), bottom = slope(discY - reach);
        const double right = discX + soft > kSkySize - 1 ? 2.0 : slope(discX + reach);
        const double top = discY + soft > kSkySize - 1 ? 2.0 : slope(discY + reach);
        constexpr float kAhead = 100.0f;
        if (sun == nullptr)
            sun = &MakeQuad("sun", Vector3f::zero, 1.0f, sunMaterial);
        else
            sun->SetMaterialInstanceID(sunMaterial->GetInstanceID(), 0);
        Transform& place = *sun->GetGameObject().QueryComponent<Transform>();
        place.SetPosition(Vector3f(float((left + right) / 2) * kAhead, float((bottom + top) / 2) * kAhead, kAhead - 5.0f));
        place.SetLocalScale(Vector3f(float(right - left) * kAhead, float(top - bottom) * kAhead, 1.0f));

        const std::vector<uint8_t> frame = RenderFrame();
        int sunny = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                // The pixel's direction, and where the picture places it.
                const double dx = (2.0 * (px + 0.5) / kWidth - 1.0) * kWidth / kHeight, dy = 2.0 * (py + 0.5) / kHeight - 1.0;
                const double sx = (0.5 + 0.6 * dx) * kSkySize - 0.5, sy = (0.5 + 0.6 * dy) * kSkySize - 0.5;
                const double cellX = std::floor(sx), cellY = std::floor(sy), fx = sx - cellX, fy = sy - cellY;
                const double x[2] = {std::clamp(cellX, 0.0, kSkySize - 1.0), std::clamp(cellX + 1.0, 0.0, kSkySize - 1.0)};
                const double y[2] = {std::clamp(cellY, 0.0, kSkySize - 1.0), std::clamp(cellY + 1.0, 0.0, kSkySize - 1.0)};
                double cover[2][2];
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        cover[j][i] = std::clamp(soft - std::hypot(x[i] - discX, y[j] - discY), 0.0, 1.0);
                const uint8_t* got = PixelAt(frame, px, py);
                for (int c = 0; c < 3; ++c)
                {
                    double row[2];
                    for (int j = 0; j < 2; ++j)
                    {
                        const double weight = cover[j][0] + (cover[j][1] - cover[j][0]) * fx;
                        row[j] = SkyGradient(c, y[j]) + (kSkySun[c] / 255.0 - SkyGradient(c, y[j])) * weight;
                    }
                    const int want = int(std::lround(std::clamp(row[0] + (row[1] - row[0]) * fy, 0.0, 1.0) * 255.0));
                    const int gradient = int(std::lround(SkyGradient(c, sy) * 255.0));
                    // Off by one where a value rounds either way.
                    ASSERT_NEAR(got[c], want, 1) << "pixel " << px << ", " << py << " channel " << c;
                    if (c == 0 && want > gradient + 16)
                        ++sunny;
                }
            }
        EXPECT_GT(sunny, 20) << "the disc shows";
    }
}

namespace
{
// A shade multiplied over everything drawn before it: the colour white mixed
// towards "_Color" by its alpha, drawn after the cut-out queue.
const char kMultiplyShadeShaderText[] = R"(Shader "Test/Multiply Shade" {
Properties { _Color ("Tint", Color) = (1, 1, 1, 0) }
SubShader {
    Tags { "Queue" = "AlphaTest+40" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = vec4(mix(vec3(1.0), _Color.rgb, _Color.a), 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_color;
out vec4 _fragColor;
void main() { _fragColor = xlv_color; }
#endif
"
            }
        }
    }
}
}
)";

// The keyword on for one scope, off again however the scope ends.
struct ScopedGlobalKeyword
{
    explicit ScopedGlobalKeyword(const char* name) : m_Name(name) { GetGlobalShaderState().EnableKeyword(m_Name); }
    ~ScopedGlobalKeyword() { GetGlobalShaderState().DisableKeyword(m_Name); }
    std::string m_Name;
};
} // namespace

// The land's shaders in their night variant ("NIGHT_SHADE", the shade in
// the ambient light: its colour, and its alpha for how far from white) draw,
// byte for byte, what the land drawn plain and then multiplied by the shade
// over the frame gives, for colours of every byte value, in fog and between
// texels: the play scene's night needs no second pass over the screen, and
// its pictures stay as they were.
TEST_F(ForwardDrawTest, TheLandsNightVariantDrawsWhatAShadeMultipliedOverTheFrameWould)
{
    RenderSettings* settings = InstallFoggedRenderSettings(ColorRGBAf(0.45f, 0.5f, 0.6f, 1.0f));

    // Every byte value in each channel, bilinearly magnified.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->Reset();
    m_Assets.insert(m_Assets.begin(), texture);
    ASSERT_TRUE(texture->CreateStorage(16, 16, kTexFormatRGBA32, 0, 1));
    uint8_t* texels = texture->GetSharedData()->GetData();
    for (int i = 0; i < 256; ++i)
    {
        texels[i * 4 + 0] = uint8_t(i);
        texels[i * 4 + 1] = uint8_t(255 - i);
        texels[i * 4 + 2] = uint8_t((i * 37) % 256);
        texels[i * 4 + 3] = 255;
    }
    texture->Apply(false, false);

    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.9f, 0.95f, 1.0f, 1.0f));
    Material* shade = MakeMaterial(MakeShader(kMultiplyShadeShaderText), ColorRGBAf(1, 1, 1, 0));
    // Over the land's own pixels (the play scene's sky box covers the rest).
    MeshRenderer& shadeQuad = MakeQuad("shade", Vector3f(0, 0, 0), 4.0f, shade);

    const char* landShaders[] = {"Unlit-Texture.shader", "Unlit-AlphaTest.shader", "Unlit-CutOutBody.shader", "Sky-Skyline.shader",
                                 "Sky-SkylineBody.shader"};
    // The game's navy at its darkest, one far from it, and one whose bytes
    // meet colours where the blend's rounding is not the nearest (229 times
    // 152 is 136.502 in 255ths, which the blend gives as 136).
    const ColorRGBAf shades[] = {ColorRGBAf(0.2f, 0.26f, 0.5f, 0.85f), ColorRGBAf(0.9f, 0.1f, 0.63f, 0.37f),
                                 ColorRGBAf(152.0f / 255.0f, 169.0f / 255.0f, 173.0f / 255.0f, 1.0f)};
    MeshRenderer* previous = nullptr;
    for (const char* file : landShaders)
    {
        Material* land = MakeMaterial(MakeShader(ContentShaderText(file).c_str()), ColorRGBAf(1, 1, 1, 1));
        ASSERT_TRUE(land->GetShader()->IsSupported()) << file;
        land->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), texture);
        if (previous != nullptr)
            previous->SetEnabled(false);
        MeshRenderer& quad = MakeQuad(file, Vector3f(0, 0, 0), 4.0f, land);
        previous = &quad;
        for (const ColorRGBAf& colour : shades)
        {
            shade->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(colour.r, colour.g, colour.b, colour.a));
            shadeQuad.SetEnabled(true);
            const std::vector<uint8_t> multiplied = RenderFrame();

            shadeQuad.SetEnabled(false);
            settings->SetAmbientSkyColor(colour);
            std::vector<uint8_t> folded;
            {
                ScopedGlobalKeyword night("NIGHT_SHADE");
                folded = RenderFrame();
            }
            const std::vector<uint8_t> plain = RenderFrame();

            int differing = 0;
            for (size_t i = 0; i < multiplied.size(); ++i)
                differing += multiplied[i] != folded[i];
            EXPECT_EQ(differing, 0) << file << " under the shade " << colour.r << ", " << colour.g << ", " << colour.b << ", " << colour.a;
            EXPECT_NE(plain, folded) << file << ": the variant is drawn with the keyword on";
            const uint8_t* centre = PixelAt(plain, kWidth / 2, kHeight / 2);
            EXPECT_NE(centre[0], PixelAt(folded, kWidth / 2, kHeight / 2)[0]) << file << ": the land darkens";
        }
        // Every byte of the shade against every byte of the colour, in the
        // first shader (the others share its arithmetic): its rounding holds
        // for each pair, not only for the shades above.
        for (int k = 0; file == landShaders[0] && k * 3 < 256; ++k)
        {
            const ColorRGBAf colour(float(std::min(3 * k, 255)) / 255.0f, float(std::min(3 * k + 1, 255)) / 255.0f,
                                    float(std::min(3 * k + 2, 255)) / 255.0f, 1.0f);
            shade->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(colour.r, colour.g, colour.b, colour.a));
            shadeQuad.SetEnabled(true);
            const std::vector<uint8_t> multiplied = RenderFrame();
            shadeQuad.SetEnabled(false);
            settings->SetAmbientSkyColor(colour);
            ScopedGlobalKeyword night("NIGHT_SHADE");
            const std::vector<uint8_t> folded = RenderFrame();
            int differing = 0;
            for (size_t i = 0; i < multiplied.size(); ++i)
                differing += multiplied[i] != folded[i];
            EXPECT_EQ(differing, 0) << "under the shade bytes " << 3 * k << " to " << 3 * k + 2;
        }
    }
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectWithChecks(settings, true);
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

namespace
{
// The lamp becomes a white point light a quarter bright.
void MakeQuarterPointLight(GameObject& lamp, const Vector3f& position, float range)
{
    static_cast<Transform*>(lamp.GetTransform())->SetPosition(position);
    AddComponentsByName(lamp, "Light", nullptr);
    Light& light = *lamp.QueryComponent<Light>();
    light.SetType(kLightPoint);
    light.SetRange(range);
    light.SetColor(ColorRGBAf(1, 1, 1, 1));
    light.SetIntensity(0.25f);
}
} // namespace

// A vertex-lit pass lights its object with the device's fixed-function
// lights; an always pass after it draws with none of them on.
TEST_F(ForwardDrawTest, AnAlwaysPassDrawsWithNoFixedFunctionLights)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Light& sun = MakeDirectionalLight();
    sun.SetColor(ColorRGBAf(1, 0, 0, 1));
    sun.SetIntensity(1.0f);
    // Each draws the first fixed-function light's colour.
    const std::string vertexLit = SolidColorShaderText("Test/VertexLitLight", "Geometry", false, "velko_LightColor0", "Vertex");
    const std::string always = SolidColorShaderText("Test/AlwaysLight", "Geometry+1", false, "velko_LightColor0", "Always");
    MakeQuad("vertex lit", Vector3f(-1, 0, 0), 1.5f, MakeMaterial(MakeShader(vertexLit.c_str()), ColorRGBAf(1, 1, 1, 1)));
    MakeQuad("always", Vector3f(1, 0, 0), 1.5f, MakeMaterial(MakeShader(always.c_str()), ColorRGBAf(1, 1, 1, 1)));
    const std::vector<uint8_t> frame = RenderFrame();
    const uint8_t* lit = PixelAt(frame, kWidth / 2 - 16, kHeight / 2);
    EXPECT_GT(lit[0], 100) << "the sun as the first fixed-function light";
    EXPECT_LT(lit[2], 10);
    ExpectColor(PixelAt(frame, kWidth / 2 + 16, kHeight / 2), 0, 0, 0);
}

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
        MakeQuarterPointLight(MakeGameObject("Lamp"), Vector3f(i == 0 ? -0.5f : 0.5f, 0, -1), 20.0f);
        const std::vector<uint8_t> lit = RenderFrame();
        // 0.25 base plus 0.25 per light, of (1, 0.5, 0).
        ExpectColor(PixelAt(lit, cx, cy), 64 * (i + 2), 32 * (i + 2), 0, 4);
    }
}

// A point light's additive pass covers only the light's part of the screen:
// the shader adds the light flat, so what lies outside stays unlit.
TEST_F(ForwardDrawTest, APointLightsPassIsScissoredToItsScreenRect)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    MakeQuad("lit", Vector3f(0, 0, 0), 6.0f, MakeMaterial(MakeShader(kForwardAddShaderText), ColorRGBAf(1, 0.5f, 0, 1)));
    MakeQuarterPointLight(MakeGameObject("Lamp"), Vector3f(-1.5f, 0, -0.5f), 1.0f);
    const std::vector<uint8_t> lit = RenderFrame();
    // Under the light: base plus the light; as far to the right: base only.
    const Vector3f screen = camera.WorldToScreenPoint(Vector3f(-1.5f, 0, 0));
    const int lampX = int(screen.x), lampY = int(screen.y);
    ExpectColor(PixelAt(lit, lampX, lampY), 128, 64, 0, 4);
    const Vector3f far = camera.WorldToScreenPoint(Vector3f(1.5f, 0, 0));
    ExpectColor(PixelAt(lit, int(far.x), int(far.y)), 64, 32, 0, 3);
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
// The vertex-lit loop hands each object's lightmap scale-offset to the
// device as the fixed-function lightmap texture transform; an object without
// a lightmap gets the neutral one.
TEST_F(VertexLightTest, TheLightmapTransformFollowsEachObject)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetRenderingPath(kRenderPathVertexLit);
    Shader* simpleLit = MakeShader(ContentShaderText("Simple-Lit.shader").c_str());
    MeshRenderer& quad = MakeQuad("lightmapped", Vector3f(0, 0, 0), 2.0f, MakeMaterial(simpleLit, ColorRGBAf(1, 1, 1, 1)));
    quad.SetLightmapIndex(0, 0);
    quad.SetLightmapST(Vector4f(0.5f, 0.25f, 0.125f, 0.75f), 0);
    RenderFrame();
    const Matrix4x4f& matrix = m_Harness.device->GetBuiltinMatrix(kShaderMatLightmapMatrix);
    EXPECT_FLOAT_EQ(matrix.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(matrix.Get(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(matrix.Get(0, 3), 0.125f);
    EXPECT_FLOAT_EQ(matrix.Get(1, 3), 0.75f);
    quad.SetLightmapIndex(-1, 0);
    RenderFrame();
    EXPECT_FLOAT_EQ(m_Harness.device->GetBuiltinMatrix(kShaderMatLightmapMatrix).Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(m_Harness.device->GetBuiltinMatrix(kShaderMatLightmapMatrix).Get(0, 3), 0.0f);
}

// The vertex-lit loop counts an object as lightmapped only when its lightmap
// has a texture: then its shader's Vertex pass no longer qualifies, and a
// shader without a VertexLM pass draws nothing for it.
TEST_F(VertexLightTest, ALightmappedObjectSkipsTheVertexPassOnlyWhenItsLightmapExists)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetRenderingPath(kRenderPathVertexLit);
    Shader* simpleLit = MakeShader(ContentShaderText("Simple-Lit.shader").c_str());
    MeshRenderer& quad = MakeQuad("lightmapped", Vector3f(0, 0, 0), 2.0f, MakeMaterial(simpleLit, ColorRGBAf(1, 1, 1, 1)));
    quad.SetLightmapIndex(0, 0);
    Object* savedSettings = GetManagerFromContext(ManagerContext::kLightmapSettings);
    LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
    Object::AllocateInstanceID(settings);
    settings->Reset();
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
    const int cx = 48, cy = kHeight / 2;
    // No lightmap behind index 0 yet: drawn with its Vertex pass.
    EXPECT_LT(PixelAt(RenderFrame(), cx, cy)[2], 200);
    LightmapTextureIDPair pair;
    pair.lightmap = GetWhiteTexture() != nullptr ? GetWhiteTexture()->GetTextureID() : TextureID(1);
    settings->m_LightmapTextureIDs.push_back(pair);
    EXPECT_EQ(PixelAt(RenderFrame(), cx, cy)[2], 255) << "lightmapped: no pass of the shader qualifies";
    quad.SetLightmapIndex(-1, 0);
    EXPECT_LT(PixelAt(RenderFrame(), cx, cy)[2], 200) << "no lightmap index: the Vertex pass again";
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, savedSettings);
    DestroyObjectWithChecks(settings, true);
}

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
    Material* grass = MakeMaterial(MakeShader(text.c_str()), ColorRGBAf(0, 1, 0, 1));
    MakeQuad("grass", Vector3f(0, 0, 0), 3.0f, grass);

    Object* saved = GetManagerFromContext(ManagerContext::kQualitySettings);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    ExpectColor(PixelAt(RenderFrame(), kWidth / 2, kHeight / 2), 0, 0, 255);
    // Drawers that walk a material's passes themselves ask the same question.
    EXPECT_FALSE(GetSoftVegetationQuality());
    EXPECT_FALSE(grass->IsPassEnabledForQuality(0));
    EXPECT_TRUE(grass->IsPassEnabledForQuality(1)) << "no such pass: nothing required";

    QualitySettings* quality = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
    quality->Reset();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    ASSERT_TRUE(quality->GetCurrent().softVegetation);
    ExpectColor(PixelAt(RenderFrame(), kWidth / 2, kHeight / 2), 0, 255, 0);
    EXPECT_TRUE(GetSoftVegetationQuality());
    EXPECT_TRUE(grass->IsPassEnabledForQuality(0));

    SetManagerPtrInContext(ManagerContext::kQualitySettings, saved);
    DestroyObjectWithChecks(quality, true);
}

// An opaque quad that writes its depth hides what lies behind it: what it
// covers is left out of the later draws' scissors, a draw it hides whole
// (the sky too) is not made, and every pixel stays what the depth test
// would have left.
TEST_F(ForwardDrawTest, WhatANearerOpaqueQuadHidesIsNeitherDrawnNorShaded)
{
    Camera& camera = MakeSkyCamera();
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

    // A transparent quad behind it is not drawn either.
    Shader* blended = MakeShader(SolidColorShaderText("Test/Blended", "Transparent", true).c_str());
    MeshRenderer& glass = MakeQuad("glass", Vector3f(0, 0, 10), 400.0f, MakeMaterial(blended, ColorRGBAf(1, 1, 1, 0.5f)));
    EXPECT_EQ(drawsOfFrame(frame), hiddenDraws);
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 255, 0, 0);
    glass.SetEnabled(false);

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

// A mesh changed in place covers only what it fills now: what it covered
// before is drawn again behind it.
TEST_F(ForwardDrawTest, AMeshChangedInPlaceCoversOnlyWhatItNowFills)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    Shader* solid = MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str());
    MeshRenderer& near = MakeQuad("near", Vector3f(0, 0, 0), 20.0f, MakeMaterial(solid, ColorRGBAf(1, 0, 0, 1)));
    MakeQuad("far", Vector3f(0, 0, 30), 400.0f, MakeMaterial(solid, ColorRGBAf(0, 1, 0, 1)));
    ExpectColor(PixelAt(RenderFrame(), kWidth / 2, kHeight - 2), 255, 0, 0);
    // Its top half taken away: the far quad shows above the middle.
    const Vector3f lower[4] = {{-10, -10, 0}, {10, -10, 0}, {10, -1, 0}, {-10, -1, 0}};
    near.GetCachedMesh()->SetVertices(lower, 4);
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> frame = RenderFrame();
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight - 2), 0, 255, 0);
    ExpectColor(PixelAt(frame, kWidth / 2, 1), 255, 0, 0);
}

// A transparent draw that can leave a farther depth than there was (its
// test always passing, its depth written) undoes what the opaque quads
// covered: the transparent quad after it shows where the depth test lets it.
TEST_F(ForwardDrawTest, ATransparentDrawThatPushesDepthsBackEndsTheCover)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    Shader* solid = MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str());
    std::string pusherText = SolidColorShaderText("Test/Pusher", "Transparent", true);
    const std::string keep = "ZWrite Off\n";
    pusherText.replace(pusherText.find(keep), keep.size(), "ZWrite On\n        ZTest Always\n");
    Shader* pusher = MakeShader(pusherText.c_str());
    Shader* blended = MakeShader(SolidColorShaderText("Test/Blended", "Transparent", true).c_str());
    MakeQuad("near", Vector3f(0, 0, 0), 20.0f, MakeMaterial(solid, ColorRGBAf(1, 0, 0, 1)));
    // Drawn back to front: the clear pusher, then the green quad nearer than it.
    MakeQuad("pusher", Vector3f(0, 0, 30), 400.0f, MakeMaterial(pusher, ColorRGBAf(0, 0, 0, 0)));
    MakeQuad("green", Vector3f(0, 0, 10), 400.0f, MakeMaterial(blended, ColorRGBAf(0, 1, 0, 1)));
    const std::vector<uint8_t> frame = RenderFrame();
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 0, 255, 0);
}
