/*
 * Keeps the process-wide record of graphics abilities and answers questions derived from it:
 * whether deferred lighting can run, whether the GPU meets its context level, and how a GL version
 * text splits into parts. The constructor fills the record with modest defaults through Reset. A
 * device then overwrites what it knows, and DeriveRenderPathSupport must run after that because it
 * reads those fields. The support messages use the GL version, level and renderer name, so they
 * too depend on a filled record.
 */
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

GfxDeviceCaps gGraphicsCaps;

namespace
{
int s_MemoryOverride = -1;

// A result longer than 511 characters is cut, because snprintf stays within the buffer and ends
// the text with a zero. Formats that use only the name work too, since printf ignores surplus
// arguments.
std::string Format(const char* format, const char* name, int major, int minor)
{
    char buffer[512];
    snprintf(buffer, sizeof(buffer), format, name, major, minor);
    return buffer;
}
} // namespace

GfxDeviceCaps::GfxDeviceCaps()
{
    Reset();
}

// The record cannot be copied or assigned, so the defaults are written field by field. A field
// added to the struct without its own initializer needs a line here, or a second device would
// inherit the first one's value.
void GfxDeviceCaps::Reset()
{
    rendererString.clear();
    vendorString.clear();
    versionString.clear();
    fixedVersionString.clear();
    driverVersionString.clear();
    shaderLevel = 20;
    extraVertexChannels = 4;
    videoMemoryMB = 16.0f;
    maxLights = 8;
    maxAnisoLevel = 1;
    maxTexImageUnits = 8;
    maxTexUnits = 1;
    maxTextureSize = 256;
    maxCubeMapSize = 64;
    maxRenderTextureSize = 128;
    maxMRTs = 1;
    npotTextureSupport = 0;
    npotRenderTextureSupport = 0;

    hasMixedBitDepthMRTs = hasAnisoFilter = hasMipLevelBias = hasMipMaxLevel = false;
    hasFixedFunction = true;
    hasMultiSample = hasMultiSampleAutoResolve = hasBlendColorFactors = hasSeparateAlphaBlend = hasBlendSub = false;
    hasBlendMinMax = hasBlendLogicOps = hasBlendAdvanced = hasS3TCCompression = hasTimerQuery = false;
    hasMipMappedRenderTextures = hasNativeQuads = has3DTextures = hasSRGBReadWrite = hasComputeShaders = false;
    hasInstancing = false;
    supportsLinearColorSpace = false;
    useDynamicVBOForImmediate = true;
    flipReadbackY = false;
    hasClearSubRect = true;
    hasRenderToTexture = hasRenderToCubemap = hasRenderTo3DTexture = hasRenderTargetStencil = false;
    hasShadowMaps = true;
    hasStencilInDepthTexture = hasNativeDepthTexture = hasReadableDepthBuffer = hasNativeShadowMap = false;
    hasShadowCascades = true;
    hasTwoSidedStencil = hasVertexHalfFloat = needsVertexColorSwizzle = false;
    hasGrabPass = true;
    hasDeferredLighting = hasDeferredShading = disableSoftShadows = false;
    hasMultisampleRenderToTexture = hasSRGBRenderTextures = hasFramebufferSRGBControl = false;
    hasShadowSamplers = true;
    forceShadowMapBilinear = noShadowMapBilinear = false;
    isGLES = isES20 = isMobileGPUFamily = false;
    isDesktopGL = isDesktopCore = true;

    for (int i = 0; i < kTextureFormatCount; ++i)
        supportsTextureFormat[i] = i <= 21;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
    {
        supportsRenderTextureFormat[i] = i == kRenderTextureFormatDefault || i == kRenderTextureFormatDefaultHDR;
        supportsRandomWriteFormat[i] = false;
    }
    // Assigning a fresh object brings back the initializers written in that struct, so fields
    // added there need no line here.
    gles = GfxDeviceCapsGLES();
    // Bit 1 stands for one sample: 1 << 1 is 2, so only single-sample targets are offered until a
    // device adds more.
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        renderTextureSampleCounts[0][i] = renderTextureSampleCounts[1][i] = 1 << 1;
    for (int32_t& counts : depthSampleCounts)
        counts = 1 << 1;
    hasVertexSignedByte = true;
    // Every channel but the position.
    defaultVertexStreamMask = 0xFE;
}

