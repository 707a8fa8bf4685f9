// Render surfaces of the OpenGL ES device: their records and GL storage,
// textures registered from outside, and the reads of the current
// framebuffer (grabs, resolves, pixel read-back).
#include "Runtime/Device/GfxDevice/GLES/RenderSurfacesGLES.h"

#include <algorithm>

#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"

// The size's depth and sample count are ignored, and samples is always 1. The caller owns the
// record and frees it with DestroySurfaceRecord.
RenderSurfaceGLES* CreateDummySurface(bool isColor, const RenderSurfaceSizeGLES& size)
{
    RenderSurfaceGLES* surface = new RenderSurfaceGLES();
    surface->samples = 1;
    surface->isColor = isColor ? 1 : 0;
    surface->width = size.width;
    surface->height = size.height;
    surface->isSystem = size.isSystem;
    // This replaces the flags outright, so mipmap or sRGB flags passed to InitRenderSurface do not
    // survive in a placeholder.
    surface->flags = kSurfaceFlagDummy;
    surface->isDummy = 1;
    return surface;
}

void DestroySurfaceRecord(RenderSurfaceGLES* surface)
{
    delete surface;
}

// Searches in ascending order, so when two formats share an internal format the lower number is
// returned.
int GetRenderTextureFormatFromInternal(GLenum internal)
{
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        if (GetRenderTextureInternalFormat(format) == internal)
            return format;
    return kRTFormatARGB32;
}

int GetSurfaceRenderTextureFormat(ApiLayerGLES& api, const RenderSurfaceGLES* current)
{
    if (current == nullptr || IsDummySurface(current))
        return 0;
    if (!current->isSystem)
        return GetRenderTextureFormatFromInternal(current->internalFormat);
    const ApiLayerGLES::FramebufferBits bits = api.QueryFramebufferBits();
    const struct
    {
        GLint red, green, blue, alpha;
        int format;
    } kTable[] = {{5, 6, 5, 0, kRTFormatRGB565}, {4, 4, 4, 4, kRTFormatARGB4444}, {5, 5, 5, 1, kRTFormatARGB1555}};
    // All four channels must match exactly: 5-6-5 with 8 alpha bits misses the RGB565 row and ends
    // as ARGB32.
    for (const auto& row : kTable)
        if (bits.red == row.red && bits.green == row.green && bits.blue == row.blue && bits.alpha == row.alpha)
            return row.format;
    return kRTFormatARGB32;
}

// The test for differing kinds comes first, so a single-sampled fixed-point surface read into a
// float one also returns true. Passing the same surface twice cancels that test and leaves only
// the question of samples, which is how ReadbackImage uses it.
bool NeedsResolve(ApiLayerGLES& api, const RenderSurfaceGLES* current, const RenderSurfaceGLES* destination)
{
    if (current == nullptr)
        return false;
    if (gGraphicsCaps.gles.hasBlitFramebuffer && destination != nullptr &&
        IsFloatInternalFormatGLES(current->internalFormat) != IsFloatInternalFormatGLES(destination->internalFormat))
        return true;
    if (!current->isSystem)
        return current->samples > 1;
    // GL reports the samples of the framebuffer bound at this moment, so the display's target must
    // be bound when this is called. GL gives 0 for a target without multisampling, hence the test
    // against 0, while the engine's own records hold at least 1 and are tested against 1.
    GLint samples = 0;
    api.glGetIntegerv(GL_SAMPLES, &samples);
    return samples > 0;
}

