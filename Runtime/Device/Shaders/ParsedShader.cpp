/*
 * Gives the records a shader parser fills their starting values and their rules for taking
 * entries. A render state starts from fixed defaults, channel bindings are checked and stored per
 * target, and property attributes are split into flags and leftover text. Vector and matrix
 * parameters go to the sub-program or to its newest constant buffer, so the order of the calls
 * decides where they land. A separate test matches a renderer number against an API list text to
 * drop sub-programs.
 */
#include "Runtime/Device/Shaders/ParsedShader.h"

#include <cstring>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"

namespace Tintwork
{
namespace
{
// Folds ASCII letters only, so the locale plays no part. The length check comes first and keeps
// the loop inside both strings.
bool ParsedEqualsNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

void ChannelBindings::Clear()
{
    for (int32_t& s : source)
        s = -1;
    targetMask = 0;
    sourceMask = 0;
}

int ChannelBindings::SourceChannelFromName(const std::string& name)
{
    return GetVertexChannelFromName(name.c_str());
}

// Target -1 and targets 12 to 27 take any source. Otherwise source 0 feeds target 0, sources 1 and
// 2 cross to targets 2 and 1, and sources 3 to 7 feed any target from 3 to 11, so 1 to 1 is
// refused.
bool ChannelBindings::IsValidBinding(int s, int t, ShaderErrors* errors)
{
    if (t == -1 || (t >= 12 && t <= 27) || (s == 0 && t == 0) || (s == 1 && t == 2) || (s == 2 && t == 1) ||
        (s >= 3 && s <= 7 && t >= 3 && t <= 11))
        return true;
    if (errors != nullptr)
        errors->AddShaderError("Invalid channel binding (" + std::to_string(s) + " to " + std::to_string(t) + ")", 0, false);
    return false;
}

void ChannelBindings::Bind(ChannelBindings& record, int s, int t, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidBinding(s, t, errors))
        return;
    if (t >= 0 && t < kChannelTargetCount)
    {
        record.source[t] = s;
        record.targetMask |= 1u << t;
    }
    // The source is marked even when the target is -1, which binds nothing else.
    if (s >= 0 && s < 32)
        record.sourceMask |= 1u << s;
}

// Targets bound in `from` replace those in the destination, and the rest stay. Source bits come
// from the copied targets alone, so a bit set by a bind to -1 is not carried over.
void ChannelBindings::Merge(ChannelBindings& destination, const ChannelBindings& from)
{
    for (int t = 0; t < kChannelTargetCount; ++t)
    {
        if ((from.targetMask & (1u << t)) == 0)
            continue;
        const int s = from.source[t];
        destination.source[t] = s;
        destination.targetMask |= 1u << t;
        if (s >= 0 && s < 32)
            destination.sourceMask |= 1u << s;
    }
}

ParserState::ParserState()
{
    zTest.val = 4;
    zWrite.val = 1;
    cull.val = 2;
    srcBlend.val = 1;
    srcBlendAlpha.val = 1;
    colorMask.val = 15;
    for (VectorVal& c : colors)
        c = VectorVal::Literal(0, 0, 0, 1);
    // Comparison 8 with zero operations is the combination IsDefaultStencil accepts as untouched.
    for (ParserStencilOp* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
        op->comp.val = 8;
    stencilReadMask.val = 255;
    stencilWriteMask.val = 255;
    // A name makes the value non-literal, so fog is looked up by property name and the 0 in val
    // goes unused.
    fogStart.name = FastPropertyName::FindOrCreate("velko_FogStart");
    fogEnd.name = FastPropertyName::FindOrCreate("velko_FogEnd");
    fogDensity.name = FastPropertyName::FindOrCreate("velko_FogDensity");
    fogColor = VectorVal::Literal(0, 0, 0, 0);
    fogColor.vectorName = FastPropertyName::FindOrCreate("velko_FogColor");
}

ParserProperty::ParserProperty(const std::string& name, const std::string& description, const std::vector<std::string>& attributes,
                               int kind)
    : m_Name(name), m_Description(description), m_Kind(kind)
{
    static const char* const kKnown[] = {"HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma"};
    for (const std::string& attribute : attributes)
    {
        // The index is also the flag's bit, so kKnown and the Flags enum must keep one order:
        // "hdr" is found at 4 and sets 1 << 4, kHDR.
        int found = -1;
        for (int i = 0; i < 6 && found < 0; ++i)
            if (ParsedEqualsNoCase(attribute, kKnown[i]))
                found = i;
        if (found < 0 && ParsedEqualsNoCase(attribute, "sRGB"))
            found = 5;
        if (found >= 0)
            m_Flags |= 1u << found;
        else
            m_Attributes.push_back(attribute);
    }
}

void ParserSubProgram::AddVectorParam(const ParserVectorParam& p)
{
    if (m_ConstantBuffers.empty())
        m_VectorParams.push_back(p);
    else
        m_ConstantBuffers.back().vectorParams.push_back(p);
}

void ParserSubProgram::AddMatrixParam(const ParserMatrixParam& p)
{
    if (m_ConstantBuffers.empty())
        m_MatrixParams.push_back(p);
    else
        m_ConstantBuffers.back().matrixParams.push_back(p);
}

bool ShouldSkipSubProgram(int rendererKind, const char* apiText)
{
    if (apiText == nullptr)
        return false;
    const char* needle = nullptr;
    switch (rendererKind)
    {
    case 0:
        needle = "opengl";
        break;
    case 1:
        needle = "d3d9";
        break;
    case 2:
        needle = "d3d11";
        break;
    case 3:
        needle = "ps3";
        break;
    case 6:
        needle = "xbox360";
        break;
    case 12:
        needle = "psp2";
        break;
    case 13:
        needle = "ps4";
        break;
    case 14:
        needle = "xboxone";
        break;
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
    {
        // One matching tag keeps the sub-program; a device without tags skips each one that has an
        // API text.
        const GfxDeviceCapsGLES& gles = gGraphicsCaps.gles;
        for (int i = 0; i < gles.shaderTagCount && i < 10; ++i)
            if (gles.shaderTags[i] != nullptr && std::strstr(apiText, gles.shaderTags[i]) != nullptr)
                return false;
        return true;
    }
    default:
        return false;
    }
    return std::strstr(apiText, needle) == nullptr;
}
} // namespace Tintwork
