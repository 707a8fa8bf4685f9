/*
 * Maps sets of render surfaces to framebuffer objects and puts off the GL work of switching
 * between them until it is needed. ActivatePass records the pass with its viewport and scissor;
 * ApplyPending binds it through BindPending and then pays a clear that ClearCurrent held back.
 * m_Applied tells whether the current pass was bound since it was selected, and m_AppliedPass is
 * the pass last bound. m_Held is a clear still owed to the current pass, m_Cleared what its depth
 * and stencil are known to hold. Setups keep raw surface pointers, so SurfaceDestroyed must run
 * while the surface is still alive.
 */
#include "Runtime/Device/GfxDevice/GLES/FramebufferGLES.h"

#include <algorithm>
#include <string>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/RenderSurfacesGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"

// Orders setups as keys of the framebuffer map. Surfaces compare by address, so two setups share a
// framebuffer only when they name the same surface objects, mip level, face and slice.
bool RenderPassSetup::operator<(const RenderPassSetup& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    // Every slot is compared, also those past colorCount, so a stale pointer in an unused slot
    // would make a separate key.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (color[i] != o.color[i])
            return color[i] < o.color[i];
    if (depth != o.depth)
        return depth < o.depth;
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    if (cubeFace != o.cubeFace)
        return cubeFace < o.cubeFace;
    return depthSlice < o.depthSlice;
}

// The default framebuffer is not owned here and stays; every other entry is deleted, including
// those added with RegisterFramebuffer.
FramebufferManagerGLES::~FramebufferManagerGLES()
{
    for (auto& entry : m_Framebuffers)
        if (entry.second != m_DefaultFramebuffer && entry.second != 0)
            m_Api.DeleteFramebuffer(entry.second);
}

// Selects the default pass but does not bind it; the next ApplyPending does.
void FramebufferManagerGLES::SetDefaultSurfaces(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, GLuint defaultFramebuffer)
{
    m_DefaultFramebuffer = defaultFramebuffer;
    m_Default = RenderPassSetup();
    m_Default.color[0] = color;
    m_Default.depth = depth;
    m_Default.colorCount = 1;
    // Must come before ActivatePass, which looks the setup up and would otherwise build a new
    // framebuffer for it.
    m_Framebuffers[m_Default] = defaultFramebuffer;
    ActivatePass(m_Default);
}

