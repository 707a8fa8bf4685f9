#pragma once

#include <cstdint>
#include <string>

// Renderer codes of the running device.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// GL context levels: what kind of context the OpenGL ES layer works with.
enum GLContextLevel : int32_t
{
    kGLLevelNone = 0,
    kGLLevelES20 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
    kGLLevelESLatest = 5,
    kGLLevelCore32 = 7,
    kGLLevelCore33 = 8,
    kGLLevelCore40 = 9,
    kGLLevelCore41 = 10,
    kGLLevelCore42 = 11,
    kGLLevelCore43 = 12,
    kGLLevelCore44 = 13,
    kGLLevelCore45 = 14,
    kGLLevelCoreLatest = 15,
};

inline bool IsGLESLevel(int level)
{
    return level >= kGLLevelES20 && level <= kGLLevelESLatest;
}
inline bool IsGLDesktopLevel(int level)
{
    return level >= kGLLevelCore32 && level <= kGLLevelCoreLatest;
}

enum
{
    kTextureFormatCount = 60,
    kRenderTextureFormatCount = 22,
    kRenderTextureFormatDepth = 1,
    kRenderTextureFormatDefault = 7,
    kRenderTextureFormatDefaultHDR = 9,
};

// The part of the capability record that belongs to the OpenGL ES back end.
struct GfxDeviceCapsGLES
{
    int32_t level = 0;
    int32_t glMajorVersion = 0;
    int32_t glMinorVersion = 0;
    int32_t maxVertexAttributes = 0;
    int32_t maxVaryingVectors = 0;
    int32_t maxSamples = 1;
    int32_t maxVertexTextureImageUnits = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    // The GL enum maxSamples was read with.
    uint32_t maxSamplesQuery = 0;
    int32_t glslVersion = 0;
    // Major version read from the version text (0 unless it starts "OpenGL ES").
    int32_t glesVersionFromText = 0;
    int32_t shaderTagCount = 0;
    const char* shaderTags[10] = {};
    bool isPowerVR = false, isMali = false, isAdreno = false, isTegra = false, isIntel = false, isVivante = false;
    bool isPowerVROrAdreno = false, isAdrenoCopy = false, isPowerVROrMali = false;
    bool hasSRGB = false;
    // Texture formats the context takes (GL enums; the defaults are ES 3's):
    // sRGB S3TC and PVRTC, sized alpha and luminance formats, sized formats
    // in image calls, the half-float type, the sRGB and ETC formats.
    bool hasNVSRGBFormats = false;
    bool hasPVRTCSRGB = false;
    bool hasSizedAlphaLuminance = false;
    bool hasTexImageSizedFormats = true;
    bool hasTextureBaseLevel = true;
    uint32_t halfFloatType = 0x140B;           // GL_HALF_FLOAT
    uint32_t srgbInternalFormat = 0x8C41;      // GL_SRGB8
    uint32_t srgbAlphaInternalFormat = 0x8C43; // GL_SRGB8_ALPHA8
    uint32_t etcInternalFormat = 0x9274;       // GL_COMPRESSED_RGB8_ETC2
    bool hasUniformBuffers = false;
    // Transform feedback, which skins meshes on the GPU.
    bool hasTransformFeedback = false;
    int32_t maxTransformFeedbackBuffers = 0;
    bool useUniformBuffersForSkinning = false;
    int32_t maxVertexUniformComponents = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxUniformBufferBindings = 0;
    // Program binaries are kept on disk (the cache folder exists).
    bool hasProgramBinary = false;
    // Fragment sources get "precision highp float" where they state a precision.
    bool useHighpFragmentPrecision = false;
    // Retry a failed fragment compile with textureCube...EXT renamed.
    bool patchShaderTextureLod = false;
    // Re-bind a program that is already current before using it again.
    bool rebindCurrentProgram = false;
    // GL debug output stays off.
    bool hasKHRDebugLabels = false, hasDebugOutput = false, hasSynchronousDebugOutput = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasBlitScaled = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    bool hasDepth24 = false;
    bool hasTextureStorage = false;
    bool hasSeamlessCubeMap = false;
    bool hasTextureMultisample = false;
    bool hasSamplerObjects = false;
    bool hasMapBufferRange = false;
    bool hasQueryBufferObject = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool useVertexArrayObjects = false;
    bool hasDrawIndirect = false;
    bool hasBaseVertex = false;
    bool hasHalfFloatLinear = false;
    bool hasSeparateReadDrawFramebuffers = false;
    bool hasAlphaTestQCOM = false;
    bool hasDepthNonlinear = false;
    bool hasMultisampleAPPLE = false;
    // Clears also clear the coverage buffer.
    bool hasCoverageSample = false;
    bool hasES2Compatibility = false, hasES3Compatibility = false, hasES31Compatibility = false;
    bool useBlendForNoColorWrite = false;
    bool unbindBufferAfterUpdate = false;
    // glFinish before the first texture upload of each frame (no context sets it).
    bool finishBeforeFirstUpload = false;
    // The driver starts drawing only at a flush and then draws beside the
    // caller (llvmpipe): a flush after the frame's first draw lets it start
    // on it while the rest of the frame is still being issued.
    bool flushAfterFirstDraws = false;
    // Mip levels are chosen pixel by pixel in software (llvmpipe): a draw
    // whose every triangle maps under one texel to a pixel samples the base
    // level through a sampler without mipmaps, as it would anyway.
    bool samplesBaseLevelWhereMagnified = false;
    // Every pixel a triangle covers is shaded in software (llvmpipe): a draw
    // whose program discards pixels below an alpha cutoff is drawn only where
    // its texture reaches the cutoff, in pieces, each under its scissor.
    bool drawsAlphaCutoffInPieces = false;
    // Render-target bindings are applied when set, not at the next draw (no context sets it).
    bool bindRenderTargetsImmediately = false;
    bool hasPackedDepthStencil = false;
    bool hasAdvancedBlendCoherent = false;
    bool hasPolygonMode = false;
    // Compressed textures need power-of-two sizes on restricted-NPOT hardware.
    bool compressedNPOTRestricted = false;
};

