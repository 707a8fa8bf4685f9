#pragma once

#include <map>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// The GLES form of a render surface: a texture (for a texture id) or a
// renderbuffer; the display's surfaces carry neither.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    GLenum internalFormat = 0;
    int32_t depth = 1; // slices of a volume surface
    int32_t dimension = 2; // of the texture: 2D, 3D (one slice is drawn at a time) or cube
    bool discardOnStore = false;
    bool hasStencil = false;
    bool isSystem = false;
    // Creation flags: bit 1 mipmapped, 2 sRGB, 3 shadow comparison, 6 dummy
    // (no GL storage), 7 mipmaps generated after rendering, 10 storage from
    // the VR device.
    uint32_t flags = 0;
};

// A set of render targets; also the key of the framebuffer cache.
struct RenderPassSetup
{
    RenderSurfaceGLES* color[kMaxColorRenderTargets] = {};
    RenderSurfaceGLES* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = -1;
    int32_t depthSlice = 0; // of volume surfaces

    bool operator<(const RenderPassSetup& o) const;
    bool operator==(const RenderPassSetup& o) const { return !(*this < o) && !(o < *this); }
};

// One framebuffer object per distinct setup, bound lazily: a target change
// only records the setup, the next draw, clear or read binds it and carries
// out the pending load actions.
class FramebufferManagerGLES
{
public:
    // Clears the bound framebuffer with every channel writable; the device
    // restores its own write masks afterwards.
    typedef void (*ClearFunction)(void* context, GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);

    FramebufferManagerGLES(ApiLayerGLES& api, ClearFunction clear, void* context) : m_Api(api), m_ClearFunction(clear), m_ClearContext(context) {}
    ~FramebufferManagerGLES();

    // The display's surfaces and the framebuffer that stands for them.
    void SetDefaultSurfaces(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, GLuint defaultFramebuffer);
    // Surfaces of the engine's own that frames begin on, through a framebuffer
    // object of their own.
    void SetDefaultPass(RenderSurfaceGLES* color, RenderSurfaceGLES* depth);
    void ActivatePass(const RenderPassSetup& setup);
    // Passes by number: the default pass, the current one, the one bound last.
    enum
    {
        kDefaultPass = 0,
        kCurrentPass = 1,
        kAppliedPass = 2
    };
    // Makes a pass current; with `markNotNeeded` its first colour and its
    // depth contents are not loaded (cleared or invalidated at the bind).
    void SelectPass(int which, bool markNotNeeded);
    // Makes a pass current and binds it now.
    void ApplyPass(int which);
    void ActivateDefaultPass(bool markNotNeeded);
    // The window's framebuffer as the default pass, over the two process-wide
    // placeholder records, current and bound.
    void ResetDefaultPass(GLuint defaultFramebuffer);
    // Enters a setup whose framebuffer exists already.
    void RegisterFramebuffer(const RenderPassSetup& setup, GLuint framebuffer);
    // Empties the cache without GL calls (the context is gone).
    void ForgetFramebuffers();
    static RenderPassSetup InitRenderPassSetup(RenderSurfaceGLES* color, RenderSurfaceGLES* depth);
    GLuint GetFramebufferForColour(RenderSurfaceGLES* color);
    GLuint GetFramebufferForDepth(RenderSurfaceGLES* depth);
    // Binds the current pass if it is not bound, and carries out a held clear.
    void ApplyPending();
    // A held clear now (before the frame is shown or outside code reads it).
    void ResolveHeldClear()
    {
        if (m_Held.mask != 0)
            PayHeldClear();
    }
    GLuint GetFramebuffer(const RenderPassSetup& setup);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    void ClearCurrent(uint32_t flags, const ColorRGBAf& color, float depth, int stencil);
    void DiscardContents(RenderSurfaceGLES* surface);
    void SurfaceDestroyed(RenderSurfaceGLES* surface);
    void ResetViewportCache() { m_ViewportApplied = false; }
    // Outside code may have changed the context's bindings: the next draw,
    // clear or read binds the current pass again.
    void InvalidateState()
    {
        m_Applied = false;
        m_ViewportApplied = false;
        m_Cleared.mask = 0;
    }
    // Outside code may have drawn: a later clear is carried out in full.
    void ForgetClearedDepthStencil() { m_Cleared.mask = 0; }
    // Invalidates the depth and stencil of the current pass (frame end).
    void InvalidateDepthStencil();
    // Once the frame's end has discarded the default pass's depth and
    // stencil, clears them as that pass's first whole clear of the frame
    // did, and flushes: a driver that draws only at a flush clears them
    // while the next frame is prepared, and that frame's clear of the same
    // values finds them cleared.
    bool ClearDepthStencilAhead();
    // A new frame: its first whole depth and stencil clear is recorded anew.
    void ForgetFrameClear() { m_FrameClear.mask = 0; }
    // The current pass holds a whole clear of its depth to at least `depth`.
    bool HoldsDepthClear(float depth) const { return (m_Cleared.mask & GL_DEPTH_BUFFER_BIT) != 0 && m_Cleared.depth >= depth; }

    const RenderPassSetup& GetCurrentPass() const { return m_Current; }
    const RenderPassSetup& GetDefaultPass() const { return m_Default; }
    bool IsApplied() const { return m_Applied; }
    const RectInt& GetViewport() const { return m_Viewport; }
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }
    // The framebuffer of the current pass (bound or not yet).
    GLuint GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }

private:
    void BindPending();
    void PayHeldClear();
    // Clears the whole current pass, whatever scissor is set.
    void ClearWhole(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);
    // The clear reaches every pixel of the current pass.
    bool ScissorCoversPass() const;
    // Colour attachments by bit (bit i: attachment i).
    void Invalidate(uint32_t colorAttachments, bool depthAttachment);
    const RenderPassSetup& PassOf(int which) const;
    void LabelFromAttachments(const RenderPassSetup& setup, GLuint framebuffer);
    static RenderSurfaceGLES s_DefaultColor, s_DefaultDepth;
    RenderPassSetup m_AppliedPass;

    ApiLayerGLES& m_Api;
    ClearFunction m_ClearFunction;
    void* m_ClearContext;
    std::map<RenderPassSetup, GLuint> m_Framebuffers;
    RenderPassSetup m_Default;
    RenderPassSetup m_Current;
    GLuint m_CurrentFramebuffer = 0;
    GLuint m_DefaultFramebuffer = 0;
    bool m_Applied = false;
    bool m_ViewportApplied = false;
    RectInt m_Viewport, m_Scissor;
    // A clear of the whole current pass not yet carried out (kGfxClearHeld).
    struct HeldClear
    {
        GLbitfield mask = 0;
        ColorRGBAf color;
        float depth = 1.0f;
        int stencil = 0;
    } m_Held;
    // Depth and stencil that a clear of the whole current pass left, nothing
    // drawn into it or read from it since.
    struct ClearedDepthStencil
    {
        GLbitfield mask = 0;
        float depth = 1.0f;
        int stencil = 0;
    } m_Cleared;
    // The default pass's first whole depth and stencil clear of the frame,
    // as asked (ClearDepthStencilAhead).
    ClearedDepthStencil m_FrameClear;
};
