#pragma once

#include "Runtime/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/GfxDevice/GLES/UniformValueCacheGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"

// A GLSL program holding all stages: the text's "VERTEX" and "FRAGMENT"
// sections compiled and linked with the fixed attribute locations
// (_glesVertex 0, _glesColor 1, _glesNormal 2, _glesMultiTexCoord0.. 3..).
class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(const std::string& text, ApiLayerGLES* api);
    ~GlslGpuProgramGLES() override;
    void Apply(const GpuProgramParameters* parameters, const uint8_t* values) override;

    GLuint GetProgram() const { return m_Program; }
    // Location of the model-view-projection matrix (-1: the program has none).
    GLint GetMVPLocation() const { return m_MVPLocation; }
    // Locations of the object's world matrix, its inverse and the model-view
    // matrix (-1 where the program has none).
    GLint GetObjectToWorldLocation() const { return m_ObjectToWorldLocation; }
    GLint GetWorldToObjectLocation() const { return m_WorldToObjectLocation; }
    GLint GetModelViewLocation() const { return m_ModelViewLocation; }
    // Location of an ordinary uniform by name.
    GLint GetUniformLocation(const char* name) const;
    // Points a sampler uniform at a texture unit; nothing when the program
    // has no such sampler.
    void SetSamplerUnit(const char* name, int unit) const;
    // The last values given to the parameter table's slots.
    UniformValueCacheGLES& GetValueCache() { return m_Values; }

private:
    ApiLayerGLES* m_Api;
    GLuint m_Program = 0;
    GLint m_MVPLocation = -1;
    GLint m_ObjectToWorldLocation = -1;
    GLint m_WorldToObjectLocation = -1;
    GLint m_ModelViewLocation = -1;
    // Values are program state: one set stays until it changes.
    UniformValueCacheGLES m_Values;
};
