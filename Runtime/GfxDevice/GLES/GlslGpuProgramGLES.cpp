/*
 * Builds one GL program from a text with vertex and fragment sections, then feeds it uniform
 * values. Construction splits the text, tries the program binary cache, and compiles and links
 * when that yields no program. A failure sets m_NotSupported and leaves m_Program at 0, which the
 * other methods check before they touch GL. Apply and SetSamplerUnit bind the program first,
 * because glUniform calls act on the program in use.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/ProgramBinaryCacheGLES.h"

#include <cstring>

// Only the inline layout of the parameter table is read here.
#include "Runtime/Shaders/GpuProgramParameters.h"

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, ApiLayerGLES* api) : m_Api(api)
{
    m_ProgramKind = 6;
    if (m_Api == nullptr)
    {
        m_NotSupported = true;
        return;
    }
    std::string shared;
    const std::string vertexBody = ExtractDefineBlocks("VERTEX", text, &shared);
    const std::string fragmentBody = ExtractDefineBlocks("FRAGMENT", text, nullptr);
    // A "#version" line must stay first in each stage.
    std::string header;
    size_t versionAt = shared.find("#version");
    if (versionAt != std::string::npos)
    {
        // For "A\n#version 100\nB", versionAt is 2 and lineEnd 14, so header takes 13 characters
        // with the line break and shared becomes "A\nB".
        const size_t lineEnd = shared.find('\n', versionAt);
        header = shared.substr(versionAt, lineEnd == std::string::npos ? std::string::npos : lineEnd - versionAt + 1);
        shared.erase(versionAt, header.size());
    }
    const std::string vertexSource = header + shared + vertexBody;
    const std::string fragmentSource = header + shared + fragmentBody;
    ApiLayerGLES* layer = m_Api;
    // Attribute locations take effect only at link time, so this must run before glLinkProgram;
    // the cache loader is handed it as well.
    const auto bindAttributes = [layer](GLuint program)
    {
        static const char* const kAttributes[] = {"_glesVertex", "_glesColor", "_glesNormal"};
        for (int i = 0; i < 3; ++i)
            layer->glBindAttribLocation(program, i, kAttributes[i]);
        // Texture coordinates 0 to 7 take locations 3 to 10, after the three names above.
        for (int i = 0; i < 8; ++i)
        {
            const std::string name = "_glesMultiTexCoord" + std::to_string(i);
            layer->glBindAttribLocation(program, 3 + i, name.c_str());
        }
    };
    const bool cached = ProgramBinaryCacheGLES::IsEnabled();
    const std::string entry = cached ? ProgramBinaryCacheGLES::EntryPath(vertexSource, fragmentSource) : std::string();
    if (cached)
        m_Program = ProgramBinaryCacheGLES::Load(*m_Api, entry, bindAttributes);
    // Zero means that the cache is off or had no usable binary.
    if (m_Program == 0)
    {
        GLuint vertex = m_Api->CreateShader(0, vertexSource.c_str());
        GLuint fragment = m_Api->CreateShader(4, fragmentSource.c_str());
        // The plain & checks both stages even when the vertex stage has failed.
        const bool compiled = m_Api->CheckShader(vertex) & m_Api->CheckShader(fragment);
        if (!compiled)
        {
            m_Api->DeleteShader(vertex);
            m_Api->DeleteShader(fragment);
            m_NotSupported = true;
            return;
        }
        m_Program = m_Api->glCreateProgram();
        m_Api->glAttachShader(m_Program, vertex);
        m_Api->glAttachShader(m_Program, fragment);
        bindAttributes(m_Program);
        m_Api->glLinkProgram(m_Program);
        // Once linked, the program no longer needs its shader objects, whether or not the link
        // succeeded.
        m_Api->DeleteShader(vertex);
        m_Api->DeleteShader(fragment);
        if (!m_Api->CheckProgram(m_Program))
        {
            m_Program = 0;
            m_NotSupported = true;
            return;
        }
        if (cached)
            ProgramBinaryCacheGLES::Store(*m_Api, m_Program, entry);
    }
    m_MVPLocation = m_Api->glGetUniformLocation(m_Program, "glstate_matrix_mvp");
    m_ObjectToWorldLocation = m_Api->glGetUniformLocation(m_Program, "_Object2World");
    m_WorldToObjectLocation = m_Api->glGetUniformLocation(m_Program, "_World2Object");
    m_ModelViewLocation = m_Api->glGetUniformLocation(m_Program, "glstate_matrix_modelview0");
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // A GL name means something only to the context that made it, so it is deleted only while the
    // same layer is current.
    if (m_Program != 0 && GetCurrentApiLayerGLES() == m_Api)
        m_Api->DeleteProgram(m_Program);
}

void GlslGpuProgramGLES::Apply(const GpuProgramParameters* parameters, const uint8_t* values)
{
    if (m_Program == 0)
        return;
    m_Api->UseProgram(m_Program);
    if (parameters == nullptr || values == nullptr)
        return;
    // The values follow the table's order: a matrix as a count and 16
    // floats, anything else as four floats.
    const uint8_t* at = values;
    // Counts every parameter, also the skipped ones, so the cache index equals the place in the
    // table. ApplyPropertyBlock indexes the same cache that way.
    size_t slot = 0;
    for (const GpuProgramParameters::ValueParameter& p : parameters->GetValueParams())
    {
        float data[16];
        ++slot;
        if (p.isMatrix || p.arraySize > 1)
        {
            // Steps over the 4-byte count; 4 + 64 bytes make the 68 added below.
            std::memcpy(data, at + 4, sizeof(data));
            if (p.location >= 0 && m_Values.Update(slot - 1, data, 16))
                m_Api->glUniformMatrix4fv(p.location, 1, GL_FALSE, data);
            at += 68;
            continue;
        }
        std::memcpy(data, at, 16);
        at += 16;
        // The read position has already moved on, so skipping a parameter does not shift those
        // after it.
        if (p.location < 0 || !m_Values.Update(slot - 1, data, 4))
            continue;
        switch (p.cols)
        {
        case 1:
            m_Api->glUniform1fv(p.location, 1, data);
            break;
        case 2:
            m_Api->glUniform2fv(p.location, 1, data);
            break;
        case 3:
            m_Api->glUniform3fv(p.location, 1, data);
            break;
        default:
            m_Api->glUniform4fv(p.location, 1, data);
            break;
        }
    }
}

GLint GlslGpuProgramGLES::GetUniformLocation(const char* name) const
{
    return m_Program != 0 ? m_Api->glGetUniformLocation(m_Program, name) : -1;
}

// A missing uniform and a program that failed to build both give -1 and end here without a GL
// call.
void GlslGpuProgramGLES::SetSamplerUnit(const char* name, int unit) const
{
    const GLint location = GetUniformLocation(name);
    if (location < 0)
        return;
    m_Api->UseProgram(m_Program);
    m_Api->glUniform1i(location, unit);
}

GpuProgram* CreateGLSLProgramGLES(const std::string& text, CreateGpuProgramOutput&)
{
    return new GlslGpuProgramGLES(text, GetCurrentApiLayerGLES());
}