// Fills a record and, for a texture surface, finds or creates its GL name; storage is left to
// CreateSurfaceStorage. A null surface makes a new record owned by the caller, otherwise the given
// one is filled in place and returned.
RenderSurfaceGLES* GfxDeviceGLES::InitRenderSurface(RenderSurfaceGLES* surface, bool isColor, int dimension, TextureID textureID,
                                                    GLuint renderbuffer, GLenum internal, uint32_t flags, const RenderSurfaceSizeGLES& size)
{
    // 1. A placeholder: the size and nothing else.
    if ((flags & kSurfaceFlagDummy) != 0)
    {
        RenderSurfaceGLES* dummy = CreateDummySurface(isColor, size);
        if (surface == nullptr)
            return dummy;
        *surface = *dummy;
        // The contents were copied into the caller's record, so only the temporary one is freed.
        DestroySurfaceRecord(dummy);
        return surface;
    }
    // 2.
    if (surface == nullptr)
        surface = new RenderSurfaceGLES();
    surface->isColor = isColor ? 1 : 0;
    // With a maximum of 4, a request for 8 samples gives 4 and a request for 0 gives 1. The outer
    // bound also keeps 1 when the maximum itself is 0.
    surface->samples = std::max(1, std::min(size.samples, gGraphicsCaps.gles.maxSamples));
    surface->textureID = textureID;
    surface->renderbuffer = renderbuffer;
    surface->internalFormat = internal;
    surface->dimension = dimension;
    surface->flags = flags;
    surface->width = size.width;
    surface->height = size.height;
    surface->depth = std::max(1, size.depth);
    surface->isSystem = size.isSystem;
    // 3. A surface of a texture: the texture's record, and its GL name.
    if (textureID != 0 && renderbuffer == 0)
    {
        // The reference points into the map, so a name created here is stored under the ID at
        // once. An ID that already has a name keeps it, and the surface then shares that GL
        // texture.
        GLuint& name = m_Textures[textureID];
        if (name == 0)
            name = CreateTexture(m_Api, dimension);
        surface->texture = name;
    }
    return surface;
}

// Allocates from the record, so InitRenderSurface and any change to internalFormat must come
// first. A texture surface gets texture storage, any other gets a renderbuffer, and a renderbuffer
// supplied by the caller is kept as it is.
void GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES& surface)
{
    const bool mipmapped = (surface.flags & kSurfaceFlagMipmapped) != 0;
    if (surface.textureID != 0 && surface.renderbuffer == 0)
    {
        // Drawn into now: not an uploaded texture's sampling any more.
        m_TextureSampling.erase(surface.textureID);
        GLuint& name = m_Textures[surface.textureID];
        const GLenum target = GetTextureTargetGLES(surface.dimension);
        // A texture ID used before may hold immutable storage of another shape.
        m_Api.BindTexture(0, name, target);
        // Neither this check nor the allocation below is given a texture name: both rely on the
        // texture having been bound just before, which is why a replacement is bound again.
        if (!RenderTextureStorageFitsGLES(m_Api, surface.dimension, surface.internalFormat, surface.width, surface.height, surface.depth,
                                          mipmapped))
        {
            ::DeleteTexture(m_Api, name);
            // Assigning through the reference updates m_Textures too, so the ID leads to the new
            // texture and not to the deleted one.
            name = CreateTexture(m_Api, surface.dimension);
            m_Api.BindTexture(0, name, target);
        }
        // The record may still hold the name that InitRenderSurface copied before the texture was
        // replaced.
        surface.texture = name;
        // The VR device interface supplies no storage on this platform.
        AllocateRenderTextureStorage(m_Api, surface.dimension, surface.internalFormat, surface.width, surface.height, surface.depth,
                                     mipmapped);
        // Until the render texture applies its own settings.
        if (surface.dimension == kTexDim2D)
            SetTextureSamplerState(m_Api, kTexDim2D, 1, 1, 0, false);
        return;
    }
    if (surface.renderbuffer == 0)
        surface.renderbuffer = m_Api.CreateRenderbuffer(surface.samples, surface.internalFormat, surface.width, surface.height);
}

// Returns a new surface that is not yet entered in m_Surfaces; ResolveIntoTemporarySurface, for
// one, enters its own. A format without an internal format falls back to RGBA8.
RenderSurfaceGLES* GfxDeviceGLES::CreateColorSurface(int rtFormat, TextureID textureID, GLuint renderbuffer, int dimension, uint32_t flags,
                                                     const RenderSurfaceSizeGLES& size)
{
    GLenum internal = GetRenderTextureInternalFormat(rtFormat);
    if (internal == 0)
        internal = GL_RGBA8;
    RenderSurfaceGLES* surface = InitRenderSurface(nullptr, true, dimension, textureID, renderbuffer, internal, flags, size);
    if (IsDummySurface(surface))
        return surface;
    if ((flags & kSurfaceFlagSRGB) != 0 && gGraphicsCaps.gles.srgbAlphaInternalFormat != 0)
        surface->internalFormat = gGraphicsCaps.gles.srgbAlphaInternalFormat;
    // The sRGB format has to be in the record by now, because the storage is allocated from
    // internalFormat and not from rtFormat.
    CreateSurfaceStorage(*surface);
    return surface;
}

