#include "Runtime/Device/GfxDevice/GLES/ProgramReflectionGLES.h"

#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

namespace
{
const char kZcmpPrefix[] = "hlslcc_zcmp";

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}
} // namespace

std::string RegisteredUniformName(const std::string& uniformName)
{
    static const struct
    {
        const char* field;
        const char* engineName;
    } kLightFields[] = {
        {"diffuse", "velko_LightColor"},
        {"position", "velko_LightPosition"},
        {"spotDirection", "velko_SpotDirection"},
        {"atten", "velko_LightAtten"},
    };
    for (const auto& field : kLightFields)
        for (int light = 0; light < 4; ++light)
            if (uniformName == "_glesLightSource[" + std::to_string(light) + "]." + field.field)
                return field.engineName + std::to_string(light);
    if (uniformName == "_glesLightModel.ambient")
        return "glstate_lightmodel_ambient";
    if (uniformName.compare(0, sizeof(kZcmpPrefix) - 1, kZcmpPrefix) == 0)
        return uniformName.substr(sizeof(kZcmpPrefix) - 1);
    return uniformName;
}

bool ClassifyGLUniformType(GLenum glType, GlslUniformKind& out)
{
    using K = GlslUniformKind;
    switch (glType)
    {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
        out = {K::kVector, GlslReflection::kFloat, static_cast<int>(glType == GL_FLOAT ? 1 : glType - GL_FLOAT_VEC2 + 2), 0};
        return true;
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
        out = {K::kVector, GlslReflection::kInt, static_cast<int>(glType == GL_INT ? 1 : glType - GL_INT_VEC2 + 2), 0};
        return true;
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4:
        out = {K::kVector, GlslReflection::kBool, static_cast<int>(glType - GL_BOOL + 1), 0};
        return true;
    case GL_UNSIGNED_INT:
        out = {K::kVector, GlslReflection::kUnsigned, 1, 0};
        return true;
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4:
        out = {K::kVector, GlslReflection::kUnsigned, static_cast<int>(glType - GL_UNSIGNED_INT_VEC2 + 2), 0};
        return true;
    case GL_FLOAT_MAT3:
        out = {K::kMatrix, GlslReflection::kFloat, 3, 0};
        return true;
    case GL_FLOAT_MAT4:
        out = {K::kMatrix, GlslReflection::kFloat, 4, 0};
        return true;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        out = {K::kTexture, 0, 0, kTexDim2D};
        return true;
    case GL_SAMPLER_3D:
        out = {K::kTexture, 0, 0, kTexDim3D};
        return true;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        out = {K::kTexture, 0, 0, kTexDimCube};
        return true;
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
        out = {K::kImage, 0, 0, 0};
        return true;
    case GL_UNSIGNED_INT_ATOMIC_COUNTER:
        out = {K::kCounter, 0, 0, 0};
        return true;
    default:
        return false; // 2x2 matrices, array and integer samplers among them
    }
}

