/*
 * Keeps the GPU surfaces behind a render texture and binds such textures, or the back buffer, as
 * the device's render targets. The setters only change stored fields and refuse once surfaces
 * exist; Create then checks those fields against the device's capabilities, builds colour, depth
 * and sometimes resolve surfaces, and adds their estimated size to the frame statistics. Release
 * undoes that, and the same object can be created again. Binding runs from
 * RenderTextureSetActiveHelper or SetRenderTargetSimple through SetRenderTargetSurfaces, which
 * fills in back buffer surfaces for null handles, to SetRenderTargetsAndViewport, which resolves
 * the outgoing multisampled texture before it switches. The active texture is kept by the device,
 * while a list of awakened textures lets ReleaseAll and RecreateAll reach them.
 */
#include "Runtime/Device/Textures/RenderTexture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderTargetActions.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/TexEnv.h"

namespace
{
// Asked for the viewport when the back buffer is bound; SetBackBufferViewportSource fills it in.
Hook<BackBufferViewportSource> s_BackBufferViewportSource("BackBufferViewportSource");
// Every awakened render texture (for ReleaseAll); main thread only.
std::vector<RenderTexture*>& RenderTextureList()
{
    // A function-local static is built on first use, so the list does not depend on the order in
    // which other files' globals are initialised.
    static std::vector<RenderTexture*> list;
    return list;
}

// Indexed by render texture format, so the entries must stay in the order of the format values. A
// new format without an entry here would silently count as 0 bytes.
const uint8_t kRTBytesPerPixel[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};

// A power of two has a single bit set, and subtracting 1 clears it: 64 & 63 is 0, but 96 & 95 is
// 64. Zero and negative sizes are rejected first, since 0 would pass the bit test.
bool IsPowerOfTwoSize(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
bool SupportsRenderTextures()
{
    return gGraphicsCaps.hasRenderToTexture;
}
} // namespace

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    // The second id is reserved up front and used only if Create makes the depth buffer readable
    // as a texture. Without a device it stays 0, which the destructor takes as nothing to free.
    m_SecondaryTexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

RenderTexture::~RenderTexture()
{
    // Only for one never registered: the clean-up frees it on the main
    // thread, and the destructor may run on the deleter thread.
    if (m_SecondaryTexID != 0 && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
}

// Order matters: the surfaces go first, then the list entry, so that ReleaseAll cannot reach a
// dead object. The second id is unregistered before it is freed, so the registry never maps a
// freed id to this texture, and it is then zeroed so the destructor does not free it again.
void RenderTexture::CleanupBeforeDestroy()
{
    Release();
    std::vector<RenderTexture*>& list = RenderTextureList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_InList = false;
    TextureIdRegistry::Unregister(m_SecondaryTexID);
    if (IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_SecondaryTexID);
    m_SecondaryTexID = 0;
    Super::CleanupBeforeDestroy();
}

// Returns true, after logging, when the caller must leave its field alone. Existing surfaces were
// built from these fields, so a change now would make the object disagree with them. Setters that
// ignore an unchanged value test for that first, because this call logs an error.
bool RenderTexture::RefuseWhenCreated(const char* message)
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

// The value is not range-checked here; Create rejects anything below 1.
void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Can't resize already created RenderTexture"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Can't resize already created RenderTexture"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("Can't change color format of already created RenderTexture"))
        return;
    // The default is turned into a concrete format before the range check, so the stored value is
    // what the device chose at the time of this call.
    if (format == kRTFormatDefault)
        format = IsGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    if (format < 0 || format >= kRTFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseWhenCreated("Can't change depth format of already created RenderTexture"))
        return;
    // Depth formats are 0 for none, 1 for 16 bits and 2 for a 4-byte format; the value also
    // indexes the byte table in EstimateRenderTextureMemory.
    if (format < 0 || format > 2)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension || RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    // Validity is tested before the created check, so a bad count reports itself as invalid even
    // on a created texture.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The request is reduced to what the device can do before it is compared. Asking for mipmaps
    // on a device without them is then the same as asking for none, and passes silently if none
    // were set.
    const bool value = mipMap && gGraphicsCaps.hasMipMappedRenderTextures;
    if (value == m_MipMap || RefuseWhenCreated("Setting mipmap mode of already render texture is not supported!"))
        return;
    m_MipMap = value;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips || RefuseWhenCreated("Can't change mipmap generation of already created RenderTexture"))
        return;
    // Manual mip generation is refused for a mipmapped texture with a depth buffer: the request is
    // turned back to automatic with a warning, and the setter still completes.
    if (!generate && m_MipMap && m_DepthFormat != 0)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("Can't change sRGB mode of already created RenderTexture"))
        return;
    const int hdr = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // The flag holds only in active colour space 1 and for formats other than the device's default
    // HDR one. It reads m_ColorFormat, so set the colour format first; a later format change does
    // not re-evaluate it.
    m_SRGB = sRGB && GetShaderActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