// Tells the driver that attachments of the bound framebuffer may lose their contents. It acts on
// whatever is bound, so callers make sure of the binding first.
void FramebufferManagerGLES::Invalidate(uint32_t colorAttachments, bool depthAttachment)
{
    if (!gGraphicsCaps.gles.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr)
        return;
    // Framebuffer 0 names its buffers GL_COLOR, GL_DEPTH and GL_STENCIL, a framebuffer object by
    // attachment point. For an object, mask 5 (binary 101) lists colour attachments 0 and 2.
    const bool window = m_Api.GetFramebufferBinding() == 0;
    // Room for all colour targets plus depth and stencil.
    GLenum attachments[kMaxColorRenderTargets + 2];
    int count = 0;
    // The window has one colour buffer.
    if (window && colorAttachments != 0)
        attachments[count++] = GL_COLOR;
    for (int i = 0; !window && i < kMaxColorRenderTargets; ++i)
        if ((colorAttachments & (1u << i)) != 0)
            attachments[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
    if (depthAttachment)
    {
        attachments[count++] = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        attachments[count++] = window ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Leaves the current pass and selects another without binding it. The work owed to the old pass
// comes first, because it reads m_Current and m_CurrentFramebuffer, which are replaced further
// down.
void FramebufferManagerGLES::ActivatePass(const RenderPassSetup& setup)
{
    // A clear held for the pass being left is its due before anything else.
    if (!(setup == m_Current))
    {
        if (m_Held.mask != 0)
            PayHeldClear();
        // The known depth and stencil values belong to the pass being left. Selecting the same
        // pass again keeps them, and a held clear too.
        m_Cleared.mask = 0;
    }
    // Contents not needed after the pass being left are dropped (from its
    // framebuffer, which is bound when the pass was applied).
    uint32_t discardColor = 0;
    bool discardDepth = false;
    for (int i = 0; i < m_Current.colorCount && i < kMaxColorRenderTargets; ++i)
        if (m_Current.color[i] != nullptr && m_Current.color[i]->discardOnStore)
        {
            discardColor |= 1u << i;
            // The mark is good for one pass change and is spent even when no invalidate follows.
            m_Current.color[i]->discardOnStore = false;
        }
    if (m_Current.depth != nullptr && m_Current.depth->discardOnStore)
    {
        discardDepth = true;
        m_Current.depth->discardOnStore = false;
    }
    // A pass that was never bound has nothing to drop, and with another framebuffer bound the call
    // would hit the wrong contents.
    if (m_Applied && (discardColor != 0 || discardDepth) && m_Api.GetFramebufferBinding() == m_CurrentFramebuffer)
        Invalidate(discardColor, discardDepth);
    m_Current = setup;
    // Reset even for an unchanged setup, so the next ApplyPending binds again and sends the
    // full-size viewport and scissor set below.
    m_Applied = false;
    // The first colour surface gives the pass its size, or the depth surface in a depth-only pass.
    // With neither, viewport and scissor stay as a default RectInt.
    const RenderSurfaceGLES* first = setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    m_Viewport = RectInt();
    if (first != nullptr)
    {
        m_Viewport.width = first->width;
        m_Viewport.height = first->height;
    }
    m_Scissor = m_Viewport;
    // May create the framebuffer now, but leaves the GL binding as it was.
    m_CurrentFramebuffer = GetFramebuffer(setup);
}

void FramebufferManagerGLES::ActivateDefaultPass(bool markNotNeeded)
{
    SelectPass(kDefaultPass, markNotNeeded);
}

// Any value other than the default and applied selectors yields the current pass.
const RenderPassSetup& FramebufferManagerGLES::PassOf(int which) const
{
    return which == kDefaultPass ? m_Default : which == kAppliedPass ? m_AppliedPass : m_Current;
}

void FramebufferManagerGLES::SelectPass(int which, bool markNotNeeded)
{
    // A copy is needed: ActivatePass may pay a held clear, which can bind the old pass and
    // overwrite m_AppliedPass, and it assigns m_Current as well.
    const RenderPassSetup setup = PassOf(which);
    if (markNotNeeded)
    {
        // Load action 2 marks contents as not needed. BindPending reads the mark when it binds the
        // pass and sets it back to 0.
        if (setup.color[0] != nullptr)
            setup.color[0]->loadAction = 2;
        if (setup.depth != nullptr)
            setup.depth->loadAction = 2;
    }
    ActivatePass(setup);
}

// Selects and binds in one step, so a held clear is also paid here.
void FramebufferManagerGLES::ApplyPass(int which)
{
    const RenderPassSetup setup = PassOf(which);
    ActivatePass(setup);
    ApplyPending();
}

// A null colour gives a depth-only setup with colorCount 0. Face -1 means none was chosen; for a
// cube surface GetFramebuffer clamps it to face 0.
RenderPassSetup FramebufferManagerGLES::InitRenderPassSetup(RenderSurfaceGLES* color, RenderSurfaceGLES* depth)
{
    RenderPassSetup setup;
    setup.color[0] = color;
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.depth = depth;
    setup.mipLevel = 0;
    setup.cubeFace = -1;
    return setup;
}

// Uses the same cache as the passes, so repeated calls return the same framebuffer and the caller
// must not delete it.
GLuint FramebufferManagerGLES::GetFramebufferForColour(RenderSurfaceGLES* color)
{
    return GetFramebuffer(InitRenderPassSetup(color, nullptr));
}

GLuint FramebufferManagerGLES::GetFramebufferForDepth(RenderSurfaceGLES* depth)
{
    return GetFramebuffer(InitRenderPassSetup(nullptr, depth));
}

// Hands the framebuffer over to the cache: it is deleted with the manager or when one of the
// setup's surfaces is destroyed, unless it is the default one.
void FramebufferManagerGLES::RegisterFramebuffer(const RenderPassSetup& setup, GLuint framebuffer)
{
    m_Framebuffers[setup] = framebuffer;
}

// Drops the names without deleting any GL object, and drops a held clear instead of paying it. The
// default entry goes too, so SetDefaultSurfaces or ResetDefaultPass has to register it again.
void FramebufferManagerGLES::ForgetFramebuffers()
{
    m_Held.mask = 0;
    m_Cleared.mask = 0;
    m_Framebuffers.clear();
    m_Applied = false;
}

// Builds the default pass on the two static surfaces and, unlike SetDefaultSurfaces, binds it at
// once.
void FramebufferManagerGLES::ResetDefaultPass(GLuint defaultFramebuffer)
{
    s_DefaultColor = RenderSurfaceGLES();
    s_DefaultColor.hasStencil = true;
    s_DefaultDepth = RenderSurfaceGLES();
    // Makes DiscardContents look for this surface in the depth slot and not among the colours.
    s_DefaultDepth.isColor = 0;
    s_DefaultDepth.hasStencil = true;
    m_DefaultFramebuffer = defaultFramebuffer;
    m_Default = InitRenderPassSetup(&s_DefaultColor, &s_DefaultDepth);
    m_Framebuffers[m_Default] = defaultFramebuffer;
    ActivatePass(m_Default);
    ApplyPending();
}

// One pair for the process: every manager that calls ResetDefaultPass points its default pass at
// these two and resets their fields.
RenderSurfaceGLES FramebufferManagerGLES::s_DefaultColor;
RenderSurfaceGLES FramebufferManagerGLES::s_DefaultDepth;

// Returns the cached framebuffer for a setup, or creates one, attaches its surfaces and caches it.
GLuint FramebufferManagerGLES::GetFramebuffer(const RenderPassSetup& setup)
{
    auto it = m_Framebuffers.find(setup);
    if (it != m_Framebuffers.end())
        return it->second;
    GLuint framebuffer = 0;
    m_Api.glGenFramebuffers(1, &framebuffer);
    // Creation may happen while another pass is still bound, so the binding is put back at the
    // end.
    const GLuint previous = m_Api.GetFramebufferBinding();
    m_Api.BindFramebuffer(framebuffer);
    int mipLevel = setup.mipLevel;
    if (mipLevel != 0 && !gGraphicsCaps.hasMipMappedRenderTextures)
    {
        ReportMessage("Warning: Rendering to mipmap levels other than zero is not supported on this device", 0, __FILE__, __LINE__,
                      kWarningMode, 0);
        // The result is cached under the mip level asked for, so the warning comes once per cached
        // setup, not once per use.
        mipLevel = 0;
    }
    for (int i = 0; i < setup.colorCount; ++i)
    {
        const RenderSurfaceGLES* surface = setup.color[i];
        // The slot stays unattached; BindPending gives the same slots GL_NONE as draw buffer.
        if (surface == nullptr || surface->isDummy)
            continue;
        // The first match wins, so cube and 3D textures never take the multisample path. Cube face
        // 3 attaches POSITIVE_X + 3, the negative Y face, and face -1 becomes 0. For a 3D texture
        // of depth 8, slice 9 is clamped to 7; a depth of 0 counts as 1.
        if (surface->texture != 0 && surface->dimension == kTexDimCube)
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i,
                                         GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::clamp(setup.cubeFace, 0, 5)), surface->texture, mipLevel);
        else if (surface->texture != 0 && surface->dimension == kTexDim3D)
            m_Api.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, surface->texture, mipLevel,
                                            std::clamp(setup.depthSlice, 0, std::max(surface->depth, 1) - 1));
        else if (surface->texture != 0 && surface->samples >= 2 && gGraphicsCaps.hasMultisampleRenderToTexture &&
                 m_Api.glFramebufferTexture2DMultisampleEXT != nullptr)
            m_Api.glFramebufferTexture2DMultisampleEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, surface->texture, mipLevel,
                                                       surface->samples);
        else if (surface->texture != 0)
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, surface->texture, mipLevel);
        else
        {
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, surface->renderbuffer);
            // A desktop framebuffer without colour storage must not draw to it.
            if (surface->renderbuffer == 0 && m_Api.glDrawBuffer != nullptr)
                m_Api.glDrawBuffer(GL_NONE);
        }
    }
    if (const RenderSurfaceGLES* depth = setup.depth)
    {
        // Only a combined depth-stencil format lets one object serve both attachment points.
        const bool packed = gGraphicsCaps.gles.hasPackedDepthStencil &&
                            (depth->internalFormat == GL_DEPTH24_STENCIL8 || depth->internalFormat == GL_DEPTH32F_STENCIL8 ||
                             depth->internalFormat == GL_DEPTH_STENCIL);
        if (depth->texture != 0)
        {
            // A depth texture carries stencil only where render targets may have it.
            const bool stencil = packed && gGraphicsCaps.hasRenderTargetStencil;
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->texture, 0);
            // Attaching 0 leaves the stencil point empty.
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stencil ? depth->texture : 0, 0);
        }
        else if (depth->renderbuffer != 0)
        {
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, packed ? depth->renderbuffer : 0);
        }
    }
    if (gGraphicsCaps.gles.hasDebugLabel)
        LabelFromAttachments(setup, framebuffer);
    m_Api.BindFramebuffer(previous);
    m_Framebuffers[setup] = framebuffer;
    return framebuffer;
}

