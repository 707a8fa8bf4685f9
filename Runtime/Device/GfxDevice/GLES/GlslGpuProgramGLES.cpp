/*
 * Turns one text holding several GLSL stages into a linked GL program and later feeds it parameter
 * values. The constructor drives the work: Build splits the text and takes the program from the
 * binary cache or compiles and links it, then the linked program is asked for its uniforms,
 * built-in matrix locations and mesh-mapped samplers. A zero m_Program means there is nothing to
 * use, and m_NotSupported stays set until the last step has passed. Apply makes the program
 * current before it sends uniforms, because the glUniform calls act on the current program.
 */
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/GlslProgramSourcesGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

// Only the inline layout of the parameter table is read here.
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"

namespace
{
// Stage numbers of ApiLayerGLES::CreateShader, in the order of m_Shaders.
const int kStageOfSlot[5] = {0, 4, 3, 1, 2};
} // namespace

// The constructor fills m_BuiltinMatrixLocations, an array of seven, with a loop up to this count;
// a larger count would write past its end.
static_assert(kPerProgramBuiltinMatrixCount == 7, "one location per per-program built-in matrix");

void UseProgramGLES(ApiLayerGLES& api, GLuint program, bool usesTessellation, GLint patchVertices)
{
    // Going through program 0 makes the second call a real change of program. The pair ends on the
    // program the layer already holds as current, so its record stays right.
    if (gGraphicsCaps.gles.rebindCurrentProgram && api.IsProgramCurrent(program))
    {
        api.glUseProgram(0);
        api.glUseProgram(program);
    }
    else
        api.UseProgram(program, usesTessellation);
    // Draws with a tessellating program are patches of this many vertices.
    if (usesTessellation)
        api.SetPatchVertices(patchVertices);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, ApiLayerGLES* api, const std::string* shaderName) : m_Api(api)
{
    m_ProgramKind = 6;
    m_DeviceSerial = m_Api != nullptr ? m_Api->GetOwnerSerial() : 0;
    if (text.empty())
        return;
    // Set before the work starts and cleared on the last line, so that each early return below
    // leaves the program marked as unsupported.
    m_NotSupported = true;
    if (m_Api == nullptr)
        return;
    const char* name = shaderName != nullptr && !shaderName->empty() ? shaderName->c_str() : "<unknown>";
    if (!Build(text))
    {
        PrintConsole("Note: Creation of internal variant of shader '%s' failed.\n", name);
        return;
    }
    UseProgramGLES(*m_Api, m_Program, UsesTessellation(), m_PatchVertices);
    ReflectUniforms(*m_Api, m_Program, m_Reflection, true, gGraphicsCaps.gles.hasUniformBuffers, gGraphicsCaps.hasComputeShaders);
    // The index is the position in the per-program matrix names; the getters in the header rely on
    // 0 to 3 being model-view-projection, model-view, object-to-world and world-to-object.
    for (int i = 0; i < kPerProgramBuiltinMatrixCount; ++i)
        m_BuiltinMatrixLocations[i] = m_Api->glGetUniformLocation(m_Program, GetPerProgramBuiltinMatrixName(i));
    for (const MeshMappedSamplerSource& sampler : m_MeshMappedNames)
    {
        // A scaled sampler whose "_ST" uniform has no location is dropped, since -1 in the list
        // stands for "unscaled".
        const GLint location = sampler.scaled ? m_Api->glGetUniformLocation(m_Program, (sampler.sampler + "_ST").c_str()) : -1;
        if (sampler.scaled && location < 0)
            continue;
        // The names came from the source text; the unit comes from reflection, so a sampler that
        // reflection does not list as a 2D texture drops out here.
        for (const GlslReflection::Texture& texture : m_Reflection.textures)
            if (texture.name == sampler.sampler && texture.dimension == kTexDim2D)
            {
                if (sampler.sampler == m_AlphaCutoffNames.sampler)
                {
                    // Taken before the push_back below, so the size is the index the new entry
                    // will get: with two entries present it is 2.
                    m_AlphaCutoff.sampler = int(m_MeshMappedSamplers.size());
                    m_AlphaCutoff.cutoffLocation = m_Api->glGetUniformLocation(m_Program, m_AlphaCutoffNames.cutoff.c_str());
                }
                m_MeshMappedSamplers.push_back(MeshMappedSampler{texture.unit, location});
            }
    }
    // A cutoff needs both halves. Without a uniform location the sampler index is reset too, so a
    // reader sees either a full pair or -1 for both.
    if (m_AlphaCutoff.cutoffLocation < 0)
        m_AlphaCutoff = AlphaCutoff();
    // Swapping with an empty vector also gives up the storage; the names serve only until units
    // and locations are known.
    std::vector<MeshMappedSamplerSource>().swap(m_MeshMappedNames);
    m_AlphaCutoffNames = AlphaCutoffSource();
    // Using exactly as many textures as there are units still passes. Past that, the linked
    // program is kept but stays marked as unsupported.
    if (static_cast<int>(m_Reflection.textures.size()) > gGraphicsCaps.maxTexImageUnits)
    {
        PrintConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", name);
        return;
    }
    m_NotSupported = false;
}

