/*
 * Declares a device that answers every call from its own members. The setters fill them, the
 * getters read them back, and the private maps own the state objects that the m_Blend, m_Depth,
 * m_Stencil and m_Raster pointers refer to. Callers can drive a lost device by calling SetValid
 * and SetRecovers and then HandleInvalidState. Results are read from the log, the current state
 * getters and the counters, which work with logging off as well. GfxDeviceNull is the same device
 * with the log switched off.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/VertexDeclarationCache.h"

// A device that runs on the CPU only: it keeps every state it is given,
// interns state objects, holds buffers in memory, counts draws in the
// statistics and, when logging, records one line per call ("SetBlendState",
// "DrawBuffers ranges=1", ...). It is the device without output of a
// headless player and the device of tests that need no GPU.
class GfxDeviceRecording : public GfxDevice
{
public:
    // Logging is chosen here once; no method changes it later.
    explicit GfxDeviceRecording(bool logCalls = true);
    ~GfxDeviceRecording() override;

    // The recorded calls, oldest first.
    const std::vector<std::string>& GetLog() const { return m_Log; }
    // Empties the log only. Current states, interned objects and the present count stay, so a
    // state set before the call is still dropped as a repeat after it.
    void ClearLog() { m_Log.clear(); }
    int CountLogged(const std::string& prefix) const;
    // SetValid(false) makes the device report a lost state through IsValidState until
    // HandleInvalidState recovers it or this is called again.
    void SetValid(bool valid) { m_Valid = valid; }
    // Decides what the next HandleInvalidState returns, and whether the device is valid after it.
    void SetRecovers(bool recovers) { m_Recovers = recovers; }

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    // The Create methods return objects that the device owns: callers must not delete them, and
    // equal descriptions give the same pointer.
    DeviceBlendState* CreateBlendState(const GfxBlendDesc& desc) override;
    DeviceDepthState* CreateDepthState(const GfxDepthDesc& desc) override;
    DeviceStencilState* CreateStencilState(const GfxStencilDesc& desc) override;
    DeviceRasterState* CreateRasterState(const GfxRasterDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    // Null stands for the current raster state, so a new global bias or forced cull mode can be
    // applied without naming a state.
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetRevertBackfacing(bool enable) override;
    void SetForcedCullMode(int cullMode) override;
    // Leaves no line in the log; read it back with GetWireframe.
    void SetWireframe(bool enable) override { m_Wireframe = enable; }
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // Not const, because it may have to recompute the cached product.
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // The same matrix as GetProjectionMatrix: this device converts nothing for a graphics API.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetInvertWinding(bool invert) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    GfxTextureCombiners* CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool litOrVertexColored,
                                                bool separateSpecular) override;
    void DeleteTextureCombiners(GfxTextureCombiners*& combiners) override;
    void SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                             const ColorRGBAf* colors) override;
    void SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture, TextureDimension dimension, float mipBias) override;
    // Sampling settings are dropped without a log line, as nothing here samples a texture.
    void SetTextureParams(TextureID, TextureDimension, int, int, int, bool, int) override {}
    void ApplyPropertyBlock(const PropertyBlock& block) override;
    // No program ever runs on this device, whatever was set before.
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(Tintwork::SubProgram* subProgram) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const ColorRGBAf& color) override;
    IndexBuffer* CreateIndexBuffer() override;
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data) override;
    // Returns null if the range does not fit, so callers must check before writing. Size 0 means
    // the whole buffer.
    void* BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size) override;
    void EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten) override;
    void DeleteIndexBuffer(IndexBuffer* buffer) override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data) override;
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override;
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override;
    void DeleteVertexBuffer(VertexBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    // Needs a declaration to have any effect. The streams and channel assignments are not looked
    // at.
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                 TextureDimension dimension, int colorFormat, uint32_t flags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension dimension,
                                                 int depthFormat, uint32_t flags) override;
    // Sets the caller's handle to null; other copies of that handle are left dangling.
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // Only recorded: surfaces hold no pixels, so there is nothing to copy.
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override { RecordCall("ResolveColorSurface"); }
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    // Until SetRenderTargets is called, this is the device's own back buffer depth surface.
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int GetActiveRenderColorSurfaceCount() const override { return m_Targets.colorCount; }
    void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int format, int colorSpace) override;
    void DeleteTexture(TextureID texture) override;
    bool SkipFrameStartReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    // Changes only through SetValid and HandleInvalidState.
    bool IsValidState() override { return m_Valid; }
    bool HandleInvalidState() override;
    void FinishRendering() override { RecordCall("FinishRendering"); }
    // Everything lives in memory, so a lost context leaves nothing to make again.
    void ReloadResources() override { RecordCall("ReloadResources"); }
    // There is no graphics context to bind to a thread, so both ownership calls do nothing.
    void AcquireThreadOwnership() override {}
    void ReleaseThreadOwnership() override {}
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override;
    void BeforeDrawCall() override {}

    // These four return the state in effect. For raster it can differ from the pointer last passed
    // in, since bias and cull overrides are merged into it.
    const DeviceBlendState* GetCurrentBlendState() const { return m_Blend; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_Depth; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_Stencil; }
    const DeviceRasterState* GetCurrentRasterState() const { return m_Raster; }
    // Counted whether or not calls are logged.
    int GetPresentCount() const { return m_PresentCount; }
    size_t GetInternedStateCount() const;
    const ColorRGBAf& GetLastClearColor() const { return m_ClearColor; }

private:
    // Defined in the source file, so users of this header see only the IndexBuffer and
    // VertexBuffer bases.
    struct MemoryIndexBuffer;
    struct MemoryVertexBuffer;
    struct MemorySurface;

    void RecordCall(const std::string& line);

    bool m_LogCalls;
    std::vector<std::string> m_Log;
    // Each map owns its objects, keyed by description. An object's address does not change when
    // others are added, so pointers handed out earlier stay good.
    std::map<GfxBlendDesc, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<GfxDepthDesc, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<GfxStencilDesc, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<GfxRasterDesc, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    VertexDeclarationCache m_Declarations;
    // Borrowed from the maps above and never deleted through these pointers. The constructor's
    // InvalidateState replaces the null values.
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    // -1 marks that no reference value has been set since the last InvalidateState.
    float m_AlphaRef = -1.0f;
    int m_StencilRef = -1;
    Matrix4x4f m_World, m_View, m_Projection, m_WorldView;
    // Set by SetWorldMatrix and SetViewMatrix, cleared by GetWorldViewMatrix. Code that writes
    // m_World or m_View directly must set it too, or m_WorldView goes stale.
    bool m_WorldViewDirty = true;
    RectInt m_Viewport, m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertWinding = false;
    // Whether the device works now; m_Recovers is whether the next recovery will succeed.
    bool m_Valid = true;
    bool m_Recovers = true;
    int m_PresentCount = 0;
    ColorRGBAf m_ClearColor;
    // Holds plain handles and owns none of them; it starts with the two back surfaces below.
    RenderTargetSetup m_Targets;
    // The surfaces made by the two Create calls and not yet destroyed. Being listed here is what
    // allows a surface to be deleted.
    std::set<RenderSurfaceBase*> m_Surfaces;
    // Part of the device itself, so they must never enter m_Surfaces.
    RenderSurfaceBase m_BackColor, m_BackDepth;
};

// The device without output: the recording device that keeps no log.
class GfxDeviceNull : public GfxDeviceRecording
{
public:
    GfxDeviceNull() : GfxDeviceRecording(false) {}
};