// A framebuffer whose attachments all carry one label is shown under it.
void FramebufferManagerGLES::LabelFromAttachments(const RenderPassSetup& setup, GLuint framebuffer)
{
    enum { kLabelTexture = 8, kLabelRenderbuffer = 9, kLabelFramebuffer = 10 };
    std::string common;
    bool any = false;
    // The first real surface sets the common label and each later one must equal it. Null and
    // dummy surfaces have no say.
    auto same = [&](const RenderSurfaceGLES* surface) {
        if (surface == nullptr || surface->isDummy)
            return true;
        char label[256] = {};
        GLsizei length = 0;
        if (surface->texture != 0)
            m_Api.GetObjectLabel(kLabelTexture, surface->texture, sizeof(label), &length, label);
        else
            m_Api.GetObjectLabel(kLabelRenderbuffer, surface->renderbuffer, sizeof(label), &length, label);
        // Keeps the length within the buffer, at most 255 characters, whatever length was
        // reported.
        const std::string text(label, size_t(std::clamp(length, 0, int(sizeof(label)) - 1)));
        if (!any)
        {
            any = true;
            common = text;
        }
        return text == common;
    };
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
        if (!same(setup.color[i]))
            return;
    // Unlabelled surfaces read as an empty text. A labelled colour with an unlabelled depth fails
    // the comparison, and a setup where all are unlabelled stops at the empty check.
    if (!same(setup.depth) || common.empty())
        return;
    m_Api.ObjectLabel(kLabelFramebuffer, framebuffer, GLsizei(common.size()), common.c_str());
}