// Returns 0 when the check fails, the same value that marks an unused slot in m_Shaders, so Build
// and the destructor need one test for both.
GLuint GlslGpuProgramGLES::CompileStage(int stage, const std::string& source)
{
    GLuint shader = m_Api->CreateShader(stage, source.c_str());
    if (!m_Api->CheckShader(shader))
        return 0;
    return shader;
}

// Tries the binary cache first and compiles only when that gives no program. Both ways meet at the
// stage flags and queries at the end, so a cached program gets the same state as a fresh one.
bool GlslGpuProgramGLES::Build(const std::string& text)
{
    const GfxDeviceCapsGLES& caps = gGraphicsCaps.gles;
    const GlslStageSources sources = SplitGlslStages(text);
    // A plain text search: the word in a comment or inside a longer name counts as well, so the
    // flag may be true without need. Until Build runs, both flags hold true.
    m_MayDiscard = sources.fragment.find("discard") != std::string::npos;
    m_WritesDepth = sources.fragment.find("gl_FragDepth") != std::string::npos;
    // The cutoff search needs the list of mapped samplers, so this order matters. Both read the
    // split sources before any precision or texture patch.
    m_MeshMappedNames = FindMeshMappedSamplers(sources);
    m_AlphaCutoffNames = FindAlphaCutoff(sources, m_MeshMappedNames);
    const int maxAttributes = caps.maxVertexAttributes > 0 ? caps.maxVertexAttributes : 16;
    const bool cached = ProgramBinaryCacheGLES::IsEnabled();
    // The zero characters keep stage borders in the key: geometry "ab" without a hull differs from
    // geometry "a" with hull "b".
    const std::string entry = cached ? ProgramBinaryCacheGLES::EntryPath(
                                           sources.vertex, sources.fragment + '\0' + sources.geometry + '\0' + sources.hull + '\0' + sources.domain)
                                     : std::string();
    if (cached)
    {
        // A separate set, copied to m_Channels only on success. Entries left from a failed load
        // would look taken to the tangent search when the compile path binds again, moving the
        // tangent to another component.
        ChannelAssigns channels;
        bool bound = true;
        m_Program = ProgramBinaryCacheGLES::Load(*m_Api, entry, [&](GLuint program) {
            bound = BindAttributeLocations(*m_Api, sources.vertex, &channels, program, maxAttributes);
        });
        if (m_Program != 0 && !bound)
        {
            m_Api->glDeleteProgram(m_Program);
            m_Program = 0;
        }
        if (m_Program != 0)
            m_Channels = channels;
    }
    if (m_Program == 0)
    {
        if (caps.maxVertexTextureImageUnits == 0 &&
            (sources.vertex.find("texture2D") != std::string::npos || sources.vertex.find("tex2D") != std::string::npos))
        {
            ReportMessage("GLES20: vprog textures are used, but not supported.\n", 0, __FILE__, __LINE__, kErrorMode, 0);
            return false;
        }
        // Each shader goes into its slot at once, so the destructor can find it when a later stage
        // fails.
        m_Shaders[0] = CompileStage(0, sources.vertex);
        if (m_Shaders[0] == 0)
            return false;
        const bool es20 = caps.level == kGLLevelES20;
        std::string fragment = es20 ? PatchFragmentPrecision(sources.fragment, caps.useHighpFragmentPrecision) : sources.fragment;
        m_Shaders[1] = CompileStage(4, fragment);
        // Second try for a failed fragment stage: the text, precision patch included, is edited in
        // place and compiled again.
        if (m_Shaders[1] == 0 && caps.patchShaderTextureLod)
        {
            PatchTextureCubeLod(fragment);
            m_Shaders[1] = CompileStage(4, fragment);
        }
        if (m_Shaders[1] == 0)
            return false;
        // Same order as slots 2 to 4 of m_Shaders, whose stage numbers are 3, 1 and 2 by
        // kStageOfSlot.
        const std::string* optional[3] = {&sources.geometry, &sources.hull, &sources.domain};
        for (int slot = 2; slot < 5; ++slot)
        {
            if (optional[slot - 2]->empty())
                continue;
            m_Shaders[slot] = CompileStage(kStageOfSlot[slot], PatchStagePrecision(*optional[slot - 2], caps.useHighpFragmentPrecision));
            if (m_Shaders[slot] == 0)
                return false;
        }
        m_Program = m_Api->glCreateProgram();
        for (GLuint shader : m_Shaders)
            if (shader != 0)
                m_Api->glAttachShader(m_Program, shader);
        // Must come before glLinkProgram: a bound attribute location takes effect at the next
        // link.
        if (!BindAttributeLocations(*m_Api, sources.vertex, &m_Channels, m_Program, maxAttributes))
        {
            m_Api->DeleteProgram(m_Program);
            return false;
        }
        m_Api->glLinkProgram(m_Program);
        if (!m_Api->CheckProgram(m_Program))
        {
            m_Program = 0;
            return false;
        }
        if (cached)
            ProgramBinaryCacheGLES::Store(*m_Api, m_Program, entry);
    }
    m_HasGeometry = !sources.geometry.empty();
    m_HasHull = !sources.hull.empty();
    m_HasDomain = !sources.domain.empty();
    // GL answers this query only for a program with a tessellation control stage, as it answers
    // the geometry query below only with a geometry stage.
    if (m_HasHull)
        m_Api->glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (m_HasGeometry)
        m_Api->glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &m_GeometryInputType);
    return true;
}