void ReflectUniforms(ApiLayerGLES& api, GLuint program, GlslReflection& out, bool assignTextureUnits, bool hasUniformBuffers,
                     bool hasCompute)
{
    char name[1024];
    if (hasUniformBuffers && api.glGetActiveUniformBlockName != nullptr)
    {
        GLint blockCount = 0;
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        out.blocks.clear();
        for (GLint i = 0; i < blockCount; ++i)
        {
            GLsizei length = 0;
            api.glGetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof name, &length, name);
            GLint size = 0;
            api.glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            out.blocks.push_back({std::string(name, static_cast<size_t>(length)), size, i});
            api.glUniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        }
    }
    if (hasCompute && api.glGetProgramInterfaceiv != nullptr)
    {
        GLint counterBuffers = 0;
        api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &counterBuffers);
        for (GLint i = 0; i < counterBuffers; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), 1, &property, 1, nullptr, &binding);
            out.counterBindings.push_back(binding);
        }
    }

    struct Counter
    {
        std::string name;
        int binding;
    };
    std::vector<Counter> counters;
    GLint uniformCount = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum glType = 0;
        api.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &arraySize, &glType, name);
        std::string uniform(name, static_cast<size_t>(length));
        if (uniform == "_velko_FogParams" || uniform == "_velko_FogColor" || uniform.compare(0, 3, "gl_") == 0)
            continue;
        GLint location = api.glGetUniformLocation(program, uniform.c_str());
        GLint block = -1;
        if (location == -1 && api.glGetActiveUniformsiv != nullptr)
        {
            const GLuint index = static_cast<GLuint>(i);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &location);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            // The counter's buffer index is a property of the uniform as a
            // program resource: the uniform query takes no such name.
            if (block < 0 && hasCompute && api.glGetProgramResourceiv != nullptr)
            {
                const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
                api.glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &block);
            }
        }
        const bool endsWithZero = EndsWith(uniform, "[0]");
        const bool isArray = endsWithZero || arraySize > 1;
        if (arraySize >= 100)
        {
            ReportMessage("GLSL: array sizes larger than 99 not supported", 0, __FILE__, __LINE__, kErrorMode, 0);
            arraySize = 99;
        }
        // The GL name of element i: the base name with "[i]".
        const std::string glBase = endsWithZero ? uniform.substr(0, uniform.size() - 3) : uniform;
        std::string registered = RegisteredUniformName(uniform);
        std::string base = registered;
        if (endsWithZero)
        {
            base = RegisteredUniformName(glBase);
            registered = base + "0";
        }

        GlslUniformKind kind;
        if (!ClassifyGLUniformType(glType, kind))
            continue;
        switch (kind.kind)
        {
        case GlslUniformKind::kVector:
            if (!isArray)
            {
                out.values.push_back({registered, location, kind.type, 1, kind.size, block});
                break;
            }
            {
                GLint baseLocation = api.glGetUniformLocation(program, glBase.c_str());
                if (baseLocation == -1)
                    baseLocation = location;
                out.values.push_back({base, baseLocation, kind.type, 1, 0, block});
                for (int element = 0; element < arraySize; ++element)
                {
                    const std::string elementName = glBase + "[" + std::to_string(element) + "]";
                    const int elementLocation = block >= 0 ? location + 16 * element : api.glGetUniformLocation(program, elementName.c_str());
                    out.values.push_back({base + std::to_string(element), elementLocation, kind.type, 1, kind.size, block});
                }
            }
            break;
        case GlslUniformKind::kMatrix:
            if (!isArray)
            {
                out.values.push_back({registered, location, kind.type, kind.size, kind.size, block});
                break;
            }
            for (int element = 0; element < arraySize; ++element)
            {
                const std::string elementName = glBase + "[" + std::to_string(element) + "]";
                out.values.push_back({base + std::to_string(element), api.glGetUniformLocation(program, elementName.c_str()), kind.type,
                                      kind.size, kind.size, block});
            }
            break;
        case GlslUniformKind::kTexture:
            if (!assignTextureUnits)
                break;
            {
                const int unit = static_cast<int>(out.textures.size());
                api.glUniform1i(location, unit);
                out.textures.push_back({registered, unit, kind.dimension});
            }
            break;
        case GlslUniformKind::kImage:
        {
            GLint binding = 0;
            api.glGetUniformiv(program, location, &binding);
            out.images.push_back({registered, binding});
            break;
        }
        case GlslUniformKind::kCounter:
            if (hasCompute && uniform.size() >= 9 && EndsWith(uniform, "_counter"))
            {
                const int binding = block >= 0 && block < static_cast<int>(out.counterBindings.size()) ? out.counterBindings[block] : -1;
                counters.push_back({uniform.substr(0, uniform.size() - 8), binding});
            }
            break;
        }
    }

    if (hasCompute && api.glGetProgramInterfaceiv != nullptr)
    {
        GLint storageBlocks = 0;
        api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &storageBlocks);
        for (GLint i = 0; i < storageBlocks; ++i)
        {
            GLsizei length = 0;
            api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof name, &length, name);
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = 0;
            api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &property, 1, nullptr, &binding);
            const std::string blockName(name, static_cast<size_t>(length));
            int counterBinding = -1;
            for (const Counter& counter : counters)
                if (counter.name == blockName)
                    counterBinding = counter.binding;
            out.buffers.push_back({blockName, binding, counterBinding});
        }
    }
}