// Brings GL in line with the selected pass; it has to run before drawing.
void FramebufferManagerGLES::ApplyPending()
{
    // What comes next may draw into the pass.
    m_Cleared.mask = 0;
    if (!m_Applied)
        BindPending();
    // Comes after the bind because BindPending may itself clear targets marked as not needed, and
    // the held values must be the last ones written.
    if (m_Held.mask != 0)
        PayHeldClear();
}

// Tells whether a clear now would reach every pixel of the pass. For a 1280x720 target a scissor
// of 0, 0, 1280, 720 covers it and a height of 719 does not. With the test enabled, a target of
// zero size counts as not covered.
bool FramebufferManagerGLES::ScissorCoversPass() const
{
    if (!m_Api.IsCapEnabled(kGLCapScissorTest))
        return true;
    const RenderSurfaceGLES* first = m_Current.color[0] != nullptr ? m_Current.color[0] : m_Current.depth;
    return first != nullptr && first->width > 0 && first->height > 0 && m_Scissor.x <= 0 && m_Scissor.y <= 0 &&
           m_Scissor.x + m_Scissor.width >= first->width && m_Scissor.y + m_Scissor.height >= first->height;
}

void FramebufferManagerGLES::PayHeldClear()
{
    const HeldClear held = m_Held;
    // Emptied before the clear is issued, so it is paid only once.
    m_Held.mask = 0;
    // Held for the whole pass, whatever scissor the next draw has.
    ClearWhole(held.mask, held.color, held.depth, held.stencil);
}

