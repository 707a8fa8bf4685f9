/*
 * Builds a two-shader program, a static quad and fixed state objects once, then reuses them to
 * copy a texture onto the framebuffer. m_Program doubles as the created flag: Create returns early
 * while it is non-zero, Draw does nothing while it is zero, and Destroy zeroes it so that Create
 * can build again. Draw sets some state through the device and some straight through the API
 * layer, so it finishes by invalidating what the device remembers.
 */
#include "Runtime/Device/GfxDevice/GLES/BlitProgramGLES.h"

#include <cstdint>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"

namespace
{
// One vec4 carries both inputs: xy is the clip-space position, zw the texture coordinate, so a
// single attribute is enough.
const char kBlitVertexShader[] = "attribute mediump vec4 vertex;\n"
                                 "varying mediump vec2 texCoord;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                                 "    texCoord = vertex.zw;\n"
                                 "}\n";
const char kBlitFragmentShader[] = "varying mediump vec2 texCoord;\n"
                                   "uniform sampler2D tex;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = vec4(texture2D(tex, texCoord).rgb, 1.0);\n"
                                   "}\n";
} // namespace

bool BlitProgramGLES::Create(GfxDeviceGLES& device)
{
    if (m_Program != 0)
        return true;
    ApiLayerGLES& api = device.GetApi();
    GLuint vertex = api.CreateShader(0, kBlitVertexShader);
    GLuint fragment = api.CreateShader(4, kBlitFragmentShader);
    m_Program = api.glCreateProgram();
    api.glAttachShader(m_Program, vertex);
    api.glAttachShader(m_Program, fragment);
    // An attribute binding takes effect only at link time, so it has to precede glLinkProgram.
    // Draw relies on location 0.
    api.glBindAttribLocation(m_Program, 0, "vertex");
    api.glLinkProgram(m_Program);
    // GL keeps an attached shader alive until its program goes, so both can be released after the
    // link.
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    m_TextureLocation = api.glGetUniformLocation(m_Program, "tex");

    // Four corners as x, y, u, v: the first, (-1, 1) with (0, 1), is the top left. The indices
    // split them into triangles 0-1-2 and 2-3-0, which share the diagonal.
    const float vertices[16] = {-1, 1, 0, 1, -1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    if (m_Program == 0)
        return false;
    m_VertexBuffer = api.CreateBuffer(sizeof vertices, vertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(sizeof indices, indices, GL_STATIC_DRAW);

    GfxDepthDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncAlways;
    m_Depth = device.CreateDepthState(depth);
    m_Stencil = device.CreateStencilState(GfxStencilDesc());
    m_Blend = device.CreateBlendState(GfxBlendDesc());
    // No culling: the quad shows whatever winding the device takes as front.
    GfxRasterDesc raster;
    raster.cullMode = kCullOff;
    m_Raster = device.CreateRasterState(raster);
    return m_Program != 0;
}

void BlitProgramGLES::Draw(GfxDeviceGLES& device, TextureID texture)
{
    if (m_Program == 0)
        return;
    ApiLayerGLES& api = device.GetApi();
    // Clears the device's own shader selection before the program is bound behind its back.
    device.SetShadersThreadable(nullptr, nullptr, nullptr);
    api.UseProgram(m_Program, false);
    api.EnableVertexAttribute(0, m_VertexBuffer, 0, 4, 0, 0, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // The sampler reads texture unit 0.
    api.glUniform1i(m_TextureLocation, 0);
    device.SetRasterState(m_Raster);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetBlendState(m_Blend, 0.0f);
    api.DrawElements(kPrimitiveTriangles, 0, 6, 0, 1);
    api.BindElementArrayBuffer(0);
    // The attribute set-up above went around the device's vertex caches.
    device.InvalidateState();
}

void BlitProgramGLES::Destroy(ApiLayerGLES& api)
{
    if (m_Program != 0)
        api.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        api.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        api.DeleteBuffer(m_IndexBuffer);
    m_Program = m_VertexBuffer = m_IndexBuffer = 0;
    m_TextureLocation = -1;
    // The state objects came from the device, so the pointers are only dropped here, not deleted.
    m_Raster = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Blend = nullptr;
}