// Only the sign of the vertical texel size carries the flip. At height 256, true gives +1/256 and
// false gives -1/256; taking the absolute value first makes repeated calls harmless. A size of 0
// means none has been computed yet.
void RenderTexture::SetFlipY(bool flip)
{
    if (m_TexelSizeY != 0.0f)
        m_TexelSizeY = flip ? std::abs(m_TexelSizeY) : -std::abs(m_TexelSizeY);
}

int RenderTexture::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Estimates the bytes of one sample per pixel. For a 256x256 cube at 4 bytes per pixel with
// mipmaps and depth format 2, colour is 262144 * 6 = 1572864, mipmaps add a third to make 2097152,
// and depth adds 262144, giving 2359296. Depth is counted once, without faces or mipmaps.
int32_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension, bool mipMap)
{
    int32_t bytes = colorFormat >= 0 && colorFormat < kRTFormatCount ? kRTBytesPerPixel[colorFormat] : 0;
    // With native depth or shadow map textures the pixels live in the depth surface, so the colour
    // surface costs nothing.
    if ((colorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
        (colorFormat == kRTFormatShadowmap && gGraphicsCaps.hasNativeShadowMap))
        bytes = 0;
    static const int32_t kDepthBytes[3] = {0, 2, 4};
    const int32_t pixels = width * height;
    int32_t color = bytes * pixels;
    if (dimension == kTexDimCube)
        color *= 6;
    else if (dimension == kTexDim3D)
        color *= volumeDepth;
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (gGraphicsCaps.hasMipMappedRenderTextures && mipMap)
        color += color / 3;
    return color + pixels * (depthFormat >= 0 && depthFormat <= 2 ? kDepthBytes[depthFormat] : 0);
}

size_t RenderTexture::GetRuntimeMemorySize() const
{
    return size_t(m_AntiAliasing) *
           size_t(EstimateRenderTextureMemory(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap));
}

// Builds the surfaces from the stored fields, and may alter those fields on the way: an oversized
// texture is shrunk and a native depth texture gains a depth buffer. Calling it on a created
// texture does nothing and returns true, so callers can use it freely to make sure the surfaces
// exist.
bool RenderTexture::Create()
{
    if (!SupportsRenderTextures() || !IsGfxDevice())
        return false;
    if (IsCreated())
        return true;
    const int id = GetInstanceID();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!IsPowerOfTwoSize(m_Width) || !IsPowerOfTwoSize(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    // Oversized power-of-two textures are halved on both sides until the device accepts them, with
    // 4 as the smallest side: 8192x4096 becomes 4096x2048. Other sizes fail instead, as halving
    // them would not keep exact proportions. The reduced size is written to the fields and
    // survives a later Release.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwoSize(m_Width) || !IsPowerOfTwoSize(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        if (gGraphicsCaps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (!gGraphicsCaps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    if ((!IsPowerOfTwoSize(m_Width) || !IsPowerOfTwoSize(m_Height)) && gGraphicsCaps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!gGraphicsCaps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!gGraphicsCaps.has3DTextures || !gGraphicsCaps.hasRenderTo3DTexture))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    // In this case the depth surface is the texture that shaders sample, so it takes the main
    // texture id below and cannot be absent.
    const bool nativeDepth = (m_ColorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
                             (m_ColorFormat == kRTFormatShadowmap && gGraphicsCaps.hasNativeShadowMap);
    if (nativeDepth && m_DepthFormat == 0)
    {
        WarningStringObject(
            "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.", id);
        m_DepthFormat = 1;
    }
    // Evaluated after the size loop, since it depends on the final width and height.
    const bool mips = m_MipMap && gGraphicsCaps.hasMipMappedRenderTextures && IsPowerOfTwoSize(m_Width) && IsPowerOfTwoSize(m_Height);
    // The generic default formats are resolved into a local, so m_ColorFormat keeps what was asked
    // for and a later Create can resolve it anew.
    int format = m_ColorFormat;
    if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    else if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!gGraphicsCaps.hasMultiSample)
        samples = 1;
    // The largest count up to the asked one that both the colour format and
    // the depth format allow.
    const int32_t colorCounts = gGraphicsCaps.renderTextureSampleCounts[m_SRGB ? 1 : 0][std::clamp(format, 0, kRenderTextureFormatCount - 1)];
    const int32_t depthCounts = gGraphicsCaps.depthSampleCounts[std::clamp(m_DepthFormat, 0, 2)];
    // Bit n of a mask means n samples are allowed. If 8 are asked for and both masks share only
    // bits 2 and 4, bit 8 fails and the count drops to 4. Below 2 the loop stops, as a single
    // sample needs no support bit. m_AntiAliasing keeps the requested count.
    while (samples >= 2 && ((colorCounts & depthCounts & (1 << samples)) == 0 || samples > gGraphicsCaps.gles.maxSamples))
        samples = samples > 3 ? samples / 2 : 1;
    // Cube and volume textures are made with a single sample whatever was asked for.
    if (m_Dimension != kTexDim2D)
        samples = 1;

    // Multisampled surfaces cannot be sampled here: a resolve surface carries the texture.
    TextureID colorID = 0, resolveID = 0, depthID = 0;
    // The main texture id goes to whichever surface shaders will read: depth for native depth
    // formats, resolve when multisampled, colour otherwise. The ids left at 0 mark surfaces
    // without a texture.
    if (nativeDepth)
        depthID = samples < 2 ? m_TexID : 0;
    else if (samples > 1)
        resolveID = m_TexID;
    else
        colorID = m_TexID;
    m_DepthBufferIsTexture = false;
    // An ordinary single-sampled 2D texture can also expose its depth buffer, under the second id.
    // Native depth is excluded because its depth already uses the main id.
    if (!nativeDepth && m_Dimension == kTexDim2D && samples < 2 && m_DepthFormat != 0 && gGraphicsCaps.hasReadableDepthBuffer)
    {
        depthID = m_SecondaryTexID;
        m_DepthBufferIsTexture = true;
    }
    uint32_t colorFlags = 0;
    if (mips && samples < 2)
        colorFlags |= 2;
    if (m_SRGB)
        colorFlags |= 4;
    if (nativeDepth || (colorID == 0 && samples < 2))
        colorFlags |= 64;
    if (m_GenerateMips)
        colorFlags |= 128;
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, TextureDimension(m_Dimension),
                                                     format, colorFlags);
    // Same size and format as the colour surface but one sample; SetRenderTargetsAndViewport
    // resolves into it when the texture stops being the target.
    if (samples >= 2)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth, TextureDimension(m_Dimension),
                                                           format, colorFlags | 512);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowmap)
        depthFlags |= 8;
    if (m_DepthCreationOption)
        depthFlags |= 32;
    if (depthID == 0 && m_DepthFormat == 0)
        depthFlags |= 64;
    m_DepthSurface =
        device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, TextureDimension(m_Dimension), m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }
    // The amount added is remembered, so that DestroySurfaces takes off exactly the same figure.
    m_MemorySize = int32_t(GetRuntimeMemorySize());
    device.GetFrameStats().ChangeRenderTextureBytes(m_MemorySize);
    TextureIdRegistry::Register(m_TexID, this);
    if (m_DepthBufferIsTexture)
        TextureIdRegistry::Register(m_SecondaryTexID, this);
    if (m_CreatedByScript)
    {
        device.SetSurfaceFlags(m_ColorSurface, 2, ~3u);
        device.SetSurfaceFlags(m_DepthSurface, 2, ~3u);
    }
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    // The size may have been halved above, so the texel size is computed again.
    UpdateTexelSize();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated() && m_ResolveSurface == nullptr)
        return;
    // The amount is cleared before the surfaces go, so it cannot be subtracted twice.
    const int64_t bytes = m_MemorySize;
    m_MemorySize = 0;
    // With the device gone there is nothing to destroy and no statistics to correct, as both
    // belong to it; only the stale handles are dropped.
    if (!IsGfxDevice())
    {
        m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().ChangeRenderTextureBytes(-bytes);
    // The device deletes a surface's texture with it; the ids stay ours.
    device.DestroyRenderSurface(m_ColorSurface);
    device.DestroyRenderSurface(m_ResolveSurface);
    device.DestroyRenderSurface(m_DepthSurface);
}