// Clears the current pass regardless of scissor, binding it first if needed. It leaves m_Held and
// m_Cleared to the caller.
void FramebufferManagerGLES::ClearWhole(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    if (!m_Applied)
        BindPending();
    // GL clears obey the scissor test, so it is switched off for the call and back on only if it
    // was on.
    const bool scissor = m_Api.IsCapEnabled(kGLCapScissorTest);
    if (scissor)
        m_Api.DisableCap(kGLCapScissorTest);
    m_ClearFunction(m_ClearContext, mask, color, depth, stencil);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
}

// Issues the recorded depth and stencil clear of the default pass before the caller asks for it,
// and returns whether it did. If ClearCurrent then wants the same values and nothing was applied
// in between, it finds them in m_Cleared and skips those channels.
bool FramebufferManagerGLES::ClearDepthStencilAhead()
{
    const ClearedDepthStencil wanted = m_FrameClear;
    // Emptied even when nothing is cleared here, so the next whole clear of the default pass is
    // recorded afresh.
    m_FrameClear.mask = 0;
    if (wanted.mask == 0 || !(m_Current == m_Default) || m_Held.mask != 0)
        return false;
    ClearWhole(wanted.mask, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), wanted.depth, wanted.stencil);
    m_Api.glFlush();
    // Set after ClearWhole, when the values are really in the buffers.
    m_Cleared = wanted;
    return true;
}