// The one process-wide record of what the graphics hardware and driver can
// do. Filled by the device when it is created, completed by
// DeriveRenderPathSupport, read-only afterwards.
struct GfxDeviceCaps
{
    GfxDeviceCaps();
    GfxDeviceCaps(const GfxDeviceCaps&) = delete;
    GfxDeviceCaps& operator=(const GfxDeviceCaps&) = delete;
    // Back to the construction values (tests and a device re-creation).
    void Reset();

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string fixedVersionString;
    std::string driverVersionString;

    int32_t shaderLevel;
    int32_t extraVertexChannels;
    float videoMemoryMB;
    int32_t maxLights;
    int32_t maxAnisoLevel;
    int32_t maxTexImageUnits;
    int32_t maxTexUnits;
    int32_t maxTextureSize;
    int32_t maxCubeMapSize;
    int32_t maxRenderTextureSize;
    int32_t maxMRTs;
    int32_t npotTextureSupport;
    int32_t npotRenderTextureSupport;

    bool hasMixedBitDepthMRTs, hasAnisoFilter, hasMipLevelBias, hasMipMaxLevel, hasFixedFunction, hasMultiSample,
        hasMultiSampleAutoResolve, hasBlendColorFactors, hasSeparateAlphaBlend, hasBlendSub, hasBlendMinMax,
        hasBlendLogicOps, hasBlendAdvanced, hasS3TCCompression, hasTimerQuery, hasMipMappedRenderTextures, hasNativeQuads,
        has3DTextures, hasSRGBReadWrite, hasComputeShaders, hasInstancing, hasClearSubRect, hasRenderToTexture,
        hasRenderToCubemap, hasRenderTo3DTexture, hasRenderTargetStencil, hasShadowMaps, hasStencilInDepthTexture,
        hasNativeDepthTexture, hasReadableDepthBuffer, hasNativeShadowMap, hasShadowCascades, hasTwoSidedStencil,
        hasVertexHalfFloat, needsVertexColorSwizzle, hasGrabPass, hasDeferredLighting, hasDeferredShading,
        disableSoftShadows;
    bool hasMultisampleRenderToTexture, hasSRGBRenderTextures, hasFramebufferSRGBControl, hasShadowSamplers;
    // Shadow maps sampled bilinear whatever the light asks, or never
    // bilinear; no device here sets either.
    bool forceShadowMapBilinear, noShadowMapBilinear;
    bool isGLES, isES20, isDesktopGL, isDesktopCore, isMobileGPUFamily;
    // Whether the player may render in linear colour space: false on the
    // OpenGL ES device, whatever its sRGB formats.
    bool supportsLinearColorSpace;
    // Immediate drawing goes through the dynamic vertex buffer (every device
    // here); without it the collector draws from buffers of its own.
    bool useDynamicVBOForImmediate;
    // Whether a texture's read of the current target turns the rows over:
    // false on both devices here, whose readbacks give the bottom row first
    // as textures store it.
    bool flipReadbackY;

    bool supportsTextureFormat[kTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteFormat[kRenderTextureFormatCount];

    GfxDeviceCapsGLES gles;

    // Sample counts a render target may have: bit n set = n samples, per
    // render-texture format (linear, then sRGB) and per depth format.
    int32_t renderTextureSampleCounts[2][kRenderTextureFormatCount];
    int32_t depthSampleCounts[3];
    // Vertex data the device reads: signed normalised bytes, and channels it
    // can feed from its default streams when a mesh lacks them.
    bool hasVertexSignedByte;
    uint32_t defaultVertexStreamMask;

    // Decides the deferred render paths from what the device filled in.
    void DeriveRenderPathSupport();
    // The Metal device's values (the rest keep their construction values).
    void InitMetal(const std::string& deviceName);
};

extern GfxDeviceCaps gGraphicsCaps;

// Physical memory in megabytes (cached); 0 when it cannot be read.
int GetSystemMemoryMB();
// Replaces the memory size the render-path decision reads (tests); -1 goes
// back to the real one.
void SetSystemMemoryMBOverride(int megabytes);

// The message shown when the running GPU is below what its context level
// requires; empty when it is supported.
std::string GetGpuNotSupportedMessage();
// The same decision for a given renderer code and record.
std::string GetGpuNotSupportedMessageFor(int renderer, const GfxDeviceCaps& caps);

// The identification strings as the OpenGL ES back end derives them from the
// version text: the "OpenGL "-prefixed form, the driver part and the ES major
// version (0 when the text does not begin with "OpenGL ES").
void DeriveGLVersionStrings(const std::string& versionString, std::string& fixedVersion, std::string& driverVersion,
                            int& glesVersionFromText);