// Multisampled depth goes to a renderbuffer as well. Clearing textureID is enough for that:
// InitRenderSurface then creates no texture and CreateSurfaceStorage takes its renderbuffer
// branch.
RenderSurfaceGLES* GfxDeviceGLES::CreateDepthSurface(int depthFormat, TextureID textureID, GLuint renderbuffer, int dimension, uint32_t flags,
                                                     const RenderSurfaceSizeGLES& size)
{
    // Without depth textures a depth surface keeps its depth in a renderbuffer.
    if (!gGraphicsCaps.hasNativeDepthTexture || size.samples > 1)
        textureID = 0;
    RenderSurfaceGLES* surface =
        InitRenderSurface(nullptr, false, dimension, textureID, renderbuffer, GetDepthInternalFormat(depthFormat), flags, size);
    if (IsDummySurface(surface))
        return surface;
    surface->hasStencil = surface->internalFormat == GL_DEPTH24_STENCIL8;
    CreateSurfaceStorage(*surface);
    // A depth surface in a renderbuffer has no texture and skips the sampling setup. The calls
    // below act on the texture that CreateSurfaceStorage left bound.
    if (surface->texture != 0)
    {
        const GLenum target = GetTextureTargetGLES(surface->dimension);
        m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if ((flags & kSurfaceFlagShadowCompare) != 0 && (size.samples < 2 || gGraphicsCaps.gles.hasTextureMultisample))
        {
            // Sampling now returns the result of a comparison instead of the depth: with LEQUAL, a
            // reference of 0.4 against a stored 0.5 passes and gives 1.
            m_Api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_Api.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    return surface;
}

// Ties a GL texture made elsewhere to a texture ID. A surface that already has an ID keeps it, so
// materials that refer to the ID see the new texture; otherwise a new ID is made. With neither an
// ID nor a GL name, it returns 0 and changes nothing.
TextureID GfxDeviceGLES::RegisterExternalTexture(RenderSurfaceGLES& surface, GLuint glName)
{
    TextureID texture = surface.textureID;
    if (texture == 0 && glName != 0)
        texture = CreateTextureID();
    if (texture == 0)
        return 0;
    m_Textures[texture] = glName;
    // The remembered sampling described the texture previously behind this ID, so it must not be
    // taken as the state of the new one.
    m_TextureSampling.erase(texture);
    surface.textureID = texture;
    surface.texture = glName;
    return texture;
}

// The surface must not be null. Colour and depth surfaces are looked up separately because they
// attach at different points of a framebuffer.
GLuint GfxDeviceGLES::SurfaceFramebuffer(RenderSurfaceGLES* surface)
{
    return surface->isColor ? m_Framebuffers->GetFramebufferForColour(surface) : m_Framebuffers->GetFramebufferForDepth(surface);
}

// Resolves the current draw framebuffer into the surface over the surface's full size. It does not
// put bindings back, so a caller that needs them saves and restores them, as GrabIntoRenderTexture
// does.
void GfxDeviceGLES::ResolveIntoSurface(RenderSurfaceGLES* surface)
{
    if (surface == nullptr || (!gGraphicsCaps.gles.hasMultisampleAPPLE && !gGraphicsCaps.gles.hasBlitFramebuffer))
        return;
    // A pending change of target has to reach GL first, or the binding read next would belong to
    // the previous pass.
    m_Framebuffers->ApplyPending();
    const GLuint source = m_Api.GetFramebufferBinding(0);
    m_Api.ResolveFramebuffer(source, SurfaceFramebuffer(surface), surface->width, surface->height, 0);
}

// Depth needs framebuffer blits; the APPLE multisample extension, which is enough for colour in
// ResolveIntoSurface, is not accepted here.
void GfxDeviceGLES::ResolveDepthIntoSurface(RenderSurfaceGLES* depthSurface)
{
    if (depthSurface == nullptr || !gGraphicsCaps.gles.hasBlitFramebuffer)
        return;
    m_Framebuffers->ApplyPending();
    m_Api.ResolveFramebuffer(m_Framebuffers->GetCurrentFramebuffer(), SurfaceFramebuffer(depthSurface), depthSurface->width,
                             depthSurface->height, 1);
    // The resolve changes bindings without going through m_Framebuffers, so its idea of what is
    // bound is dropped.
    m_Framebuffers->InvalidateState();
}

// The colour handle is ignored and the source is the current framebuffer's depth. A null or
// placeholder destination is a quiet no-op.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(depth);
    if (destination == nullptr || IsDummySurface(destination))
        return;
    // GL does not order a compute shader's image writes against later framebuffer work by itself.
    // If a compute shader wrote this texture, a barrier has to come before it is used as a target.
    if (m_State.compute != nullptr)
    {
        const auto written = m_State.compute->writtenTextures.find(destination->textureID);
        if (written != m_State.compute->writtenTextures.end())
            m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kFramebuffer, written->second);
    }
    ResolveDepthIntoSurface(destination);
}

