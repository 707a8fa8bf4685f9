/*
 * Declares image effects that each read a source picture and write a destination in OnRenderImage.
 * The simple ones add a few settings to ImageEffectBase, while the blur, glow and noise effects
 * derive from TrellisBehaviour directly and declare their own shaders and material accessors. Some
 * keep state beyond a single call: an accumulation texture, cached materials or scratch values.
 */
#pragma once

#include "kits/effects/ImageEffectBase.h"
#include "scripting-api/Math/Color.h"

// The older family's simple effects over the shared base.
struct ColorCorrectionEffect : ImageEffectBase
{
    VelkoEngine::Texture* textureRamp = nullptr;
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};

struct GrayscaleEffect : ImageEffectBase
{
    VelkoEngine::Texture* textureRamp = nullptr;
    float rampOffset = 0.0f;
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};

struct SepiaToneEffect : ImageEffectBase
{
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};

struct TwirlEffect : ImageEffectBase
{
    VelkoEngine::Vector2 radius = VelkoEngine::Vector2(0.3f, 0.3f);
    float angle = 50.0f;
    VelkoEngine::Vector2 center = VelkoEngine::Vector2(0.5f, 0.5f);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};

// Has the same three settings as TwirlEffect and differs in its data only by the default radius,
// 0.4 instead of 0.3; being a separate type, it has its own OnRenderImage.
struct VortexEffect : ImageEffectBase
{
    VelkoEngine::Vector2 radius = VelkoEngine::Vector2(0.4f, 0.4f);
    float angle = 50.0f;
    VelkoEngine::Vector2 center = VelkoEngine::Vector2(0.5f, 0.5f);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
};

// Blends each frame into an accumulation texture it keeps across frames.
struct MotionBlur : ImageEffectBase
{
    float blurAmount = 0.8f;
    bool extraBlur = false;

    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    // Hands out the effect's own pointer, not a copy of the texture, and gives null as long as no
    // texture has been stored.
    VelkoEngine::RenderTexture* accumulation() const { return accumTexture; }

private:
    VelkoEngine::RenderTexture* accumTexture = nullptr;
};

// A four-tap blur at a quarter of the size; its material is shared by every
// one of them.
struct BlurEffect : VelkoEngine::TrellisBehaviour
{
    int32_t iterations = 3;
    float blurSpread = 0.6f;
    VelkoEngine::Shader* blurShader = nullptr;

    VelkoEngine::Material* material();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    // Returns a reference to the pointer itself, so a caller can fill or clear the one slot.
    // Storing null through it takes the material away from every BlurEffect, not just from the
    // caller.
    static VelkoEngine::Material*& SharedMaterial();
};

// A tinted, blurred copy of the picture added over it.
struct GlowEffect : VelkoEngine::TrellisBehaviour
{
    float glowIntensity = 1.5f;
    int32_t blurIterations = 3;
    float blurSpread = 0.7f;
    VelkoEngine::Color glowTint = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    VelkoEngine::Shader* compositeShader = nullptr;
    VelkoEngine::Shader* blurShader = nullptr;
    VelkoEngine::Shader* downsampleShader = nullptr;

    VelkoEngine::Material* compositeMaterial();
    VelkoEngine::Material* blurMaterial();
    VelkoEngine::Material* downsampleMaterial();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    // Held per instance, unlike BlurEffect's static slot, so one glow dropping its materials
    // leaves the pointers of another untouched.
    VelkoEngine::Material* m_CompositeMaterial = nullptr;
    VelkoEngine::Material* m_BlurMaterial = nullptr;
    VelkoEngine::Material* m_DownsampleMaterial = nullptr;
};

// Film grain and scratches over the picture, in colour or luminance.
struct NoiseEffect : VelkoEngine::TrellisBehaviour
{
    bool monochrome = true;
    // Each Min and Max pair is two independent fields; nothing in this type keeps the minimum
    // below the maximum.
    float grainIntensityMin = 0.1f;
    float grainIntensityMax = 0.2f;
    float grainSize = 2.0f;
    float scratchIntensityMin = 0.05f;
    float scratchIntensityMax = 0.25f;
    float scratchFPS = 10.0f;
    float scratchJitter = 0.01f;
    VelkoEngine::Texture* grainTexture = nullptr;
    VelkoEngine::Texture* scratchTexture = nullptr;
    VelkoEngine::Shader* shaderRGB = nullptr;
    VelkoEngine::Shader* shaderYUV = nullptr;

    VelkoEngine::Material* material();
    void Start();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    // Reports the stored flag without working out the choice again, so it answers false until the
    // effect has set it.
    bool usesRgbFallback() const { return rgbFallback; }

private:
    bool rgbFallback = false;
    VelkoEngine::Material* m_MaterialRGB = nullptr;
    VelkoEngine::Material* m_MaterialYUV = nullptr;
    // Members rather than locals, so that the values carry over from one OnRenderImage call to the
    // next.
    float scratchTimeLeft = 0.0f;
    float scratchX = 0.0f;
    float scratchY = 0.0f;
};