// Binds the current pass, sends its state, acts on the load marks and finishes the mipmaps of the
// pass bound before.
void FramebufferManagerGLES::BindPending()
{
    // Read before m_AppliedPass is overwritten; the mipmap step at the end needs it.
    RenderSurfaceGLES* previousColor = m_AppliedPass.color[0];
    m_Api.BindFramebuffer(m_CurrentFramebuffer);
    // Draw buffers are state of the framebuffer object, and framebuffer 0 keeps its own. Colours
    // A, dummy, B give attachment 0, GL_NONE, attachment 2.
    if (gGraphicsCaps.gles.hasDrawBuffers && m_CurrentFramebuffer != 0 && m_Api.glDrawBuffers != nullptr)
    {
        GLenum buffers[kMaxColorRenderTargets];
        for (int i = 0; i < m_Current.colorCount; ++i)
            buffers[i] = (m_Current.color[i] == nullptr || m_Current.color[i]->isDummy) ? GL_NONE : GL_COLOR_ATTACHMENT0 + i;
        if (m_Current.colorCount > 0)
            m_Api.glDrawBuffers(m_Current.colorCount, buffers);
    }
    m_Applied = true;
    m_AppliedPass = m_Current;
    // Sends rectangles that SetViewport and SetScissor only stored while the pass was pending.
    const int viewport[4] = {m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height};
    m_Api.SetViewport(viewport);
    const int scissor[4] = {m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height};
    m_Api.SetScissor(scissor);
    m_ViewportApplied = true;

    RenderSurfaceGLES* color = m_Current.color[0];
    RenderSurfaceGLES* depth = m_Current.depth;
    // A clear reaches every bound colour target: only when none of them
    // needs its contents.
    bool colorNotNeeded = color != nullptr && color->loadAction == 2;
    // Kept apart from colorNotNeeded so marks are spent even when no clear is possible. With
    // target 0 marked and target 1 not, colour is not cleared, yet both load actions return to 0.
    bool anyColorMark = colorNotNeeded;
    for (int i = 1; i < m_Current.colorCount; ++i)
        if (RenderSurfaceGLES* other = m_Current.color[i])
        {
            colorNotNeeded = colorNotNeeded && other->loadAction == 2;
            anyColorMark = anyColorMark || other->loadAction == 2;
        }
    const bool depthNotNeeded = depth != nullptr && depth->loadAction == 2;
    if (colorNotNeeded || depthNotNeeded || anyColorMark)
    {
        if (gGraphicsCaps.gles.isAdrenoCopy)
            Invalidate(colorNotNeeded ? 1u : 0u, depthNotNeeded);
        // These tile-based GPUs can skip loading old contents into tile memory when the pass
        // starts with a full clear, so the scissor test must be off for it.
        if (gGraphicsCaps.gles.isPowerVROrMali)
        {
            GLbitfield mask = 0;
            if (colorNotNeeded && !color->isDummy)
                mask |= GL_COLOR_BUFFER_BIT;
            if (depthNotNeeded && !depth->isDummy)
                mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
            if (mask != 0)
            {
                const bool scissor = m_Api.IsCapEnabled(kGLCapScissorTest);
                m_Api.DisableCap(kGLCapScissorTest);
                m_ClearFunction(m_ClearContext, mask, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
                if (scissor)
                    m_Api.EnableCap(kGLCapScissorTest);
            }
        }
        // Every bound target's mark is spent by this pass, not only the first's.
        for (int i = 0; i < m_Current.colorCount; ++i)
            if (m_Current.color[i] != nullptr)
                m_Current.color[i]->loadAction = 0;
        if (depth != nullptr)
            depth->loadAction = 0;
    }
    // Rendering into the surface left behind has ended: its lower levels
    // follow what was drawn into level 0.
    const uint32_t autoMipmaps = kSurfaceFlagMipmapped | kSurfaceFlagAutoMipmaps;
    // Needs both flags, not just one. It runs after the new pass is bound, when drawing into the
    // old one is over.
    if (previousColor != nullptr && previousColor->texture != 0 && (previousColor->flags & autoMipmaps) == autoMipmaps)
        GenerateMipmap(m_Api, previousColor->texture, previousColor->dimension);
}

// For a pending pass the rectangle is only stored and BindPending sends it. ActivatePass resets it
// to the full target, so set it after selecting the pass.
void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Applied)
    {
        const int viewport[4] = {rect.x, rect.y, rect.width, rect.height};
        m_Api.SetViewport(viewport);
    }
}

// Stored or sent like the viewport. The stored value also decides in ScissorCoversPass whether a
// clear counts as whole.
void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_Scissor = rect;
    if (m_Applied)
    {
        const int scissor[4] = {rect.x, rect.y, rect.width, rect.height};
        m_Api.SetScissor(scissor);
    }
}