// Copies the current framebuffer into a new single-sampled 2D surface of the same size and leaves
// that bound for reading. The caller saves the read binding beforehand and releases the result
// with DestroyRenderSurface. `current` supplies size and format only, so it may be an adjusted
// copy of the real record.
RenderSurfaceGLES* GfxDeviceGLES::ResolveIntoTemporarySurface(RenderSurfaceGLES* current)
{
    RenderSurfaceSizeGLES size;
    size.width = current->width;
    size.height = current->height;
    RenderSurfaceGLES* temporary =
        CreateColorSurface(GetSurfaceRenderTextureFormat(m_Api, current), CreateTextureID(), 0, kTexDim2D, 0, size);
    m_Surfaces.insert(temporary);
    const GLuint source = m_Api.GetFramebufferBinding(0);
    const GLuint framebuffer = SurfaceFramebuffer(temporary);
    // The same rectangle serves as source and destination, so nothing is scaled or moved and the
    // caller's x and y remain valid in the temporary surface.
    const int rect[4] = {0, 0, current->width, current->height};
    m_Api.BlitFramebuffer(source, framebuffer, 0, rect, rect, 0);
    // Later glReadPixels and glCopyTexSubImage2D calls read from this binding and so get resolved
    // pixels.
    m_Api.BindFramebuffer(1, framebuffer);
    return temporary;
}

