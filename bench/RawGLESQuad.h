#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// A textured quad drawn with plain OpenGL ES calls, the baseline of the
// drawing benchmarks: a program with the attributes "_glesVertex" (0) and
// "_glesMultiTexCoord0" (1), four vertices (x, y, u, v) and six indices in
// buffers bound to a vertex array, and a linearly filtered RGBA8 texture on
// unit 0. Everything is left bound.
struct RawGLESQuad
{
    GLuint vertexShader = 0, fragmentShader = 0, program = 0;
    GLuint vertexArray = 0, buffers[2] = {};
    GLuint texture = 0;
};

RawGLESQuad CreateRawGLESQuad(ApiLayerGLES& gl, const char* vertexSource, const char* fragmentSource, const float (&vertices)[16],
                              const uint8_t* texels, int textureSize);
// The default framebuffer over width x height, no depth test, culling or
// scissor, the quad's program in use with "_MainTex" on unit 0. Depth writes
// stay on so a clear reaches the depth buffer, as a camera's does; with the
// depth test off the quad writes no depth. Blending is the caller's.
void UseRawGLESQuadOnScreen(ApiLayerGLES& gl, const RawGLESQuad& quad, int width, int height);
void DestroyRawGLESQuad(ApiLayerGLES& gl, RawGLESQuad& quad);
