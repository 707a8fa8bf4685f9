/*
 * Declares the motion blur's settings, its entry points and the state it carries from one frame to
 * the next. The public fields are the settings; OnRenderImage writes maxVelocity back after
 * limiting it. The private part holds objects made on demand and the remembered camera pose, which
 * Remember replaces as a whole.
 */
#pragma once

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Object/LayerMask.h"

// Blurs the picture along the scene's motion against the camera: along the
// camera's own turn and travel, or along a velocity buffer made from depth
// and last frame's view and projection.
struct CameraMotionBlur : PostEffectsBase
{
    enum class MotionBlurFilter : int32_t
    {
        CameraMotion = 0,
        LocalBlur = 1,
        Reconstruction = 2,
        ReconstructionDX11 = 3,
        ReconstructionDisc = 4,
    };

    // The largest maxVelocity the ordinary reconstructions accept, and with it their largest tile
    // size.
    static constexpr int32_t MAX_RADIUS = 10;

    MotionBlurFilter filterType = MotionBlurFilter::Reconstruction;
    bool preview = false;
    VelkoEngine::Vector3 previewScale = VelkoEngine::Vector3(1.0f, 1.0f, 1.0f);
    float movementScale = 0.0f;
    float rotationScale = 1.0f;
    float maxVelocity = 8.0f;
    float minVelocity = 0.1f;
    float velocityScale = 0.375f;
    float softZDistance = 0.005f;
    int32_t velocityDownsample = 1;
    // Layers drawn over the velocity buffer with replacementClear. Zero skips that step, and the
    // CameraMotion filter doesn't read it.
    VelkoEngine::LayerMask excludeLayers;
    VelkoEngine::Shader* shader = nullptr;
    VelkoEngine::Shader* dx11MotionBlurShader = nullptr;
    VelkoEngine::Shader* replacementClear = nullptr;
    VelkoEngine::Texture2D* noiseTexture = nullptr;
    float jitter = 0.05f;
    bool showVelocity = false;
    float showVelocityScale = 1.0f;

    CameraMotionBlur() { OverrideCheckResources<CameraMotionBlur>(); }
    void Start();
    void OnEnable();
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    void Remember();
    VelkoEngine::Camera* GetTmpCam();
    void StartFrame();
    // For x of 0 or more and d of at least 1. 1081 by 8 gives 1088 / 8 = 136, while 1080 by 8
    // stays at 135.
    static int32_t divRoundUp(int32_t x, int32_t d) { return (x + d - 1) / d; }

    const VelkoEngine::Matrix4x4& previousViewProjection() const { return prevViewProjMat; }
    VelkoEngine::Vector4 blurDirection() const { return lastBlurDirection; }

private:
    void CalculateViewProjection();
    // What both reconstructions read of the velocities.
    void SetVelocityInputs(VelkoEngine::Material* material, VelkoEngine::RenderTexture* velBuffer, VelkoEngine::RenderTexture* neighbourMax);

    // Holds the twin camera's object, made or found by GetTmpCam and destroyed in OnDisable.
    VelkoEngine::GameObject* tmpCam = nullptr;
    VelkoEngine::Material* motionBlurMaterial = nullptr;
    VelkoEngine::Material* dx11MotionBlurMaterial = nullptr;
    VelkoEngine::Matrix4x4 currentViewProjMat;
    VelkoEngine::Matrix4x4 prevViewProjMat;
    // The frame number at which OnRenderImage last remembered the camera.
    int32_t prevFrameCount = 0;
    // Whether the object was active at the last rendered frame. False makes the next active frame
    // start without motion.
    bool wasActive = false;
    VelkoEngine::Vector3 prevFrameForward = VelkoEngine::Vector3::forward();
    VelkoEngine::Vector3 prevFrameRight = VelkoEngine::Vector3::right();
    VelkoEngine::Vector3 prevFrameUp = VelkoEngine::Vector3::up();
    VelkoEngine::Vector3 prevFramePos = VelkoEngine::Vector3::zero();
    // What "_BlurDirectionPacked" got last, for the tests' eyes.
    VelkoEngine::Vector4 lastBlurDirection;
};
