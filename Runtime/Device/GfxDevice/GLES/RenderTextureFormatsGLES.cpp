/*
 * Finds out which render-texture formats the GL context can draw into and which sample counts they
 * take, and records both in the device caps. Extensions and the context level rule formats out
 * first, and most of the rest are tried by attaching a small texture to a framebuffer. The sample
 * counts are worked out afterwards, because they depend on the support flags. Counts are kept as
 * bit masks.
 */
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Whether a 16x16 texture of the format completes a framebuffer.
bool ProbeRenderTextureFormatGLES(ApiLayerGLES& api, int renderTextureFormat)
{
    const GLenum internal = GetRenderTextureInternalFormat(renderTextureFormat);
    const GLenum dataFormat = GetTextureDataFormat(internal);
    if (internal == 0 || dataFormat == 0)
        return false;
    // Errors left by earlier calls are drained so that the check below sees only those of this
    // probe.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLuint texture = CreateTexture(api, kTexDim2D);
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    api.glTexImage2D(GL_TEXTURE_2D, 0, GLint(GetTextureImageInternalFormat(internal)), 16, 16, 0, dataFormat, GetTextureDataType(internal),
                     nullptr);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A refused glTexImage2D shows up as an error and a texture that can't be drawn into as an
    // incomplete framebuffer; the format must pass both tests.
    const bool complete = api.glGetError() == GL_NO_ERROR && api.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Framebuffer 0 and no texture are left bound, not what was bound before, so callers can't
    // count on their earlier bindings.
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.BindTexture(0, 0, GL_TEXTURE_2D);
    DeleteTexture(api, texture);
    api.glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

// Bit n set for each sample count n a renderbuffer of the format takes;
// bit 1 always. Without the query, the powers of two up to the maximum.
int32_t QuerySampleCountsGLES(ApiLayerGLES& api, GLenum internal, int maxSamples)
{
    // Counts of 4 and 2 give bits 1, 2 and 4, so the mask is 2 + 4 + 16 = 22.
    int32_t mask = 1 << 1;
    if (internal == 0 || maxSamples < 2)
        return mask;
    if (api.glGetInternalformativ == nullptr)
    {
        // A maximum of 8 gives 2 + 4 + 16 + 256 = 278. The bound of 32 keeps the shift inside the
        // 32-bit mask.
        for (int n = 2; n <= maxSamples && n < 32; n *= 2)
            mask |= 1 << n;
        return mask;
    }
    GLint count = 0;
    api.glGetInternalformativ(GL_RENDERBUFFER, internal, GL_NUM_SAMPLE_COUNTS, 1, &count);
    // At most 16 counts are fetched and read, even if the driver reports more.
    GLint samples[16] = {};
    if (count > 0)
        api.glGetInternalformativ(GL_RENDERBUFFER, internal, GL_SAMPLES, count < 16 ? count : 16, samples);
    for (int i = 0; i < count && i < 16; ++i)
        if (samples[i] > 1 && samples[i] < 32)
            mask |= 1 << samples[i];
    // A format the query rejects raises a GL error, which is cleared here so that later checks
    // don't pick it up.
    while (api.glGetError() != GL_NO_ERROR)
    {
    }
    return mask;
}
} // namespace

void DetectRenderTextureFormatsGLES(ApiLayerGLES& api, GfxDeviceCaps& caps)
{
    const int level = api.GetLevel();
    const bool es20 = level == kGLLevelES20;
    // ES 3 has these texture formats in its core, so extensions are asked for only on ES 2.
    const bool hasRG = !es20 || api.HasExtension("GL_EXT_texture_rg");
    const bool hasFloat = !es20 || api.HasExtension("GL_OES_texture_float");
    const bool hasHalf = !es20 || api.HasExtension("GL_OES_texture_half_float");
    bool* supported = caps.supportsRenderTextureFormat;
    auto probe = [&](int format) { return ProbeRenderTextureFormatGLES(api, format); };
    for (int format : {kRTFormatRGB565, kRTFormatARGB4444, kRTFormatARGB1555})
        supported[format] = probe(format);
    const bool floatRT = api.HasExtension("GL_EXT_color_buffer_float") || api.HasExtension("GL_ARB_texture_float");
    // The conditions are tested left to right, so the probe runs only once the needed extensions
    // are known to be there.
    supported[kRTFormatRFloat] = hasFloat && hasRG && floatRT && probe(kRTFormatRFloat);
    supported[kRTFormatRGFloat] = hasFloat && hasRG && floatRT && probe(kRTFormatRGFloat);
    supported[kRTFormatARGBFloat] = hasFloat && floatRT && probe(kRTFormatARGBFloat);
    const bool halfRT = api.HasExtension("GL_EXT_color_buffer_half_float") || api.HasExtension("GL_ARB_texture_float");
    supported[kRTFormatRHalf] = hasHalf && hasRG && halfRT && probe(kRTFormatRHalf);
    supported[kRTFormatRGHalf] = hasHalf && hasRG && halfRT && probe(kRTFormatRGHalf);
    supported[kRTFormatARGBHalf] = hasHalf && halfRT && probe(kRTFormatARGBHalf);
    const bool packed = !es20 || api.HasExtension("GL_EXT_texture_type_2_10_10_10_REV");
    supported[kRTFormatARGB2101010] = packed && probe(kRTFormatARGB2101010);
    for (int format : {kRTFormatARGBInt, kRTFormatRGInt, kRTFormatRInt})
        supported[format] = !es20 && probe(format);
    // Taken from the red-green texture support alone, without a probe.
    supported[kRTFormatR8] = hasRG;
    supported[10] = false;

    // Without multisampling the maximum is 1, which leaves just bit 1 in each mask.
    const int maxSamples = caps.hasMultiSample ? caps.gles.maxSamples : 1;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        // An unsupported format is passed on as 0, for which the query returns the mask 2, a
        // single sample.
        const GLenum internal = supported[format] ? GetRenderTextureInternalFormat(format) : 0;
        caps.renderTextureSampleCounts[0][format] = QuerySampleCountsGLES(api, internal, maxSamples);
        // sRGB targets exist only as 8-bit colour.
        const bool srgb = caps.gles.hasSRGB && (format == kRenderTextureFormatDefault || format == 0);
        // Row 0 holds linear targets and row 1 sRGB ones; formats without an sRGB form repeat
        // their linear mask.
        caps.renderTextureSampleCounts[1][format] =
            srgb ? QuerySampleCountsGLES(api, GL_SRGB8_ALPHA8, maxSamples) : caps.renderTextureSampleCounts[0][format];
    }
    int32_t allCounts = 1 << 1;
    for (int n = 2; n <= maxSamples && n < 32; n *= 2)
        allCounts |= 1 << n;
    // Entry 0 names no particular depth format, so it takes the powers of two up to the maximum,
    // while the other two are asked of the driver.
    caps.depthSampleCounts[0] = allCounts;
    caps.depthSampleCounts[1] = QuerySampleCountsGLES(api, GL_DEPTH_COMPONENT16, maxSamples);
    caps.depthSampleCounts[2] = QuerySampleCountsGLES(api, GL_DEPTH24_STENCIL8, maxSamples);
}