// Works out which channels still need clearing, merges in a held clear, then either holds the
// result or issues it.
void FramebufferManagerGLES::ClearCurrent(uint32_t flags, const ColorRGBAf& color, float depth, int stencil)
{
    RenderSurfaceGLES* colorSurface = m_Current.color[0];
    RenderSurfaceGLES* depthSurface = m_Current.depth;
    // A clear of the whole target replaces the pending load actions.
    if (gGraphicsCaps.gles.isPowerVROrMali && colorSurface != nullptr && m_Viewport.x == 0 && m_Viewport.y == 0 &&
        m_Viewport.width >= colorSurface->width && m_Viewport.height >= colorSurface->height)
    {
        // Done before the bind below; otherwise BindPending would issue a clear of its own first.
        colorSurface->loadAction = 0;
        if (depthSurface != nullptr)
            depthSurface->loadAction = 0;
    }
    GLbitfield mask = 0;
    if ((flags & kGfxClearColor) != 0 && colorSurface != nullptr && !colorSurface->isDummy)
    {
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kGfxClearDepth) != 0 && depthSurface != nullptr && !depthSurface->isDummy)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Stencil by the surface's flag, or by a packed depth-stencil format.
    const GLenum format = depthSurface != nullptr ? depthSurface->internalFormat : 0;
    const bool stencilFormat = format == 0x84F9 /* GL_DEPTH_STENCIL_OES */ || format == 0x84FA /* GL_UNSIGNED_INT_24_8_OES */ ||
                               format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
    if ((flags & kGfxClearStencil) != 0 && depthSurface != nullptr && !depthSurface->isDummy && (depthSurface->hasStencil || stencilFormat))
    {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    const bool whole = ScissorCoversPass();
    // Records the first whole depth or stencil clear for ClearDepthStencilAhead. It must see the
    // mask before known values are taken out below, or a clear made ahead would erase its own
    // record for the next time.
    if (whole && m_FrameClear.mask == 0 && m_Current == m_Default)
        m_FrameClear = {mask & GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT), depth, stencil};
    // Depth and stencil still holding these values from a clear need no
    // second one.
    if ((m_Cleared.mask & GL_DEPTH_BUFFER_BIT) != 0 && m_Cleared.depth == depth)
        mask &= ~GLbitfield(GL_DEPTH_BUFFER_BIT);
    // Each channel is judged alone: with depth 1 and stencil 0 known, a clear to depth 1 and
    // stencil 5 keeps only the stencil bit.
    if ((m_Cleared.mask & GL_STENCIL_BUFFER_BIT) != 0 && m_Cleared.stencil == stencil)
        mask &= ~GLbitfield(GL_STENCIL_BUFFER_BIT);
    // A held clear goes first where this one leaves pixels out; otherwise
    // this one takes its place in the channels it clears, and its colour
    // is not needed at all where the caller covers every pixel.
    if (m_Held.mask != 0 && !whole)
        PayHeldClear();
    ColorRGBAf clearColor = color;
    float clearDepth = depth;
    int clearStencil = stencil;
    if (m_Held.mask != 0)
    {
        // Channels only the held clear covers are carried over. Held red and depth 1, followed by
        // a depth clear to 0.5, become one clear with red and 0.5.
        GLbitfield held = m_Held.mask & ~mask;
        if ((flags & kGfxClearColorCovered) != 0)
            held &= ~GLbitfield(GL_COLOR_BUFFER_BIT);
        if ((held & GL_COLOR_BUFFER_BIT) != 0)
            clearColor = m_Held.color;
        if ((held & GL_DEPTH_BUFFER_BIT) != 0)
            clearDepth = m_Held.depth;
        if ((held & GL_STENCIL_BUFFER_BIT) != 0)
            clearStencil = m_Held.stencil;
        mask |= held;
        // Merged into the mask now; left set, ApplyPending would pay it a second time.
        m_Held.mask = 0;
    }
    const GLbitfield depthStencil = mask & GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Only a clear of the whole pass may wait, since PayHeldClear ignores the scissor.
    const bool held = (flags & kGfxClearHeld) != 0 && whole && mask != 0;
    // A driver that draws only at a flush clears the depth and stencil of a
    // held clear at once and starts on them while the caller prepares the
    // frame; the colour still waits (a camera may cover it).
    if (held && (depthStencil == 0 || !gGraphicsCaps.gles.flushAfterFirstDraws))
    {
        // What the held clear will write is no longer what the pass holds.
        m_Cleared.mask &= ~mask;
        m_Held.mask = mask;
        m_Held.color = clearColor;
        m_Held.depth = clearDepth;
        m_Held.stencil = clearStencil;
        return;
    }
    // Binds the pass even when no channel is left to clear. It also resets m_Cleared, which is why
    // the values are recorded again at the end.
    ApplyPending();
    if (held)
    {
        m_ClearFunction(m_ClearContext, depthStencil, clearColor, clearDepth, clearStencil);
        m_Api.glFlush();
        // Only the colour bit can remain, so the held depth and stencil values need no update.
        m_Held.mask = mask & ~depthStencil;
        m_Held.color = clearColor;
    }
    else if (mask != 0)
        m_ClearFunction(m_ClearContext, mask, clearColor, clearDepth, clearStencil);
    // A clear cut by the scissor leaves other values in some pixels, so only a whole one is
    // remembered.
    if (whole && depthStencil != 0)
        m_Cleared = {depthStencil, clearDepth, clearStencil};
}