// Copies a rectangle of the current colour target to the lower left corner of the destination
// texture. Depending on size, samples and format it resolves directly, blits, or copies with
// glCopyTexSubImage2D, in some cases through a temporary surface. The depth handle is ignored.
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES* destination = static_cast<RenderSurfaceGLES*>(color);
    if (destination == nullptr || IsDummySurface(destination) || destination->isDummy || destination->texture == 0 || width <= 0 ||
        height <= 0)
        return;
    m_Framebuffers->ApplyPending();
    RenderSurfaceGLES* current = m_Framebuffers->GetCurrentPass().color[0];
    if (current == nullptr)
        return;
    // 1.
    const GLuint draw = m_Api.GetFramebufferBinding(0), read = m_Api.GetFramebufferBinding(1);
    // Copies read from the read framebuffer, which can differ from the one being drawn into, so it
    // is pointed at the draw target for the duration.
    m_Api.BindFramebuffer(1, draw);
    RenderSurfaceGLES* temporary = nullptr;
    // 2.
    const bool canResolve = gGraphicsCaps.gles.hasMultisampleAPPLE || gGraphicsCaps.gles.hasBlitFramebuffer;
    if (canResolve && NeedsResolve(m_Api, current, destination))
    {
        if (m_State.compute != nullptr)
        {
            const auto written = m_State.compute->writtenTextures.find(destination->textureID);
            if (written != m_State.compute->writtenTextures.end())
                m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kFramebuffer, written->second);
        }
        // A direct resolve takes no rectangle, so it serves only when nothing is cropped: a
        // 1024x768 grab at (0, 0) from a 1024x768 target into a 1024x768 texture qualifies, a
        // 512x768 one does not.
        const bool whole = x == 0 && y == 0 && width == current->width && height == current->height &&
                           destination->width == width && destination->height == height;
        const bool formatsDiffer = IsFloatInternalFormatGLES(current->internalFormat) != IsFloatInternalFormatGLES(destination->internalFormat);
        // A multisampled read resolves only into its own format: one of
        // another kind is resolved first, then blitted across.
        RenderSurfaceGLES sameKind = *current;
        // Giving the copy the destination's format takes the kind of format out of NeedsResolve,
        // so its answer depends on the samples alone.
        sameKind.internalFormat = destination->internalFormat;
        const bool multisampled = NeedsResolve(m_Api, &sameKind, destination);
        if (whole && !(multisampled && formatsDiffer))
        {
            ResolveIntoSurface(destination);
            m_Api.BindFramebuffer(0, draw);
            m_Api.BindFramebuffer(1, read);
            return;
        }
        // GL copies no float texels into a fixed-point texture (nor back): a
        // part of a target of the other kind is blitted across directly.
        if (formatsDiffer && !multisampled)
        {
            m_Api.BindFramebuffer(1, read);
            BlitSurfaceRect(current, destination, x, y, width, height, width, height);
            return;
        }
        // What arrives here is multisampled and either cropped or of another kind. With 4 samples,
        // a 256x256 part of the same kind is resolved here and then copied by step 3, while fixed
        // point into half float is resolved here and then blitted just below.
        temporary = ResolveIntoTemporarySurface(current);
        if (formatsDiffer)
        {
            BlitSurfaceRect(temporary, destination, x, y, width, height, width, height);
            // The bindings go back before the temporary surface is destroyed, so its framebuffer
            // is no longer bound when it goes.
            m_Api.BindFramebuffer(0, draw);
            m_Api.BindFramebuffer(1, read);
            RenderSurfaceHandle handle = temporary;
            DestroyRenderSurface(handle);
            return;
        }
    }
    // 3.
    if (m_State.compute != nullptr)
    {
        const auto written = m_State.compute->writtenTextures.find(destination->textureID);
        if (written != m_State.compute->writtenTextures.end())
            m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kTextureUpdate, written->second);
    }
    // The copy goes to the texture bound on this unit, so the bind must directly precede it.
    m_Api.BindTexture(0, destination->texture, GL_TEXTURE_2D);
    // The source pixel (x, y) lands on texel (0, 0) of level 0; other levels are not touched.
    m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    m_Api.BindFramebuffer(0, draw);
    m_Api.BindFramebuffer(1, read);
    if (temporary != nullptr)
    {
        RenderSurfaceHandle handle = temporary;
        DestroyRenderSurface(handle);
    }
}

namespace
{
// Zero means the format cannot be read back; ReadbackImage turns that into a failure.
int ReadBytesPerPixel(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatRGB24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return 4;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatRGBAHalf:
        return 8;
    default:
        return 0;
    }
}
} // namespace