// Destroys the surfaces but keeps the settings and texture ids, so Create can rebuild the texture.
void RenderTexture::Release()
{
    // GetActive returns null without a device, so reaching the body means one exists. The device
    // must forget the texture before its surfaces are destroyed, or it would keep a target that is
    // gone.
    if (GetActive() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (IsCreated())
        DiscardRenderTargetContents(this, color, depth);
}

// A null texture stands for the back buffer, which has no resolve surface here. For a multisampled
// texture the colour request covers both the multisampled surface and its resolve surface.
void DiscardRenderTargetContents(RenderTexture* texture, bool color, bool depth)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle colorSurface = texture != nullptr ? texture->GetColorSurface() : device.GetBackBufferColorSurface();
    RenderSurfaceHandle resolveSurface = texture != nullptr ? texture->GetResolveSurface() : nullptr;
    RenderSurfaceHandle depthSurface = texture != nullptr ? texture->GetDepthSurface() : device.GetBackBufferDepthSurface();
    if (color)
    {
        if (colorSurface != nullptr)
            device.DiscardContents(colorSurface);
        if (resolveSurface != nullptr)
            device.DiscardContents(resolveSurface);
    }
    if (depth && depthSurface != nullptr)
        device.DiscardContents(depthSurface);
}

// Both sizes come out positive, so a sign set through SetFlipY lasts only until this runs again,
// for example from SetHeight. With a zero width or height the previous values stay, which avoids a
// division by zero.
void RenderTexture::UpdateTexelSize()
{
    m_UVScaleX = m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }
}

