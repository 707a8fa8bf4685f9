#pragma once

#include "Runtime/Device/Textures/Texture.h"

// A texture the device renders into: described first, created on the device
// on demand, with a colour surface, a resolve surface for multisampling the
// device cannot sample, and a depth surface.
class RenderTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    VELKO_DECLARE_OBJECT_SERIALIZE(RenderTexture)

public:
    RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    size_t GetRuntimeMemorySize() const override;

    int GetDimension() const override { return m_Dimension; }
    bool CopyIntoImage(ImageReference&, int) const override { return false; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}

    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    void DiscardContents(bool color = true, bool depth = true);
    // Copies a rectangle of the current render target into the same place of
    // this texture (clipped to it), creating the texture first when needed.
    void GrabPixels(int left, int bottom, int width, int height);
    // Tells the device the contents will be read again (colour, depth, resolve).
    void MarkRestoreExpected();
    // Publishes the texture as a global shader texture, scale 1 and offset 0.
    void SetGlobalProperty(const char* name);

    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    void SetCreatedByScript(bool value) { m_CreatedByScript = value; }
    void SetDepthCreationOption(bool value) { m_DepthCreationOption = value; }
    void SetFlipY(bool flip);

    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDepthCreationOption() const { return m_DepthCreationOption; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool IsDepthBufferTexture() const { return m_DepthBufferIsTexture; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }

    // The active render texture (null while the back buffer is bound).
    static RenderTexture* GetActive();
    static void ReleaseAll();
    // After a context loss: the back buffer active and every created render
    // texture made again on the device.
    static void RecreateAll();
    // Bytes of the render textures created on the device, as its statistics
    // count them.
    static int64_t GetCreatedBytes();

private:
    void DestroySurfaces();
    void UpdateTexelSize();
    bool RefuseWhenCreated(const char* message);

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_CreatedByScript = false;
    bool m_DepthCreationOption = false;
    bool m_DepthBufferIsTexture = false;
    bool m_InList = false;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_ResolveSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    int32_t m_MemorySize = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(RenderTexture)

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

int32_t EstimateRenderTextureMemory(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension, bool mipMap);

// Binding a render texture (or the back buffer, for null) as the target.
// Flags: 1 keep the viewport, 2 passed to the device, 4 discard colour, 8
// discard depth.
bool RenderTextureSetActiveHelper(RenderTexture* texture, int mip, int face, int flags);
// The texture, created when it is not yet; null when render textures are
// unsupported or creation failed.
RenderTexture* EnsureRenderTextureCreated(RenderTexture* texture);
// Marks the contents of a texture's surfaces (the back buffer's with none)
// as not needed any more.
void DiscardRenderTargetContents(RenderTexture* texture, bool color, bool depth);
// Binds a built setup (false for a volume texture), resolving the texture it
// leaves, and sets the viewport unless flag 1 asks not to.
bool SetRenderTargetsAndViewport(RenderTexture* texture, const RenderTargetSetup& setup, int flags);
bool SetRenderTargetSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture, int mip, int face,
                             int flags);

// The viewport of a bound back buffer: the rendering camera's pixel rectangle,
// else the window's, in whole pixels. The camera module, which owns both,
// fills the hook "BackBufferViewportSource" through the setter; while it is
// empty, binding the back buffer keeps the viewport.
using BackBufferViewportSource = bool (*)(RectInt& viewport);
void SetBackBufferViewportSource(BackBufferViewportSource source);

// A read rectangle starting left of or below the target loses that part.
inline void ClipReadRectToTarget(int& x, int& y, int& width, int& height)
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
}

// A render buffer as scripts hold it: its render texture and one surface.
struct ScriptingRenderBuffer
{
    int32_t m_RenderTextureInstanceID = 0;
    RenderSurfaceHandle m_BufferPtr = nullptr;
};
// The script API's simple render-target call: one colour and one depth
// buffer; an unknown render texture or a back-buffer surface selects the
// back buffer. The buffers' one-shot load and store actions are used once.
void SetRenderTargetSimple(const ScriptingRenderBuffer& color, const ScriptingRenderBuffer& depth, int mipLevel, int cubeFace);

// The temporary render-texture pool's operations (its record lives with the
// device). Request flags: 1 cube map, 2 script-style, 4 depth creation option.
struct RenderBufferManager;
enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};
RenderTexture* GetTemporaryRenderTexture(RenderBufferManager* pool, int width, int height, int depthFormat, int colorFormat, int flags,
                                         int readWrite, int antiAliasing);
void ReleaseTemporaryRenderTexture(RenderBufferManager* pool, RenderTexture* texture);
void ReleaseAgedTemporaries(RenderBufferManager* pool, int maxAge);
void DestroyAllTemporaries(RenderBufferManager* pool);