// GL names belong to their context, so they are deleted only while this program's own layer is
// current.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    if (GetCurrentApiLayerGLES() != m_Api || m_Api == nullptr)
        return;
    for (GLuint& shader : m_Shaders)
        if (shader != 0)
            m_Api->DeleteShader(shader);
    if (m_Program != 0)
        m_Api->DeleteProgram(m_Program);
}

void GlslGpuProgramGLES::SetUniformCached(bool isInteger, GLint location, const float* value, int columns)
{
    // The order of the tests matters: a location of -1 must not reach the cast to size_t, and the
    // cache records a value only when it can be sent.
    if (location < 0 || columns <= 0 || !m_Values.Update(static_cast<size_t>(location), value, columns))
        return;
    if (isInteger)
    {
        // The values arrive as floats and lose their fraction towards zero, 2.7 becoming 2.
        GLint integers[4];
        for (int i = 0; i < columns && i < 4; ++i)
            integers[i] = static_cast<GLint>(value[i]);
        switch (columns)
        {
        case 1:
            m_Api->glUniform1iv(location, 1, integers);
            break;
        case 2:
            m_Api->glUniform2iv(location, 1, integers);
            break;
        case 3:
            m_Api->glUniform3iv(location, 1, integers);
            break;
        default:
            m_Api->glUniform4iv(location, 1, integers);
            break;
        }
        return;
    }
    switch (columns)
    {
    case 1:
        m_Api->glUniform1fv(location, 1, value);
        break;
    case 2:
        m_Api->glUniform2fv(location, 1, value);
        break;
    case 3:
        m_Api->glUniform3fv(location, 1, value);
        break;
    default:
        m_Api->glUniform4fv(location, 1, value);
        break;
    }
}

