#pragma once

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// The small built-in program the platform layer copies a texture onto the
// current framebuffer with: a quad over the whole target, the texture's
// colour, alpha 1, no depth, stencil or blending.
class BlitProgramGLES
{
public:
    // Builds it once; whether the program exists.
    bool Create(GfxDeviceGLES& device);
    void Draw(GfxDeviceGLES& device, TextureID texture);
    void Destroy(ApiLayerGLES& api);
    bool IsCreated() const { return m_Program != 0; }

private:
    GLuint m_Program = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLint m_TextureLocation = -1;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
};
