#include "bench/RawGLESQuad.h"

namespace
{
GLuint CompileRawStage(ApiLayerGLES& gl, GLenum type, const char* source)
{
    const GLuint shader = gl.glCreateShader(type);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}
} // namespace

RawGLESQuad CreateRawGLESQuad(ApiLayerGLES& gl, const char* vertexSource, const char* fragmentSource, const float (&vertices)[16],
                              const uint8_t* texels, int textureSize)
{
    RawGLESQuad quad;
    quad.vertexShader = CompileRawStage(gl, GL_VERTEX_SHADER, vertexSource);
    quad.fragmentShader = CompileRawStage(gl, GL_FRAGMENT_SHADER, fragmentSource);
    quad.program = gl.glCreateProgram();
    gl.glAttachShader(quad.program, quad.vertexShader);
    gl.glAttachShader(quad.program, quad.fragmentShader);
    gl.glBindAttribLocation(quad.program, 0, "_glesVertex");
    gl.glBindAttribLocation(quad.program, 1, "_glesMultiTexCoord0");
    gl.glLinkProgram(quad.program);

    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    gl.glGenVertexArrays(1, &quad.vertexArray);
    gl.glBindVertexArray(quad.vertexArray);
    gl.glGenBuffers(2, quad.buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, quad.buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));

    gl.glGenTextures(1, &quad.texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, quad.texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSize, textureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return quad;
}

void UseRawGLESQuadOnScreen(ApiLayerGLES& gl, const RawGLESQuad& quad, int width, int height)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDepthMask(GL_TRUE);
    gl.glUseProgram(quad.program);
    gl.glUniform1i(gl.glGetUniformLocation(quad.program, "_MainTex"), 0);
}

void DestroyRawGLESQuad(ApiLayerGLES& gl, RawGLESQuad& quad)
{
    gl.glDeleteTextures(1, &quad.texture);
    gl.glDeleteBuffers(2, quad.buffers);
    gl.glDeleteVertexArrays(1, &quad.vertexArray);
    gl.glDeleteProgram(quad.program);
    gl.glDeleteShader(quad.vertexShader);
    gl.glDeleteShader(quad.fragmentShader);
    quad = RawGLESQuad();
}
