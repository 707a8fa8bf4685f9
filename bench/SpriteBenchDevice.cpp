/*
 * Sets up the headless OpenGL ES device that the sprite benchmarks share, and gives them the
 * materials, textures and raw GLES pass they draw with. The device is made on first request and
 * kept; if that fails, the same object is still handed out with a null device, and `Ready` turns
 * this into a skipped benchmark. Materials and atlases are built on top of it through the engine.
 * The raw pass starts from a material's program and then talks to GL directly, so each bind must
 * be paired with an unbind, which frees its objects and resets what the device remembers.
 */
#include "bench/SpriteBenchDevice.h"

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"

// The lambda runs once, so a failed set-up is not tried again and its error text stays available.
// Returning early still yields an object, never null, which is why a reference can be returned. It
// is not deleted, so nothing is torn down at program exit.
SpriteBenchDevice& GetSpriteBenchDevice()
{
    static SpriteBenchDevice* s_SpriteBenchDevice = []
    {
        auto* d = new SpriteBenchDevice();
        d->surface = CreateHeadlessGLSurface(SpriteBenchDevice::kWidth, SpriteBenchDevice::kHeight, 3, d->error);
        if (d->surface == nullptr)
            return d;
        // The surface is registered as the main one before the device is created, and the device
        // is made current before the shader system starts.
        SetMainGLSurface(d->surface);
        d->device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (d->device == nullptr)
            return d;
        SetGfxDevice(d->device);
        InitializeShaderSystem();
        return d;
    }();
    return *s_SpriteBenchDevice;
}

// The previous device is read in the initialiser list, before the body replaces it. Scopes nested
// in one another restore their devices in reverse order.
BenchGfxDeviceScope::BenchGfxDeviceScope(GfxDevice* device) : m_Saved(GetGfxDevicePtr())
{
    SetGfxDevice(device);
}

BenchGfxDeviceScope::~BenchGfxDeviceScope()
{
    SetGfxDevice(m_Saved);
}

// Without a device it returns null and leaves `error` alone, so the reason from the set-up is
// kept. `what` only names the shader in the message, as in "the sprite shader does not build".
Velko::Material* SpriteBenchDevice::MakeMaterial(const char* shaderText, const char* what)
{
    if (device == nullptr)
        return nullptr;
    SetGfxDevice(device);
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    if (!shader->SetScriptAndParse(shaderText))
    {
        error = std::string(what) + " does not build";
        return nullptr;
    }
    return Velko::Material::CreateMaterial(shader, 0);
}

Texture2D* SpriteBenchDevice::MakeAtlas(int width, int height, const std::function<void(int, int, uint8_t*)>& paint)
{
    Texture2D* atlas = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    atlas->CreateStorage(width, height, kTexFormatRGBA32, 0, 1);
    // Texels are painted row by row at four bytes each: in a 256-wide atlas, texel 300 is x 44, y
    // 1, at byte 1,200.
    uint8_t* texels = atlas->GetSharedData()->GetData();
    for (int i = 0; i < width * height; ++i)
        paint(i % width, i / width, texels + size_t(i) * 4);
    // Comes after the painting, so that the finished texels are the ones applied to the texture.
    atlas->Apply(false, false);
    return atlas;
}

bool SpriteBenchDevice::Ready(benchmark::State& state, const Velko::Material* material) const
{
    if (device == nullptr || material == nullptr)
    {
        state.SkipWithError(("no OpenGL ES device: " + error).c_str());
        return false;
    }
    return true;
}

// Needs a working device and a material whose program uses all three `_gles` attributes, because
// their locations are used as returned.
SpriteBenchPass BindSpriteBenchPass(SpriteBenchDevice& d, Velko::Material& material, const Texture2D& atlas, size_t vertexBytes,
                                    const void* indices, size_t indexBytes, GLenum sourceBlend)
{
    SetGfxDevice(d.device);
    ApiLayerGLES& gl = d.device->GetApi();
    // The material's pass makes the program current; the rest is raw GLES.
    material.SetPass(0, GetGlobalShaderState());
    SpriteBenchPass pass;
    GLint programName = 0;
    // The program is read back from GL just after `SetPass`, before anything else can make another
    // one current.
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &programName);
    pass.program = GLuint(programName);
    gl.glGenVertexArrays(1, &pass.vao);
    // The vertex array is bound before the buffers because it records the index buffer binding and
    // the attribute pointers set below.
    gl.glBindVertexArray(pass.vao);
    gl.glGenBuffers(1, &pass.vbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, pass.vbo);
    // Reserves the space only; the caller fills it while drawing.
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), nullptr, GL_STREAM_DRAW);
    gl.glGenBuffers(1, &pass.ibo);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pass.ibo);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices, GL_STATIC_DRAW);
    const GLint positionAttrib = gl.glGetAttribLocation(pass.program, "_glesVertex");
    const GLint colorAttrib = gl.glGetAttribLocation(pass.program, "_glesColor");
    const GLint uvAttrib = gl.glGetAttribLocation(pass.program, "_glesMultiTexCoord0");
    gl.glEnableVertexAttribArray(GLuint(positionAttrib));
    gl.glEnableVertexAttribArray(GLuint(colorAttrib));
    gl.glEnableVertexAttribArray(GLuint(uvAttrib));
    // The offsets 0, 12 and 16 follow the 24-byte vertex. GL supplies w = 1 for the three-float
    // position, and the normalised colour bytes turn 255 into 1.0.
    gl.glVertexAttribPointer(GLuint(positionAttrib), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    gl.glVertexAttribPointer(GLuint(colorAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(GLuint(uvAttrib), 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(16));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, d.device->GetNativeTextureName(atlas.GetTextureID()));
    gl.glUseProgram(pass.program);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glEnable(GL_BLEND);
    // `sourceBlend` governs colour only. Alpha always adds up as coverage: 0.5 drawn over 1 gives
    // 0.5 + 1 x 0.5 = 1.
    gl.glBlendFuncSeparate(sourceBlend, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glViewport(0, 0, SpriteBenchDevice::kWidth, SpriteBenchDevice::kHeight);
    return pass;
}

// Deletes just the three objects the bind created; the program belongs to the material. The names
// are then zeroed, and GL ignores deletes of 0, so a repeated call does no harm.
void UnbindSpriteBenchPass(SpriteBenchDevice& d, SpriteBenchPass& pass)
{
    ApiLayerGLES& gl = d.device->GetApi();
    gl.glDeleteBuffers(1, &pass.vbo);
    gl.glDeleteBuffers(1, &pass.ibo);
    gl.glDeleteVertexArrays(1, &pass.vao);
    pass = SpriteBenchPass();
    d.device->InvalidateState();
}