void RenderTexture::ApplySettings()
{
    // These overrides are written into the stored settings, not just passed on, so they persist
    // after the call.
    if (IsHalfOrDepthRenderTextureFormat(m_ColorFormat) && !gGraphicsCaps.hasNativeDepthTexture)
        m_TextureSettings.m_FilterMode = 0;
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthBufferIsTexture)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetUploadColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
    // The readable depth texture has its own id and must be given the same settings separately.
    if (m_DepthBufferIsTexture)
        m_TextureSettings.Apply(m_SecondaryTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

// Brings loaded values into the ranges the rest of the class relies on, as they bypass the
// setters. The formats are repaired first, because the later steps and the device tables use them.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Stored formats index the device's format tables.
    const auto refuseStoredFormat = [this](const char* which, int& format)
    {
        ErrorStringObject(("RenderTexture '" + std::string(GetName()) + "': stored " + which + " format " + std::to_string(format) +
                           " is unknown; read as 0")
                              .c_str(),
                          GetInstanceID());
        format = 0;
    };
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount)
        refuseStoredFormat("color", m_ColorFormat);
    if (m_DepthFormat < 0 || m_DepthFormat > 2)
        refuseStoredFormat("depth", m_DepthFormat);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Create rejects cubes with unequal sides, so the width decides.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if ((!IsPowerOfTwoSize(m_Width) || !IsPowerOfTwoSize(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    // The flag keeps a second awakening from adding the texture to the list twice.
    if (!m_InList)
    {
        RenderTextureList().push_back(this);
        m_InList = true;
    }
    UpdateTexelSize();
}

RenderTexture* RenderTexture::GetActive()
{
    // The device keeps it, so a device made anew starts on its back buffer.
    return IsGfxDevice() ? GetGfxDevice().GetActiveRenderTexture() : nullptr;
}

int64_t RenderTexture::GetCreatedBytes()
{
    return IsGfxDevice() ? GetGfxDevice().GetFrameStats().GetRenderTextureBytes() : 0;
}

// The back buffer is bound first, so that no texture is active when released; otherwise Release
// would report an error for it. Release leaves the list unchanged, so iterating over it directly
// works.
void RenderTexture::ReleaseAll()
{
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    for (RenderTexture* t : RenderTextureList())
        t->Release();
}

void RenderTexture::RecreateAll()
{
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    for (RenderTexture* t : RenderTextureList())
    {
        // Textures that had no surfaces are left that way; they are created on first use.
        if (!t->IsCreated())
            continue;
        t->Release();
        t->Create();
    }
}

// Returns null both for no texture and for one that could not be created, so callers need a single
// test.
RenderTexture* EnsureRenderTextureCreated(RenderTexture* texture)
{
    if (texture == nullptr || !SupportsRenderTextures() || !texture->Create())
        return nullptr;
    return texture;
}

// Binds a texture, creating it if needed. When creation fails or the texture is null, the null
// handles passed on select the back buffer, so the result can be true although the requested
// texture was not bound.
bool RenderTextureSetActiveHelper(RenderTexture* texture, int mip, int face, int flags)
{
    if (texture != nullptr && SupportsRenderTextures())
        texture = EnsureRenderTextureCreated(texture);
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    if (texture != nullptr && SupportsRenderTextures())
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
        if (!texture->HasMipMap())
            mip = 0;
    }
    else
    {
        texture = nullptr;
        mip = 0;
    }
    return SetRenderTargetSurfaces(1, &color, depth, texture, mip, face, flags);
}

// Null colour or depth handles mean the back buffer's. The colour array belongs to the caller, and
// its first entry is overwritten with null when render textures are unsupported.
bool SetRenderTargetSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture, int mip, int face,
                             int flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTargetSetup setup;
    if (!SupportsRenderTextures())
    {
        count = 1;
        colors[0] = nullptr;
        depth = nullptr;
    }
    setup.colorCount = std::clamp(count, 1, int(kMaxColorRenderTargets));
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = colors[i] != nullptr ? colors[i] : device.GetBackBufferColorSurface();
    setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
    // Takes the surfaces' pending actions first, so that flags 4 and 8 below override the load
    // actions.
    TakeSurfaceActions(setup);
    // Flags 4 and 8: the earlier colour or depth contents are not needed.
    for (int i = 0; i < setup.colorCount; ++i)
        if ((flags & 4) && setup.color[i] != nullptr)
            setup.colorLoadAction[i] = 2;
    if ((flags & 8) && setup.depth != nullptr)
        setup.depthLoadAction = 2;
    // The mip is limited to the levels the first colour surface can have: if its full chain has 9
    // levels, a request for 12 becomes 8. The back buffer has only level 0.
    const bool backBuffer = setup.color[0] == device.GetBackBufferColorSurface();
    const int maxMip =
        backBuffer || setup.color[0] == nullptr ? 0 : CalculateMipMapCount3D(setup.color[0]->width, setup.color[0]->height, 1) - 1;
    setup.mipLevel = std::clamp(mip, 0, std::max(maxMip, 0));
    setup.cubeFace = face;
    // Translates the caller's bits to the set-up's: 4 becomes 1, 8 becomes 2 and 2 becomes 8, so
    // flags 6 gives 9. Bit 1 is not passed on; it is read later to skip the viewport.
    setup.flags = ((flags & 4) ? 1 : 0) | ((flags & 8) ? 2 : 0) | ((flags & 2) ? 8 : 0);
    return SetRenderTargetsAndViewport(texture, setup, flags);
}