void GfxDeviceCaps::DeriveRenderPathSupport()
{
    const int memory = GetSystemMemoryMB();
    // An unknown memory size (0) counts as enough; otherwise 449 MB fails and 450 MB passes. With
    // the values from Reset the result is false at the first test, shader level 20 against 30.
    hasDeferredLighting = shaderLevel >= 30 && hasRenderToTexture && supportsRenderTextureFormat[kRenderTextureFormatDepth] &&
                          hasStencilInDepthTexture && hasTwoSidedStencil && (memory > 449 || memory == 0);
    // No device offers the deferred shading path: cameras asking for it draw
    // forward, and shaders drop their deferred-only passes.
    hasDeferredShading = false;
}

int GetSystemMemoryMB()
{
    // Zero is a valid override and stands for an unreadable size; only negative values fall
    // through to the real one.
    if (s_MemoryOverride >= 0)
        return s_MemoryOverride;
    static const int s_Memory = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // Widened before multiplying, as long may have only 32 bits: 1048576 pages of 4096 bytes
        // are 4294967296 bytes, which gives 4096 MB.
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }();
    return s_Memory;
}

void SetSystemMemoryMBOverride(int megabytes)
{
    s_MemoryOverride = megabytes;
}

std::string GetGpuNotSupportedMessageFor(int renderer, const GfxDeviceCaps& caps)
{
    const int major = caps.gles.glMajorVersion;
    const int minor = caps.gles.glMinorVersion;
    // One number makes versions comparable: 3.1 becomes 31, so the test > 30 accepts 3.1 and
    // later, while 3.0 becomes 30 and gets the message.
    const int version = 10 * major + minor;
    const char* name = caps.rendererString.c_str();
    const int level = caps.gles.level;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        if (level >= kGLLevelES31 && level <= kGLLevelESLatest)
            return version > 30 ? std::string()
                                : Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name, major, minor);
        if (level == kGLLevelES20)
            return version > 19 ? std::string()
                                : Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name, major, minor);
        if (level == kGLLevelES30)
        {
            // A version still at its default 0.0 gets a text without numbers, instead of one
            // claiming support for OpenGL 0.0.
            if (version == 0)
                return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", name, 0, 0);
            return version > 29 ? std::string()
                                : Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", name, major, minor);
        }
        return std::string();
    }
    // Desktop GL is judged by its version alone; the context level plays no part.
    if (renderer == kGfxRendererOpenGLCore)
        return version > 31 ? std::string()
                            : Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", name, major, minor);
    return std::string();
}

std::string GetGpuNotSupportedMessage()
{
    // GetRealGfxDevice dereferences the current device when no real one is set, so it must not be
    // reached without one.
    if (!IsGfxDevice())
        return std::string();
    return GetGpuNotSupportedMessageFor(GetRealGfxDevice().GetRenderer(), gGraphicsCaps);
}

void DeriveGLVersionStrings(const std::string& versionString, std::string& fixedVersion, std::string& driverVersion,
                            int& glesVersionFromText)
{
    driverVersion = "n/a";
    glesVersionFromText = 0;
    // At most four blank-separated parts; the fourth keeps the rest from
    // right after the third's blank, further blanks included.
    std::vector<std::string> parts;
    // For "OpenGL ES 3.2 build 7" the parts are OpenGL, ES, 3.2 and "build 7": atoi stops at the
    // dot and gives 3, and the driver is "build 7". "4.5 Core" lacks the prefix, so it yields
    // "OpenGL 4.5 Core", "n/a" and 0.
    SplitStringLimited(versionString, ' ', parts, 4);
    if (parts.size() >= 3 && parts[0] == "OpenGL" && parts[1] == "ES")
    {
        glesVersionFromText = atoi(parts[2].c_str());
        if (parts.size() == 4)
            driverVersion = parts[3];
    }
    fixedVersion = (!parts.empty() && parts[0] == "OpenGL") ? versionString : "OpenGL " + versionString;
}
