#pragma once

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslProgramSourcesGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramReflectionGLES.h"
#include "Runtime/Device/GfxDevice/GLES/UniformValueCacheGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

// A GLSL program holding all stages in one text ("#ifdef VERTEX",
// "FRAGMENT", "GEOMETRY", "HULL", "DOMAIN" blocks around shared code),
// linked with the fixed attribute locations and reflected: the uniforms,
// samplers and blocks it reads are in GetReflection().
class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(const std::string& text, ApiLayerGLES* api, const std::string* shaderName = nullptr);
    ~GlslGpuProgramGLES() override;
    void Apply(const GpuProgramParameters* parameters, const uint8_t* values) override;

    GLuint GetProgram() const { return m_Program; }
    // Location of the model-view-projection matrix (-1: the program has none).
    GLint GetMVPLocation() const { return m_BuiltinMatrixLocations[0]; }
    // Locations of the object's world matrix, its inverse and the model-view
    // matrix (-1 where the program has none).
    GLint GetObjectToWorldLocation() const { return m_BuiltinMatrixLocations[2]; }
    GLint GetWorldToObjectLocation() const { return m_BuiltinMatrixLocations[3]; }
    GLint GetModelViewLocation() const { return m_BuiltinMatrixLocations[1]; }
    // Location of a per-program built-in matrix by its index in the
    // per-program matrix names (-1 where the program has none).
    GLint GetBuiltinMatrixLocation(int index) const { return m_BuiltinMatrixLocations[index]; }
    // Location of an ordinary uniform by name.
    GLint GetUniformLocation(const char* name) const;
    // Points a sampler uniform at a texture unit; nothing when the program
    // has no such sampler.
    void SetSamplerUnit(const char* name, int unit) const;
    // The last values given to the parameter table's slots.
    UniformValueCacheGLES& GetValueCache() { return m_Values; }

    const GlslReflection& GetReflection() const { return m_Reflection; }
    // Which mesh channel feeds each vertex component, from the attribute names.
    const ChannelAssigns& GetChannelAssigns() const { return m_Channels; }
    bool HasGeometry() const { return m_HasGeometry; }
    bool HasHull() const { return m_HasHull; }
    bool HasDomain() const { return m_HasDomain; }
    GLint GetPatchVertices() const { return m_PatchVertices; }
    GLint GetGeometryInputType() const { return m_GeometryInputType; }
    bool UsesTessellation() const { return m_HasHull || m_HasDomain; }
    // The fragment stage may discard pixels, or writes its own depth.
    bool MayDiscard() const { return m_MayDiscard; }
    bool WritesDepth() const { return m_WritesDepth; }
    // A sampler read at the mesh's first texture coordinates, or at them
    // times its scale-and-offset uniform (see FindMeshMappedSamplers): its
    // unit and the uniform's location (-1: unscaled).
    struct MeshMappedSampler
    {
        int unit;
        GLint scaleOffsetLocation;
    };
    const std::vector<MeshMappedSampler>& GetMeshMappedSamplers() const { return m_MeshMappedSamplers; }
    // A mesh-mapped sampler (its index in those) whose alpha below a float
    // uniform (its location) discards the pixel (see FindAlphaCutoff);
    // index -1 for none.
    struct AlphaCutoff
    {
        int sampler = -1;
        GLint cutoffLocation = -1;
    };
    const AlphaCutoff& GetAlphaCutoff() const { return m_AlphaCutoff; }

    // Sets a vector uniform through the value cache: no GL call when the
    // value is what the location already holds.
    void SetUniformCached(bool isInteger, GLint location, const float* value, int columns);

private:
    bool Build(const std::string& text);
    GLuint CompileStage(int stage, const std::string& source);

    ApiLayerGLES* m_Api;
    GLuint m_Shaders[5] = {}; // vertex, fragment, geometry, hull, domain
    GLuint m_Program = 0;
    bool m_HasGeometry = false, m_HasHull = false, m_HasDomain = false;
    bool m_MayDiscard = true, m_WritesDepth = true;
    std::vector<MeshMappedSamplerSource> m_MeshMappedNames;
    std::vector<MeshMappedSampler> m_MeshMappedSamplers;
    AlphaCutoffSource m_AlphaCutoffNames;
    AlphaCutoff m_AlphaCutoff;
    GLint m_GeometryInputType = 0;
    GLint m_PatchVertices = 0;
    GLint m_BuiltinMatrixLocations[7] = {-1, -1, -1, -1, -1, -1, -1};
    GlslReflection m_Reflection;
    ChannelAssigns m_Channels;
    // Values are program state: one set stays until it changes.
    UniformValueCacheGLES m_Values;
};

// Makes a program current: binds it when the layer's current program
// differs (or re-binds it on drivers that need that), sets the patch size
// for tessellation.
void UseProgramGLES(ApiLayerGLES& api, GLuint program, bool usesTessellation, GLint patchVertices);
