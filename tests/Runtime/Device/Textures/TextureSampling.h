/*
 * Renders a device texture into a small RGBA8 target and returns the target's bytes, so that tests
 * can compare what a shader sees with the data they uploaded. BuildFullScreenProgram makes the
 * program once, and DrawAndReadBack can then be called with it repeatedly. The fragment shader
 * must name its sampler "t".
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

// A program of a full-screen triangle and the given fragment shader.
inline GLuint BuildFullScreenProgram(ApiLayerGLES& gl, const char* fragment)
{
    // The vertices are (-1,-1), (3,-1) and (-1,3), a triangle that covers the whole clip square.
    // They come from gl_VertexID, so no vertex buffer is needed.
    static const char* const kVertex = "#version 300 es\n"
                                       "void main() { vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                                       "  gl_Position = vec4(p, 0.0, 1.0); }\n";
    auto compile = [&](GLenum kind, const char* text)
    {
        GLuint shader = gl.glCreateShader(kind);
        gl.glShaderSource(shader, 1, &text, nullptr);
        gl.glCompileShader(shader);
        GLint ok = 0;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        EXPECT_TRUE(ok);
        return shader;
    };
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    gl.glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    gl.glLinkProgram(program);
    return program;
}

// Draws the program over an RGBA8 target of that size with the device
// texture bound on unit 0 as `target`, and reads the target back.
inline std::vector<uint8_t> DrawAndReadBack(GLESDeviceHarness& harness, GLuint program, TextureID texture, GLenum target, int width,
                                            int height, const std::function<void(ApiLayerGLES&)>& setUniforms = {})
{
    ApiLayerGLES& gl = harness.device->GetApi();
    GLuint color = 0, fbo = 0;
    gl.glGenTextures(1, &color);
    // The target's texture is bound on unit 1, which leaves unit 0 to the sampled texture.
    gl.BindTexture(1, color, GL_TEXTURE_2D);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &fbo);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    gl.glViewport(0, 0, width, height);
    gl.BindTexture(0, harness.device->GetNativeTextureName(texture), target);
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "t"), 0);
    // Runs with the program in use and the texture bound, so the callback can set texture
    // parameters as well as uniforms.
    if (setUniforms)
        setUniforms(gl);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows come back bottom first, as gl_FragCoord counts them, so a shader fetching at
    // gl_FragCoord returns texel row 0 first.
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &fbo);
    gl.glDeleteTextures(1, &color);
    // The raw calls above changed the program, viewport and framebuffer without the device
    // knowing, so its idea of the state is dropped.
    harness.device->InvalidateState();
    return pixels;
}