// Sets two marks: discardOnStore is used by ActivatePass when the pass is left, loadAction by
// BindPending when the surface is bound next.
void FramebufferManagerGLES::DiscardContents(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    bool bound = false;
    if (surface->isColor)
    {
        for (int i = 0; i < m_Current.colorCount; ++i)
            bound = bound || m_Current.color[i] == surface;
    }
    else
        bound = m_Current.depth == surface;
    // Only a surface of the current pass can be dropped on leaving, because the invalidate goes to
    // that pass's framebuffer.
    surface->discardOnStore = bound && gGraphicsCaps.gles.hasInvalidateFramebuffer;
    surface->loadAction = gGraphicsCaps.isMobileGPUFamily ? 2 : 0;
}

// Removes every trace of a surface: held and known clears, cached framebuffers, and the current
// and applied passes.
void FramebufferManagerGLES::SurfaceDestroyed(RenderSurfaceGLES* surface)
{
    // Nothing is left to clear of a pass whose surface goes.
    bool heldFor = m_Current.depth == surface;
    for (int i = 0; i < m_Current.colorCount; ++i)
        heldFor = heldFor || m_Current.color[i] == surface;
    if (heldFor)
    {
        m_Held.mask = 0;
        m_Cleared.mask = 0;
    }
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        bool uses = it->first.depth == surface;
        for (int i = 0; i < it->first.colorCount; ++i)
            uses = uses || it->first.color[i] == surface;
        if (uses && it->second != m_DefaultFramebuffer)
        {
            // Moves the binding to the default framebuffer first; deleting a bound framebuffer
            // would make GL fall back to 0, which need not be the default.
            if (m_Api.GetFramebufferBinding() == it->second)
                m_Api.BindFramebuffer(m_DefaultFramebuffer);
            m_Api.DeleteFramebuffer(it->second);
            it = m_Framebuffers.erase(it);
        }
        else
            ++it;
    }
    // Both tests are made before the switch below, which changes m_Current and m_AppliedPass.
    bool current = m_Current.depth == surface;
    for (int i = 0; i < m_Current.colorCount; ++i)
        current = current || m_Current.color[i] == surface;
    // When the surface is only in the pass bound last, binding the pending pass is enough to
    // replace m_AppliedPass.
    bool applied = m_AppliedPass.depth == surface;
    for (int i = 0; i < m_AppliedPass.colorCount; ++i)
        applied = applied || m_AppliedPass.color[i] == surface;
    // The bound pass must not keep the surface: the next bind reads it.
    if (current)
    {
        ReportMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, __FILE__, __LINE__,
                      kWarningMode, 0);
        // A pass that was bound is replaced at once, because BindPending still reads the old
        // colour surface. One that was only selected can wait for the next bind.
        if (applied)
            ApplyPass(kDefaultPass);
        else
            ActivatePass(m_Default);
    }
    else if (applied)
        ApplyPending();
}

// Binds first because Invalidate works on the bound framebuffer. ApplyPending also forgets the
// known depth and stencil values, so a later clear is not skipped over contents that were dropped.
void FramebufferManagerGLES::InvalidateDepthStencil()
{
    ApplyPending();
    Invalidate(0, true);
}