// Reads a rectangle of the current colour target into the image at (destX, destY), directly when
// GL can write the image's layout and through a staging image otherwise. It returns false before
// touching GL state when the rectangle does not fit the image or the format has no read. The left
// and bottom position is not checked against the framebuffer.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // The sums are made in 64 bits: 2000000000 + 2000000000 would overflow an int and could slip
    // past the size test.
    if (!image.IsValid() || width <= 0 || height <= 0 || destX < 0 || destY < 0 || int64_t(destX) + width > image.GetWidth() ||
        int64_t(destY) + height > image.GetHeight())
        return false;
    // 3. Formats without a read.
    const int format = image.GetFormat();
    const int bytesPerPixel = ReadBytesPerPixel(format);
    if (bytesPerPixel == 0)
        return false;
    m_Framebuffers->ApplyPending();
    // 1.
    const GLuint read = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, m_Api.GetFramebufferBinding(0));
    RenderSurfaceGLES* current = m_Framebuffers->GetCurrentPass().color[0];
    RenderSurfaceGLES* temporary = nullptr;
    if (current != nullptr && !IsDummySurface(current))
    {
        // A surface with no recorded internal format is treated as RGBA8, so the temporary surface
        // gets a usable format. This is a copy, so the real record stays unchanged.
        RenderSurfaceGLES asRGBA8 = *current;
        if (asRGBA8.internalFormat == 0)
            asRGBA8.internalFormat = GL_RGBA8;
        const bool canResolve = gGraphicsCaps.gles.hasMultisampleAPPLE || gGraphicsCaps.gles.hasBlitFramebuffer;
        // Only samples need a resolve here: the read converts formats itself.
        if (canResolve && NeedsResolve(m_Api, &asRGBA8, &asRGBA8))
            temporary = ResolveIntoTemporarySurface(&asRGBA8);
    }
    // 2.
    m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Both stay 0 for ARGB32, whose byte order has no matching GL read, and that forces the
    // staging path below.
    GLenum imageFormat = 0, imageType = 0;
    if (format != kTexFormatARGB32)
    {
        const GLenum internal = GetTextureInternalFormat(m_Api, format, false);
        imageFormat = GetTextureDataFormat(internal);
        imageType = GetTextureDataType(internal);
    }
    // The preferred pair depends on the framebuffer bound for reading, so it is asked for after
    // any temporary surface was bound.
    GLint readFormat = 0, readType = 0;
    m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // 4.
    uint8_t* destination = image.GetImageData() + int64_t(destY) * image.GetRowBytes() + int64_t(destX) * bytesPerPixel;
    // 5. RGBA8 and RGBA float are the reads every context takes.
    const bool halfIntoFloat = (GLenum(readType) == GL_HALF_FLOAT || GLenum(readType) == GL_HALF_FLOAT_OES) && format == kTexFormatRGBAFloat;
    // The widths must be equal because glReadPixels packs its rows: 64 RGBA32 pixels advance 256
    // bytes, while a row of a 256-wide image takes 1024.
    const bool matches = GLenum(readFormat) == imageFormat && GLenum(readType) == imageType && image.GetWidth() == width;
    const bool standard = (imageFormat == GL_RGBA && (imageType == GL_UNSIGNED_BYTE || imageType == GL_FLOAT)) && image.GetWidth() == width;
    const bool floatRead = GLenum(readType) == GL_FLOAT || GLenum(readType) == GL_HALF_FLOAT || GLenum(readType) == GL_HALF_FLOAT_OES;
    // The standard pair also has to agree with the framebuffer on being float. An RGBA32 image
    // read from a float target therefore goes through staging, as does a half-float target read
    // into an RGBAFloat image.
    bool direct = (matches || (standard && (imageType == GL_FLOAT) == floatRead)) && !halfIntoFloat;
    if (!direct)
    {
        const bool floatImage = format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat;
        const int readAs = floatRead && floatImage ? kTexFormatRGBAFloat : floatRead ? kTexFormatRGBAFloat : kTexFormatRGBA32;
        // The staging image is exactly the size of the rectangle, so its rows follow GL's packing.
        // It holds floats for a float target and bytes otherwise, and BlitImageAt then converts to
        // the image's format and places the pixels.
        Image staging(width, height, readAs);
        m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, readAs == kTexFormatRGBAFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                           staging.GetImageData());
        staging.BlitImageAt(image, destX, destY);
    }
    else
        m_Api.glReadPixels(left, bottom, width, height, imageFormat, imageType, destination);
    // 6.
    if (temporary != nullptr)
    {
        RenderSurfaceHandle handle = temporary;
        DestroyRenderSurface(handle);
    }
    // Restored after the temporary surface is gone, since GL resets the binding to 0 when a bound
    // framebuffer is deleted.
    m_Api.BindFramebuffer(1, read);
    return true;
}

int GfxDeviceGLES::GetDefaultRTFormat() const
{
    const RenderSurfaceGLES* back = static_cast<const RenderSurfaceGLES*>(GetBackBufferColorSurface());
    const int format = back != nullptr ? GetSurfaceRenderTextureFormat(const_cast<ApiLayerGLES&>(m_Api), back) : kRTFormatARGB32;
    // The range is tested before the format is used as an index. ARGB32 is the last resort and is
    // returned without a look at the caps.
    return format >= 0 && format < kRenderTextureFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format] ? format : kRTFormatARGB32;
}

int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    // Without half-float targets, HDR rendering falls back to the format of the back buffer.
    return gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf] ? int(kRTFormatARGBHalf) : GetDefaultRTFormat();
}
