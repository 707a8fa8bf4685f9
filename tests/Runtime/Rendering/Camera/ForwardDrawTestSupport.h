#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Math/Color.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

class Mesh;
class MeshRenderer;
class Object;
class QualitySettings;
class Shader;
namespace Velko
{
class Material;
}

// Scenes drawn through real cameras on a headless Mesa device: shaders made
// from text, quads as mesh renderers, one frame read back whole.
class ForwardDrawTest : public CameraTest
{
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    Shader* MakeShader(const char* text);
    Velko::Material* MakeMaterial(Shader* shader, const ColorRGBAf& color);
    // A sky material of the shader text, kept with the test's assets.
    Velko::Material* MakeSkyMaterial(const char* shaderText);
    // A camera at (0, 0, -5) that clears with the test sky (kSkyShaderText).
    Camera& MakeSkyCamera();
    // A square quad of the size centred on the position, facing -z.
    MeshRenderer& MakeQuad(const char* name, const Vector3f& position, float size, Velko::Material* material);
    // Culls and renders every screen camera into a fresh frame; the pixels,
    // bottom row first, four bytes each.
    std::vector<uint8_t> RenderFrame();
    static const uint8_t* PixelAt(const std::vector<uint8_t>& pixels, int x, int y) { return &pixels[size_t((y * kWidth + x) * 4)]; }
    // The pixel's colour channels within the tolerance (llvmpipe's rounding).
    static void ExpectColor(const uint8_t* pixel, int r, int g, int b, int tolerance = 2)
    {
        EXPECT_NEAR(pixel[0], r, tolerance);
        EXPECT_NEAR(pixel[1], g, tolerance);
        EXPECT_NEAR(pixel[2], b, tolerance);
    }

    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    std::vector<Object*> m_Assets;
};

// The same with the temporary render-texture pool (made when none is).
class PooledForwardDrawTest : public ForwardDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    bool m_OwnsPool = false;
};

// A quality manager of its own in the manager context (its default
// "Fantastic" level: all shadows, four cascades, stable fit) at a shadow
// distance that covers a test's small scene; the previous one comes back.
class ScopedShadowQuality
{
public:
    explicit ScopedShadowQuality(float shadowDistance = 20.0f);
    ~ScopedShadowQuality();
    ScopedShadowQuality(const ScopedShadowQuality&) = delete;
    ScopedShadowQuality& operator=(const ScopedShadowQuality&) = delete;
    QualitySettings& Get() { return *m_Quality; }

private:
    QualitySettings* m_Quality = nullptr;
    Object* m_Saved = nullptr;
};

// The text of a shader under content/shaders.
std::string ContentShaderText(const char* file);
// One pass over "_MainTex" (sampled into `c`), depth test off, ending with
// the given fragment line.
std::string TexturedShaderText(const char* name, const char* fragment);
// Solid colour from "_Color" (or the built-in value named); the queue,
// blending and light mode (null: none) from the arguments.
std::string SolidColorShaderText(const char* name, const char* queue, bool blended, const char* colorName = "_Color",
                                 const char* lightMode = nullptr);
// Diffuse light from the main directional light plus ambient, with the
// scene's linear fog, tinted by "_Color".
extern const char kLitFogShaderText[];
// A sky of its two colours by height (warm below, blue above), no texture.
extern const char kSkyShaderText[];
