// Sampler objects: the API layer's creation and deletion, and the device's
// four shared samplers that units bound for compute work sample through.
#include <algorithm>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

namespace
{
const GLenum kSamplerMagFilterGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
// Without mipmaps trilinear filtering is bilinear.
const GLenum kSamplerMinFilterGLES[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
} // namespace

GLuint ApiLayerGLES::CreateSampler(int filter, int wrap, int anisoLevel)
{
    if (glGenSamplers == nullptr)
        return 0;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLenum wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(wrapMode));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(wrapMode));
    if (gGraphicsCaps.has3DTextures)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(wrapMode));
    const int f = std::clamp(filter, 0, 2);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(kSamplerMagFilterGLES[f]));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(kSamplerMinFilterGLES[f]));
    if (gGraphicsCaps.hasAnisoFilter && anisoLevel > 0)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(gGraphicsCaps.maxAnisoLevel, anisoLevel)));
    return sampler;
}

void ApiLayerGLES::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == 0xFFFFFFFFu)
        return;
    glDeleteSamplers(1, &sampler);
    sampler = 0xFFFFFFFFu;
}

void GfxDeviceGLES::BindTextureToUnit(int unit, GLuint texture, GLenum target, int samplerKind)
{
    if (unit < 0 || unit >= DeviceStateGLES::kTextureUnitCount)
        return;
    TextureUnitStateGLES& state = m_State.units[unit];
    if (gGraphicsCaps.hasComputeShaders && m_Api.glBindSampler != nullptr && state.samplerKind != samplerKind)
    {
        GLuint sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            // 0 nearest clamped, 1 linear clamped, 2 nearest repeated, 3 linear repeated.
            GLuint& shared = m_State.sharedSamplers[samplerKind];
            if (shared == 0 || shared == 0xFFFFFFFFu)
                shared = m_Api.CreateSampler(samplerKind & 1, samplerKind < 2 ? 1 : 0, 0);
            sampler = shared;
        }
        m_Api.glBindSampler(GLuint(unit), sampler);
        state.samplerKind = samplerKind;
    }
    m_Api.BindTexture(unit, texture, target);
    state.texture = texture;
    state.target = target;
    m_State.activeUnit = unit;
    if (m_State.unitsInUse < unit + 1)
        m_State.unitsInUse = unit + 1;
}

void GfxDeviceGLES::ForgetSamplerBindings()
{
    for (TextureUnitStateGLES& unit : m_State.units)
    {
        unit.samplerKind = -1;
        unit.texture = kGLInvalidName;
        unit.target = 0;
    }
    m_State.activeUnit = -1;
    m_State.unitsInUse = 0;
}

void GfxDeviceGLES::DeleteSharedSamplers()
{
    for (GLuint& sampler : m_State.sharedSamplers)
    {
        m_Api.DeleteSampler(sampler);
        sampler = 0;
    }
}
