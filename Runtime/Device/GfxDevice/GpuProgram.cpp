/*
 * Turns the text of a shader variant into a GpuProgram, or into null, by the tag the text starts
 * with. CreateGpuProgram and IsGpuProgramTextUnsupportedFor walk similar chains of prefix tests
 * against the renderer and context level: one builds the program, the other only answers, so a new
 * tag has to be considered in both. Side results of creation sit in a CreateGpuProgramOutput,
 * which frees them in its destructor. ExtractDefineBlocks stands apart and works on plain source
 * text.
 */
#include "Runtime/Device/GfxDevice/GpuProgram.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"

// Parameters are released through the function stored next to them, so a parameters pointer set
// without one is left alone.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    if (m_Parameters != nullptr && m_DestroyParameters != nullptr)
        m_DestroyParameters(m_Parameters);
    delete m_ChannelAssigns;
}

// Repeated calls return the same object, which dies with this output, so a caller must not delete
// it or keep it longer.
ChannelAssigns* CreateGpuProgramOutput::CreateChannelAssigns()
{
    if (m_ChannelAssigns == nullptr)
        m_ChannelAssigns = new ChannelAssigns();
    return m_ChannelAssigns;
}

void DeleteGpuProgramObject(GpuProgram* program)
{
    delete program;
}

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps the count to the length of the text, so a text shorter than the prefix, even
    // an empty one, simply compares unequal.
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool IsGLFamily(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// Matched as prefixes, so "vs_4_0" also catches any longer tag that begins that way.
const char* const kOtherPlatformTags[] = {
    "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0",
    "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps",
    "sce_vp_psp2", "sce_fp_psp2", "sce_vp_psm", "sce_fp_psm", "sce_vs", "sce_ps", "sce_hs", "sce_ds", "sce_gs"};

bool HasOtherPlatformTag(const std::string& text, bool includeAgal)
{
    for (const char* tag : kOtherPlatformTags)
    {
        // With includeAgal false the two agal tags do not count: IsGpuProgramTextUnsupportedFor
        // asks that way, while CreateGpuProgram passes true and returns null for them.
        if (!includeAgal && (strcmp(tag, "agal_vs") == 0 || strcmp(tag, "agal_ps") == 0))
            continue;
        if (StartsWith(text, tag))
            return true;
    }
    return false;
}
} // namespace

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& text, CreateGpuProgramOutput& output)
{
    const int renderer = GetRealGfxDevice().GetRenderer();
    const int level = gGraphicsCaps.gles.level;
    const bool gl = IsGLFamily(renderer);
    // The back end expects the text without its tag, so each call passes the exact tag length, for
    // example 8 for "!!GLES31".
    auto create = [&](size_t skip) -> GpuProgram* { return CreateGLSLProgramGLES(text.substr(skip), output); };
    if (StartsWith(text, "!!GLSL"))
        return nullptr;
    // The longest tag must be tested first: "!!GLES" is a prefix of "!!GLES3", that of "!!GLES31",
    // and that of "!!GLES31AEP". In another order a text would be taken for the shorter tag and
    // leave part of its own tag in the source.
    if (StartsWith(text, "!!GLES31AEP"))
        return gl && (level == 4 || level == 5 || gGraphicsCaps.gles.hasES31Compatibility) ? create(11) : nullptr;
    // A known tag on an unsuitable device gives null with no message. Level 3 builds this text,
    // while level 2 does so only with the ES 3.1 compatibility flag.
    if (StartsWith(text, "!!GLES31"))
        return gl && ((level >= 3 && level <= 5) || gGraphicsCaps.gles.hasES31Compatibility) ? create(8) : nullptr;
    if (StartsWith(text, "!!GLES3"))
        return gl && ((level >= 2 && level <= 5) || gGraphicsCaps.gles.hasES3Compatibility) ? create(7) : nullptr;
    if (StartsWith(text, "!!GLES"))
        return gl && (level == 1 || gGraphicsCaps.gles.hasES2Compatibility) ? create(6) : nullptr;
    if (StartsWith(text, "!!GL3x") || StartsWith(text, "!!GL2x"))
        return gl && level > 6 ? create(6) : nullptr;
    if (StartsWith(text, "!!GL4x"))
        return gl && level > 11 ? create(6) : nullptr;
    if (HasOtherPlatformTag(text, true))
        return nullptr;
    if (StartsWith(text, "metal_vs") || StartsWith(text, "metal_fs"))
        return renderer == kGfxRendererMetal ? GpuProgramMetal::CreateFromText(text) : nullptr;
    // Compares the whole text, not a prefix, so a longer text that begins this way ends in the
    // generic report below.
    if (text == "!!error")
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
    {
        ReportMessage("GpuProgram creation error: empty shader string", 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    // At most ten characters are quoted, which keeps a whole shader source out of the log; substr
    // accepts shorter texts.
    const std::string start = text.substr(0, 10);
    std::string message = "Failed to create a shader variant (starts with '" + start +
                          "'). You probably have precompiled shader asset from an old Velko version.";
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
    return nullptr;
}

bool IsGpuProgramTextUnsupportedFor(const std::string& text, int renderer, int level, bool es2, bool es3, bool es31)
{
    // With the null renderer no text is called unsupported, whatever its tag, so nothing is
    // dropped on that ground.
    if (renderer == kGfxRendererNull)
        return false;
    const bool gl = IsGLFamily(renderer);
    if (StartsWith(text, "!!GLSL"))
        return true;
    // Read the chain as three steps: outside the GL family the text is unsupported, a listed level
    // accepts it, and any other level depends on the compatibility flag. The order of the tags
    // matters here as it does in CreateGpuProgram.
    if (StartsWith(text, "!!GLES31AEP"))
        return !gl ? true : (level == 4 || level == 5) ? false : !es31;
    if (StartsWith(text, "!!GLES31"))
        return !gl ? true : (level >= 3 && level <= 5) ? false : !es31;
    if (StartsWith(text, "!!GLES3"))
        return !gl ? true : (level >= 2 && level <= 5) ? false : !es3;
    if (StartsWith(text, "!!GLES"))
        return !gl ? true : level != 1;
    (void)es2;
    if (StartsWith(text, "!!GL3x"))
        return !gl ? true : level < 7;
    if (StartsWith(text, "!!GL4x"))
        return !gl ? true : level < 12;
    if (HasOtherPlatformTag(text, false))
        return true;
    if (StartsWith(text, "metal_vs") || StartsWith(text, "metal_fs"))
        return renderer != kGfxRendererMetal;
    if (StartsWith(text, "!!ARBvp1.0") || StartsWith(text, "3.0-!!ARBvp1.0") || StartsWith(text, "!!ARBfp1.0") ||
        StartsWith(text, "3.0-!!ARBfp1.0"))
        return true;
    // Unrecognised texts, including an empty one and "!!error", are not called unsupported;
    // CreateGpuProgram is where those produce a message.
    return false;
}

bool IsGpuProgramTextUnsupported(const std::string& text)
{
    // Without a device the null renderer stands in, which makes the answer false for every text.
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
    const GfxDeviceCapsGLES& gles = gGraphicsCaps.gles;
    return IsGpuProgramTextUnsupportedFor(text, renderer, gles.level, gles.hasES2Compatibility, gles.hasES3Compatibility,
                                          gles.hasES31Compatibility);
}

// For the name X, "a\n#ifdef X\nb\n#endif\nc" returns "\nb\n" and leaves "a\nc" in the remainder.
// Several blocks are joined in source order, and an #else inside a block is copied like any other
// text.
std::string ExtractDefineBlocks(const char* defineName, const std::string& source, std::string* remainder)
{
    std::string result;
    const std::string opener = std::string("#ifdef ") + defineName;
    size_t searchFrom = 0;
    size_t previousEnd = 0;
    bool extracted = false;
    while (true)
    {
        size_t start = source.find(opener, searchFrom);
        if (start == std::string::npos)
            break;
        const size_t afterName = start + opener.size();
        // Whitespace must follow the name, otherwise a search for FOO would also open at "#ifdef
        // FOO_BAR". The scan then resumes after the rejected match.
        if (afterName >= source.size() || strchr("\t\n\v\f\r ", source[afterName]) == nullptr)
        {
            searchFrom = afterName;
            continue;
        }
        int depth = 1;
        size_t cursor = afterName;
        size_t endif = std::string::npos;
        while (depth > 0)
        {
            const size_t nextEndif = source.find("#endif", cursor);
            if (nextEndif == std::string::npos)
                break;
            const size_t nextIf = source.find("#if", cursor);
            // "#if" also matches "#ifdef" and "#ifndef", so every nested conditional raises the
            // depth and its own "#endif" cannot close the outer block.
            if (nextIf != std::string::npos && nextIf < nextEndif)
            {
                ++depth;
                cursor = nextIf + 3;
            }
            else
            {
                --depth;
                endif = nextEndif;
                cursor = nextEndif + 6;
            }
        }
        // A block that is never closed ends the search; its text, opener included, stays in the
        // remainder.
        if (depth > 0)
            break;
        result.append(source, afterName, endif - afterName);
        if (remainder != nullptr)
            remainder->append(source, previousEnd, start - previousEnd);
        extracted = true;
        // Skips the six characters of "#endif" and the one after it, normally the line break; the
        // clamp covers a source that ends right at the directive.
        previousEnd = std::min(endif + 7, source.size());
        searchFrom = endif + 6;
    }
    if (remainder != nullptr)
    {
        if (!extracted)
            *remainder = source;
        else if (previousEnd < source.size())
            remainder->append(source, previousEnd, std::string::npos);
    }
    return result;
}