void GlslGpuProgramGLES::Apply(const GpuProgramParameters* parameters, const uint8_t* values)
{
    if (m_Program == 0)
        return;
    UseProgramGLES(*m_Api, m_Program, UsesTessellation(), m_PatchVertices);
    // Without values the call still leaves the program current.
    if (parameters == nullptr || values == nullptr)
        return;
    // The values follow the table's order: a matrix as a count and 16
    // floats, anything else as four floats.
    const uint8_t* at = values;
    for (const GpuProgramParameters::ValueParameter& p : parameters->GetValueParams())
    {
        float data[16];
        if (p.isMatrix || p.arraySize > 1)
        {
            // The leading count is stepped over, not read: 4 bytes plus 16 floats of 4 bytes make
            // 68. The step comes before the location test, so a slot without a location still uses
            // up its bytes. A matrix followed by two vectors puts them at offsets 68 and 132 - 48
            // = 84.
            std::memcpy(data, at + 4, sizeof(data));
            at += 68;
            if (p.location < 0)
                continue;
            // The 3x3 case takes the first three floats of each group of four, skipping indices 3,
            // 7 and 11. Matrices bypass m_Values and are sent on each Apply.
            if (p.rows == 3 && p.cols == 3)
            {
                const float upper[9] = {data[0], data[1], data[2], data[4], data[5], data[6], data[8], data[9], data[10]};
                m_Api->glUniformMatrix3fv(p.location, 1, GL_FALSE, upper);
            }
            else
                m_Api->glUniformMatrix4fv(p.location, 1, GL_FALSE, data);
            continue;
        }
        // A vector takes 16 bytes whatever its column count, so a single float also moves the
        // position by 16.
        std::memcpy(data, at, 16);
        at += 16;
        const bool isInteger = p.type == GlslReflection::kInt || p.type == GlslReflection::kBool;
        if (p.type == GlslReflection::kUnsigned)
        {
            // Unsigned uniforms only take the unsigned setters.
            if (p.location < 0 || p.cols == 0 || !m_Values.Update(static_cast<size_t>(p.location), data, p.cols))
                continue;
            GLuint words[4] = {};
            for (int i = 0; i < p.cols && i < 4; ++i)
                words[i] = static_cast<GLuint>(data[i]);
            (p.cols == 1   ? m_Api->glUniform1uiv
             : p.cols == 2 ? m_Api->glUniform2uiv
             : p.cols == 3 ? m_Api->glUniform3uiv
                           : m_Api->glUniform4uiv)(p.location, 1, words);
            continue;
        }
        SetUniformCached(isInteger, p.location, data, p.cols);
    }
}

GLint GlslGpuProgramGLES::GetUniformLocation(const char* name) const
{
    return m_Program != 0 ? m_Api->glGetUniformLocation(m_Program, name) : -1;
}

// Makes the program current to set the unit and leaves it current afterwards.
void GlslGpuProgramGLES::SetSamplerUnit(const char* name, int unit) const
{
    const GLint location = GetUniformLocation(name);
    if (location < 0)
        return;
    m_Api->UseProgram(m_Program);
    m_Api->glUniform1i(location, unit);
}

// The caller gets an object even when the build failed; the failure shows in its unsupported mark.
// The channels are copied out after construction because Build is what fills them.
GpuProgram* CreateGLSLProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(text, GetCurrentApiLayerGLES(), output.m_ShaderName);
    *output.CreateChannelAssigns() = program->GetChannelAssigns();
    return program;
}