void SetBackBufferViewportSource(BackBufferViewportSource source)
{
    s_BackBufferViewportSource.Fill(source);
}

bool SetRenderTargetsAndViewport(RenderTexture* texture, const RenderTargetSetup& setup, int flags)
{
    // Volume textures are refused before any device state changes, so the previous targets stay
    // bound.
    if (texture != nullptr && texture->GetDimension() == kTexDim3D)
        return false;
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool backBuffer = setup.color[0] == device.GetBackBufferColorSurface();
    RenderTexture* active = device.GetActiveRenderTexture();
    // The outgoing texture must be resolved while it is still the active one, or its resolve
    // surface would miss what was just drawn. This happens when the first colour surface changes,
    // or when set-up flag 2 is given. The resolve surface is tested too, since Create may have
    // fallen back to one sample.
    if ((device.GetActiveRenderColorSurface(0) != setup.color[0] || (setup.flags & 2)) && active != nullptr &&
        active->GetAntiAliasing() >= 2 && active->GetResolveSurface() != nullptr)
        device.ResolveColorSurface(active->GetColorSurface(), active->GetResolveSurface());
    device.SetRenderTargets(setup);
    device.SetActiveRenderTexture(texture, setup.mipLevel, setup.cubeFace);
    if (!(flags & 1))
    {
        RectInt viewport;
        if (!backBuffer && setup.color[0] != nullptr)
        {
            // The viewport covers the chosen mip level: a width of 256 at mip 3 gives 32.
            viewport.width = setup.color[0]->width >> setup.mipLevel;
            viewport.height = setup.color[0]->height >> setup.mipLevel;
            device.SetViewport(viewport);
        }
        else if (backBuffer && s_BackBufferViewportSource.CallOr(false, viewport))
            device.SetViewport(viewport);
    }
    // The projection is inverted for every target other than the back buffer.
    device.SetInvertProjectionMatrix(!backBuffer);
    return true;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
VELKO_IMPLEMENT_CLASS(RenderTexture)

void SetRenderTargetSimple(const ScriptingRenderBuffer& color, const ScriptingRenderBuffer& depth, int mipLevel, int cubeFace)
{
    // The one-shot actions are taken off both surfaces first, whatever follows.
    uint8_t actions[2][2] = {};
    RenderSurfaceHandle surfaces[2] = {color.m_BufferPtr, depth.m_BufferPtr};
    // Zeroing the surface fields makes the actions apply once. If the function leaves early below,
    // they are dropped and cannot leak into a later binding.
    for (int i = 0; i < 2; ++i)
        if (surfaces[i] != nullptr)
        {
            actions[i][0] = surfaces[i]->loadAction;
            actions[i][1] = surfaces[i]->storeAction;
            surfaces[i]->loadAction = surfaces[i]->storeAction = 0;
        }

    // The texture is looked up by instance id, so one destroyed since the buffer was obtained
    // gives null and the back buffer is bound instead.
    Object* object = Object::IDToPointer(color.m_RenderTextureInstanceID);
    RenderTexture* texture = object != nullptr && object->IsDerivedFrom<RenderTexture>() ? static_cast<RenderTexture*>(object) : nullptr;
    const bool backBufferSurface = IsGfxDevice() && color.m_BufferPtr != nullptr && color.m_BufferPtr == GetGfxDevice().GetBackBufferColorSurface();
    if (texture == nullptr || backBufferSurface)
    {
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle colorSurface = SupportsRenderTextures() ? color.m_BufferPtr : device.GetBackBufferColorSurface();
    RenderSurfaceHandle depthSurface = SupportsRenderTextures() ? depth.m_BufferPtr : device.GetBackBufferDepthSurface();
    // The surfaces carry the actions into the set-up, which takes them off again.
    if (colorSurface != nullptr)
    {
        colorSurface->loadAction = actions[0][0];
        colorSurface->storeAction = actions[0][1];
    }
    if (depthSurface != nullptr)
    {
        depthSurface->loadAction = actions[1][0];
        depthSurface->storeAction = actions[1][1];
    }
    SetRenderTargetSurfaces(1, &colorSurface, depthSurface, texture, mipLevel, cubeFace, 0);
}

void RenderTexture::GrabPixels(int left, int bottom, int width, int height)
{
    // Create can fail, so the target is tested afterwards instead of relying on its result.
    if (!IsCreated())
        Create();
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (target == nullptr || !IsGfxDevice())
        return;
    ClipReadRectToTarget(left, bottom, width, height);
    // The copy cannot exceed this texture: an 800x600 rectangle still whole after clipping is cut
    // to 512x512 for a 512x512 texture. A rectangle left empty ends the call without touching the
    // device.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthSurface, left, bottom, width, height);
    device.GetFrameStats().AddRenderTargetChange();
}

void RenderTexture::MarkRestoreExpected()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The resolve surface is included because it carries the texture when multisampling is on.
    for (RenderSurfaceHandle surface : {m_ColorSurface, m_DepthSurface, m_ResolveSurface})
        device.MarkSurfaceRestoreExpected(surface);
}

void RenderTexture::SetGlobalProperty(const char* name)
{
    const int id = FastPropertyName::FindOrCreate(name);
    Tintwork::PropertySheet& global = GetGlobalProperties();
    global.SetTexture(id, this);
    // Scale and offset are stored with the property, not the texture, so they are reset to keep
    // values set earlier under the same name from applying to this texture.
    if (Tintwork::PropertySheet::TextureProperty* property = global.GetTextureProperty(id))
    {
        property->texEnv->SetScale(1.0f, 1.0f);
        property->texEnv->SetOffset(0.0f, 0.0f);
    }
}
