/*
 * Turns parsed shader text into a runtime shader and keeps the parts the current device supports.
 * CreateShaderFromText drives the path: parse, fill the default sheet, build sub-shaders with
 * passes and programs, append the fallback's sub-shaders, drop what cannot run, then let PostLoad
 * choose a sub-shader per render path. Most GPU programs wait for their first lookup, and a
 * refused variant is remembered by its keywords so that another is chosen. Passes can be shared
 * between shaders, and live sub-programs are registered so that a departing device can take back
 * its GPU programs.
 */
#include "Runtime/Device/Shaders/RuntimeShader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/TexEnv.h"

namespace Tintwork
{
namespace
{
// Applies to shaders whose own m_MaximumLOD is -1.
int s_GlobalMaximumShaderLOD = INT_MAX;
// Null until GetErrorRuntimeShader first needs it, and null again after CleanupErrorRuntimeShader.
std::unique_ptr<RuntimeShader> s_ErrorRuntimeShader;

// Indexed by light mode, so the order must match the kLightMode constants. The names are upper
// case because ParseLightMode upper-cases the tag before comparing.
const char* const kLightModeNames[Pass::kLightModeCount] = {"ALWAYS",       "VERTEX",          "VERTEXLM",    "VERTEXLMRGBM",
                                                            "FORWARDBASE",  "FORWARDADD",      "PREPASSBASE", "PREPASSFINAL",
                                                            "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META"};
// Render path bit of each light mode, in the order of kLightModeNames. Modes on the same path
// share a bit: FORWARDBASE and FORWARDADD both have 2. The entries of 5 are not read, since
// LightModePathBit answers -1 for those modes.
const int kLightModePathBit[Pass::kLightModeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

// Changes a to z only, so the result does not depend on the locale and other bytes pass through as
// they are.
std::string RuntimeUpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Gives -1 for a mode that belongs to no render path: always, the two shadow modes, meta, or a
// value out of range. Mode 5 gives bit 2, mode 10 gives bit 4, mode 8 gives -1. Callers must test
// for -1 before shifting by the result.
int LightModePathBit(int lightMode)
{
    return (lightMode >= 1 && lightMode <= 7) || lightMode == 10 ? kLightModePathBit[lightMode] : -1;
}

// Counts across both 64-bit words of the set.
int CountKeywordBits(const ShaderKeywordSet& set)
{
    return __builtin_popcountll(set.words[0]) + __builtin_popcountll(set.words[1]);
}

// With negateB the result is what a has and b lacks. For a = {1, 2} and b = {2, 3} it is {2}
// without negateB and {1} with it. GetMatchingSubProgram needs both forms for its score.
ShaderKeywordSet IntersectKeywords(const ShaderKeywordSet& a, const ShaderKeywordSet& b, bool negateB)
{
    ShaderKeywordSet r;
    for (int i = 0; i < 2; ++i)
        r.words[i] = a.words[i] & (negateB ? ~b.words[i] : b.words[i]);
    return r;
}

// A literal's value or the property's current value (0 when unset).
float EvaluateRuntimeFloat(const FloatVal& value)
{
    if (value.IsLiteral())
        return value.val;
    // No sheet is passed, so a material's own value is not seen here; the answer comes from the
    // device's or the global values. Where it was found does not matter to the callers.
    int source = 0;
    return PropertySheet::FindFloat(nullptr, GetGlobalShaderState(), value.name, source);
}

// The fraction is cut off before clamping, so with a range of 0 to 10 a value of 10.9 gives 10,
// -0.5 gives 0 and 12 gives 10.
int EvaluateClamped(const FloatVal& value, int low, int high)
{
    const int v = static_cast<int>(EvaluateRuntimeFloat(value));
    return v < low ? low : (v > high ? high : v);
}

void PrintShaderWarning(const std::string& message)
{
    PrintConsole("WARNING: Shader ");
    // The message holds shader and pass names, which may contain a percent sign, so it goes in as
    // an argument and not as the format.
    PrintConsole("%s", message.c_str());
}

// Records what a vector reads: one 16-byte property when the whole vector is named, otherwise up
// to four 4-byte ones. Components without a name carry -1, which AddUsedProperty ignores.
void AddUsedVector(Pass& pass, const VectorVal& value)
{
    if (value.vectorName != -1)
    {
        pass.AddUsedProperty(value.vectorName, 16);
        return;
    }
    for (const FloatVal* component : {&value.x, &value.y, &value.z, &value.w})
        pass.AddUsedProperty(component->name, 4);
}

// Records each property a variant's parameter lists name, at 4 bytes per vector component and 16
// per matrix row, so a matrix of 4 rows counts 64. It reads the parsed lists and therefore works
// for variants that have not been compiled yet.
void AddUsedParameters(Pass& pass, const ParserSubProgram& sub)
{
    const auto id = [](const std::string& name) { return FastPropertyName::FindOrCreate(name.c_str()); };
    const auto vectors = [&](const std::vector<ParserVectorParam>& params) {
        for (const ParserVectorParam& p : params)
            pass.AddUsedProperty(id(p.name), 4 * p.dimension);
    };
    const auto matrices = [&](const std::vector<ParserMatrixParam>& params) {
        for (const ParserMatrixParam& p : params)
            pass.AddUsedProperty(id(p.name), 16 * p.rows);
    };
    vectors(sub.m_VectorParams);
    matrices(sub.m_MatrixParams);
    // Members of constant buffers are looked up by name like loose uniforms, so they count in the
    // same way.
    for (const ParserConstantBuffer& buffer : sub.m_ConstantBuffers)
    {
        vectors(buffer.vectorParams);
        matrices(buffer.matrixParams);
    }
    // Textures and buffers count a flat 4 bytes each, whatever their size.
    for (const ParserTextureParam& p : sub.m_TextureParams)
        pass.AddUsedProperty(id(p.name), 4);
    for (const ParserBufferParam& p : sub.m_BufferParams)
        pass.AddUsedProperty(id(p.name), 4);
}

// Builds the variants of one program type and, on the way, adds the properties they read to the
// pass. The result may hold no variant at all, so the caller has to check IsValid before using it.
std::shared_ptr<Program> BuildProgram(const ParserProgram& parsed, int programIndex, int rendererKind, Pass& pass)
{
    auto program = std::make_shared<Program>(programIndex);
    for (const auto& sub : parsed.m_SubPrograms)
    {
        // Only the first listed variant is made now, and none when that one
        // is skipped: the rest wait for their first use.
        const bool first = sub == parsed.m_SubPrograms.front();
        // Variants with keyword 11 are left out when the device has no native shadow maps. The
        // null renderer skips this test and the next one, and so keeps the full list.
        if (rendererKind != kGfxRendererNull && !gGraphicsCaps.hasNativeShadowMap && sub->m_Keywords.IsEnabled(11))
            continue;
        if (rendererKind != kGfxRendererNull && IsGpuProgramTextUnsupported(sub->m_Source))
            continue;
        ChannelBindings channels = sub->m_Channels;
        // An empty target mask means the variant came without bindings; it still gets source 0 on
        // target 0. The bindings are a copy, so the parsed variant stays unchanged.
        if (channels.targetMask == 0)
            ChannelBindings::Bind(channels, 0, 0, false, nullptr);
        AddUsedParameters(pass, *sub);
        auto built = std::make_unique<SubProgram>(*sub, channels);
        // This must come before AddSubProgram, which turns a variant away when its compiled
        // program is unsupported. The variants not compiled yet have no program to test; a refusal
        // of those shows up in GetMatchingSubProgram.
        if (first)
            built->EnsureGpuProgram();
        program->AddSubProgram(std::move(built));
    }
    return program;
}

// Returns null only for a deferred pass on a device without deferred shading. A pass whose
// programs cannot run is still returned, with hasUnsupportedProgram set, and
// RemoveUnsupportedPasses decides later what becomes of it.
std::shared_ptr<Pass> BuildPass(const ParserPass& parsed, int rendererKind)
{
    const ShaderTagMap& tags = parsed.m_State.tags;
    if (!gGraphicsCaps.hasDeferredShading && FindShaderTag(tags, kLightModeTagID) == ShaderTagID("Deferred"))
        return nullptr;
    auto pass = std::make_shared<Pass>();
    pass->m_State.InitFromParserState(parsed.m_State);
    // A shadow caster's default depth offset of 1, 1 is left to the device.
    if (pass->m_State.offsetUnits == FloatVal::Literal(1) && pass->m_State.offsetFactor == FloatVal::Literal(1) && !tags.empty() &&
        FindShaderTag(tags, kLightModeTagID) == kShadowCasterTagID)
        pass->m_State.offsetUnits = pass->m_State.offsetFactor = FloatVal::Literal(0);
    // These are the bindings as parsed; SetupChannels completes them once the fallback and the
    // removal of passes are done.
    pass->m_Channels = parsed.m_State.channels;
    pass->m_Tags = tags;
    pass->m_Name = parsed.m_State.name;
    for (int type = 0; type < kProgramTypeCount; ++type)
    {
        // A program type the text leaves out stays null in the state, which other code reads as
        // having no program in that slot.
        if (parsed.m_Programs[type] == nullptr)
            continue;
        std::shared_ptr<Program> program = BuildProgram(*parsed.m_Programs[type], parsed.m_State.programIndex, rendererKind, *pass);
        if (program->IsValid())
        {
            // Gathers the failures of all program types in one list without duplicates, for the
            // removal after this loop.
            for (const ShaderKeywordSet& failed : program->GetFailedKeywords())
                if (std::find(pass->m_State.failedKeywords.begin(), pass->m_State.failedKeywords.end(), failed) ==
                    pass->m_State.failedKeywords.end())
                    pass->m_State.failedKeywords.push_back(failed);
            pass->m_State.programs[type] = program;
            program->UpdateShadowKeywordFlag();
        }
        else
            pass->m_State.hasUnsupportedProgram = true;
    }
    // A keyword set one program failed is dropped from all of them.
    if (!pass->m_State.failedKeywords.empty())
        for (auto& program : pass->m_State.programs)
            if (program != nullptr)
            {
                // The programs of a pass have to agree on a keyword set. If the vertex program
                // failed {A}, a fragment variant for {A} would have no partner.
                program->RemoveFailedSubPrograms(pass->m_State.failedKeywords);
                // The removal may have taken a program's last usable variant, so validity is
                // checked again.
                if (!program->IsValid())
                    pass->m_State.hasUnsupportedProgram = true;
            }
    pass->m_Stages = parsed.m_TextureStages;
    const PassState& state = pass->m_State;
    // Fixed state can name properties too, so these values count as read by the pass next to the
    // programs' parameters.
    for (const FloatVal* value : {&state.shininess, &state.fogStart, &state.fogEnd, &state.fogDensity, &state.stencilRef, &state.alphaTestRef})
        pass->AddUsedProperty(value->name, 4);
    for (const VectorVal& color : state.colors)
        AddUsedVector(*pass, color);
    AddUsedVector(*pass, state.fogColor);
    // A stage without a constant colour reads none, so whatever its colour field holds must not be
    // recorded.
    for (const ParserTextureStage& stage : pass->m_Stages)
        if (stage.hasConstantColor != 0)
            AddUsedVector(*pass, stage.constantColor);
    return pass;
}

// Builds the passes in the order of the text. A null result means that the whole sub-shader is
// unusable, and CreateShaderFromText then goes on with the next one. m_ValidPassCount rises with
// each pass added, so it equals the size of the list until unsupported passes are removed.
std::unique_ptr<SubShader> BuildSubShader(const ParserSubShader& parsed, const RuntimeShaderLookup& lookup, int rendererKind,
                                          ShaderErrors& errors)
{
    auto subShader = std::make_unique<SubShader>();
    for (const auto& base : parsed.m_Passes)
    {
        if (base->m_Kind == ParserBasePass::kNormal)
        {
            // A null pass is skipped without giving up the sub-shader.
            std::shared_ptr<Pass> pass = BuildPass(static_cast<const ParserPass&>(*base), rendererKind);
            if (pass != nullptr)
            {
                subShader->m_Passes.push_back(pass);
                ++subShader->m_ValidPassCount;
            }
        }
        else if (base->m_Kind == ParserBasePass::kUsePass)
        {
            const std::string& name = static_cast<const ParserUsePass&>(*base).m_Name;
            // Shader names contain slashes themselves, so the last one separates the pass:
            // "Folder/Glass/BASE" is pass "BASE" of shader "Folder/Glass". A slash at position 0
            // would leave an empty shader name and is refused.
            const size_t slash = name.rfind('/');
            if (slash == std::string::npos || slash == 0)
            {
                errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + name + "'", -1, false);
                return nullptr;
            }
            // No length limit on the shader name: it is looked up as written,
            // since a name cut short could find another shader.
            const RuntimeShader* other = lookup ? lookup(name.substr(0, slash)) : nullptr;
            // The marker stands for a shader that exists but has no runtime form, so there are no
            // passes to take from it.
            if (other == ShaderFoundWithoutRuntime())
                other = nullptr;
            const std::string passName = name.substr(slash + 1);
            int added = 0;
            // Searches just the first sub-shader of the other shader, as it stands after its own
            // unsupported parts were removed. The comparison is exact, and each pass with the name
            // is taken.
            if (other != nullptr && !other->m_SubShaders.empty())
                for (const auto& pass : other->m_SubShaders[0]->m_Passes)
                    if (pass->m_Name == passName)
                    {
                        // The pass is shared and not copied, so a later change to its channels,
                        // light mode or state properties shows in both shaders.
                        subShader->m_Passes.push_back(pass);
                        ++subShader->m_ValidPassCount;
                        ++added;
                    }
            // A sub-shader that lacks one of its passes would draw incompletely, so it is dropped
            // as a whole. No error is added, because another sub-shader or the fallback may still
            // serve.
            if (added == 0)
                return nullptr;
        }
        else
        {
            // Any kind other than normal and UsePass arrives here, so a new kind of parsed pass
            // needs a branch of its own before this cast.
            const auto& grab = static_cast<const ParserGrabPass&>(*base);
            auto pass = std::make_shared<Pass>();
            pass->m_Kind = Pass::kGrab;
            pass->m_Name = grab.m_Name;
            pass->m_Tags = grab.m_Tags;
            // A grab pass without a texture name leaves m_GrabName at its default.
            if (!grab.m_TextureName.empty())
                pass->m_GrabName = FastPropertyName::FindOrCreate(grab.m_TextureName.c_str());
            subShader->m_Passes.push_back(pass);
            ++subShader->m_ValidPassCount;
        }
    }
    subShader->m_Tags = parsed.m_Tags;
    subShader->LOD = parsed.m_LOD;
    return subShader;
}

// Writes the declared defaults into the sheet that materials later copy through
// CreateDefaultPropertySheet.
void FillDefaultProperties(const ParserShader& parsed, PropertySheet& sheet)
{
    for (const ParserProperty& p : parsed.m_Properties)
    {
        const int id = FastPropertyName::FindOrCreate(p.m_Name.c_str());
        // Colours are marked as gamma space without being asked; other kinds need the flag in the
        // text.
        if (p.m_Kind == ParserProperty::kColor || (p.m_Flags & ParserProperty::kGamma) != 0)
            sheet.MarkGammaSpace(id);
        switch (p.m_Kind)
        {
        case ParserProperty::kTexture:
        {
            // This is a reference into the sheet, so the new TexEnv below is stored by plain
            // assignment. The sheet owns it from then on.
            PropertySheet::TextureProperty& texture = sheet.GetOrCreateTextureProperty(id);
            TexEnv* env = new TexEnv(FastPropertyName::FindOrCreate(p.m_DefaultTexture.c_str()), p.m_TextureDimension);
            env->m_BoundDimension = 0;
            env->m_OwnerSheet = &sheet;
            // Frees the earlier TexEnv when a name is declared twice; the last declaration wins.
            // On a new entry the pointer is null and the delete does nothing.
            delete texture.texEnv;
            texture.texEnv = env;
            break;
        }
        case ParserProperty::kFloat:
        // A range is stored as a plain float; its limits do not reach the sheet.
        case ParserProperty::kRange:
            sheet.SetFloat(id, p.m_Value[0]);
            break;
        // Colours, vectors and any kind not named above take all four values.
        default:
            sheet.SetVector(id, Vector4f(p.m_Value[0], p.m_Value[1], p.m_Value[2], p.m_Value[3]));
            break;
        }
    }
}
} // namespace

// --- sub-programs and programs -------------------------------------------

namespace
{
// Every sub-program in the process, so that a device going away can take
// back the GPU programs it made: shaders (the built-in ones, the error
// shader) outlive devices. Shaders may be built on the loading thread.
std::mutex s_LiveSubProgramsMutex;
// Callers must hold s_LiveSubProgramsMutex for as long as they use the set.
std::unordered_set<SubProgram*>& LiveSubPrograms()
{
    // Never destroyed: a device may go during shutdown.
    static auto* s_Live = new std::unordered_set<SubProgram*>();
    return *s_Live;
}

// Called when a device is destroyed. The lock is held through the whole loop and is not recursive,
// so nothing called from here may create or delete a SubProgram: its constructor and destructor
// take the same lock.
void ReleaseGpuProgramsOfDevice(GfxDevice& device)
{
    std::lock_guard<std::mutex> lock(s_LiveSubProgramsMutex);
    for (SubProgram* subProgram : LiveSubPrograms())
        subProgram->ReleaseGpuProgramOf(device);
}

// A plain function whose address can be handed to SetSubProgramDestroyer.
void DeleteSubProgram(SubProgram* subProgram)
{
    delete subProgram;
}
} // namespace

void InstallSubProgramDestroyer()
{
    SetSubProgramDestroyer(&DeleteSubProgram);
}

// While a device exists the deletion goes through it; without one the object is deleted on the
// spot. Either way the destructor runs in the end, and it is what releases the GPU program.
void SubProgramDeleter::operator()(SubProgram* subProgram) const
{
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    else
        delete subProgram;
}

// Takes over the parsed lists, since the parsed shader may be gone by the time the variant is
// compiled. The debug name is captured now for the same reason: the current parsed shader name
// will have moved on.
SubProgram::SubProgram(const ParserSubProgram& parsed, const ChannelBindings& channels)
    : m_VectorParams(parsed.m_VectorParams), m_MatrixParams(parsed.m_MatrixParams), m_TextureParams(parsed.m_TextureParams),
      m_BufferParams(parsed.m_BufferParams), m_ConstantBuffers(parsed.m_ConstantBuffers),
      m_ConstantBufferBindings(parsed.m_ConstantBufferBindings), m_Source(parsed.m_Source), m_DebugName(GetCurrentParsedShaderName()),
      m_Keywords(parsed.m_Keywords), m_Channels(channels)
{
    // Runs once per process, at the first sub-program. The comma operator makes both registrations
    // part of initialising the static, which the language guarantees to happen once even when two
    // threads arrive together.
    static const bool s_Registered = (AddGfxDeviceDestroyCallback(&ReleaseGpuProgramsOfDevice), InstallSubProgramDestroyer(), true);
    (void)s_Registered;
    {
        // From here on a departing device can find this sub-program.
        std::lock_guard<std::mutex> lock(s_LiveSubProgramsMutex);
        LiveSubPrograms().insert(this);
    }
}

// Builds the parameter record from the lists in the shader text, for programs that do not report
// their own. A buffer index of -1 marks a loose uniform; members get the index that
// AddConstantBuffer returned, so each buffer has to be added before its members.
void SubProgram::BuildParametersFromText()
{
    m_Parameters = std::make_unique<GpuProgramParameters>();
    GpuProgramParameters& p = *m_Parameters;
    // Uniforms outside constant buffers, then each buffer with its members.
    for (const ParserVectorParam& v : m_VectorParams)
        p.AddVectorParam(v.name.c_str(), v.index, v.type, v.dimension, -1, nullptr);
    for (const ParserMatrixParam& m : m_MatrixParams)
        p.AddMatrixParam(m.name.c_str(), m.index, m.type, m.rows, 4, -1, nullptr);
    for (const ParserConstantBuffer& buffer : m_ConstantBuffers)
    {
        // Stays -1 when no binding carries the buffer's name; otherwise the first match counts.
        int bindPoint = -1;
        for (const auto& binding : m_ConstantBufferBindings)
            if (binding.first == buffer.name)
            {
                bindPoint = binding.second;
                break;
            }
        // Rounds up to a multiple of 16: a size of 20 becomes 35 / 16 * 16 = 32, and 16 stays 16.
        const int size = (buffer.size + 15) / 16 * 16;
        const int index = p.AddConstantBuffer(buffer.name.c_str(), size, bindPoint);
        if (IsGfxDevice())
            GetGfxDevice().RegisterConstantBuffer(p.GetConstantBuffers()[static_cast<size_t>(index)].nameId, size);
        for (const ParserVectorParam& v : buffer.vectorParams)
            p.AddVectorParam(v.name.c_str(), v.index, v.type, v.dimension, index, nullptr);
        for (const ParserMatrixParam& m : buffer.matrixParams)
            p.AddMatrixParam(m.name.c_str(), m.index, m.type, m.rows, 4, index, nullptr);
    }
    for (const ParserTextureParam& t : m_TextureParams)
        p.AddTextureParam(t.name.c_str(), t.index, t.samplerIndex, t.dimension, nullptr);
    // The text names no counter for a buffer.
    for (const ParserBufferParam& b : m_BufferParams)
        p.AddBufferParam(b.index, b.name.c_str(), nullptr, -1);
    // Comes last, after each parameter has been added.
    p.MakeReady();
}

// Leaves m_Parameters as it was when there is no program or an unsupported one, so a refused
// variant has no record from here.
void SubProgram::BuildParameters()
{
    if (m_GpuProgram == nullptr || !m_GpuProgram->IsSupported())
        return;
    // The cast below is valid for program kind 6 alone; any other kind has no reflection and uses
    // the text.
    if (m_GpuProgram->m_ProgramKind != 6)
    {
        BuildParametersFromText();
        return;
    }
    // What the linked program reads, as GL reports it.
    const GlslReflection& reflected = static_cast<GlslGpuProgramGLES&>(*m_GpuProgram).GetReflection();
    m_Parameters = std::make_unique<GpuProgramParameters>();
    // Blocks go in first and in reflected order, because the values below refer to them by
    // v.block.
    for (const GlslReflection::Block& block : reflected.blocks)
    {
        const int index = m_Parameters->AddConstantBuffer(block.name.c_str(), block.size, block.binding);
        if (IsGfxDevice())
            GetGfxDevice().RegisterConstantBuffer(m_Parameters->GetConstantBuffers()[static_cast<size_t>(index)].nameId, block.size);
    }
    for (const GlslReflection::Value& v : reflected.values)
    {
        // A value with one row is a vector of v.cols components; more rows make it a matrix.
        if (v.rows > 1)
            m_Parameters->AddMatrixParam(v.name.c_str(), v.location, v.type, v.rows, v.cols, v.block, nullptr);
        else
            m_Parameters->AddVectorParam(v.name.c_str(), v.location, v.type, v.cols, v.block, nullptr);
    }
    // The device binds each texture to the unit its sampler was set to.
    for (const GlslReflection::Texture& t : reflected.textures)
        m_Parameters->AddTextureParam(t.name.c_str(), t.unit, t.unit, t.dimension, nullptr);
    for (const GlslReflection::Buffer& b : reflected.buffers)
        m_Parameters->AddBufferParam(b.binding, b.name.c_str(), nullptr, b.counterBinding);
    m_Parameters->MakeReady();
}

// The sub-program leaves the live set first, so a device being destroyed no longer reaches it. The
// lock ends with its block and is not held during the calls into the device.
SubProgram::~SubProgram()
{
    {
        std::lock_guard<std::mutex> lock(s_LiveSubProgramsMutex);
        LiveSubPrograms().erase(this);
    }
    if (m_GpuProgram == nullptr)
        return;
    // Only the device that made the program destroys it; another device now
    // current never saw it, and the one that made it is gone.
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->GetDeviceSerial() == m_GpuProgram->m_DeviceSerial)
        device->DestroyGpuProgram(m_GpuProgram);
    else
        DeleteGpuProgramObject(m_GpuProgram);
}

// Puts the sub-program back to its state before compilation if the given device made its program.
// A program of another device, told apart by serial, is left alone. ReleaseGpuProgramsOfDevice
// calls this with the live set locked.
void SubProgram::ReleaseGpuProgramOf(GfxDevice& device)
{
    if (m_GpuProgram == nullptr || m_GpuProgram->m_DeviceSerial != device.GetDeviceSerial())
        return;
    device.DestroyGpuProgram(m_GpuProgram);
    m_GpuProgram = nullptr;
    // The record describes the program just destroyed, so it goes too.
    m_Parameters.reset();
    // Lets EnsureGpuProgram compile again on the next device, and tells GetMatchingSubProgram that
    // a cached choice is out of date.
    m_Tried = false;
}

// Compiles the variant at most once per device. Without a device it returns before setting
// m_Tried, so a later call can still compile.
void SubProgram::EnsureGpuProgram()
{
    if (m_Tried || !IsGfxDevice())
        return;
    // Set before the attempt, so that a failed compilation is not repeated on each lookup.
    m_Tried = true;
    GfxDevice& device = GetGfxDevice();
    CreateGpuProgramOutput output;
    output.m_ShaderName = &m_DebugName;
    m_GpuProgram = device.CreateGpuProgram(m_Source, output);
    if (m_GpuProgram != nullptr)
        device.SetGpuProgramName(m_GpuProgram, m_DebugName.c_str());
    // A device that hands back a parameter record is taken at its word. The
    // OpenGL ES device hands back none: the record is built here from what
    // the linked program reports (or from the text), which is the record it
    // would have made.
    if (output.m_Parameters != nullptr && output.m_Parameters != m_Parameters.get())
        m_Parameters = std::make_unique<GpuProgramParameters>(*output.m_Parameters);
    else
        BuildParameters();
    // The attributes the linked program reads, where it names them.
    if (output.m_ChannelAssigns != nullptr)
    {
        const ChannelAssigns& assigns = *output.m_ChannelAssigns;
        // The program's own list replaces the parsed bindings altogether. Targets without a
        // channel keep their cleared value, and the loop stops at the smaller of the two counts so
        // that neither array is overrun.
        m_Channels.Clear();
        for (int target = 0; target < kChannelTargetCount && target < ChannelAssigns::kVertexComponentCount; ++target)
            if (assigns.channels[target] != ChannelAssigns::kNoChannel)
                m_Channels.source[target] = assigns.channels[target];
        m_Channels.targetMask = assigns.targetMask;
        m_Channels.sourceMask = assigns.sourceMask;
    }
    // The source and the name stay: a device that goes takes its programs
    // with it (ReleaseGpuProgramOf), and the next one builds them again.
}

// Takes ownership of a variant, or drops it if its compiled program is unsupported. On a null
// device or with no device nothing is dropped, and a variant that has not been compiled is
// accepted untested.
void Program::AddSubProgram(std::unique_ptr<SubProgram> subProgram)
{
    m_Populated = true;
    // A variant whose program the device already refused is never chosen.
    const bool nullDevice = !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
    if (!nullDevice && subProgram->GetGpuProgram() != nullptr && !subProgram->GetGpuProgram()->IsSupported())
    {
        // BuildPass reads this list to remove the same keyword set from the pass's other programs.
        AddFailedKeywords(subProgram->GetKeywords());
        // Moves the variant to a pointer with SubProgramDeleter, so that it is destroyed in the
        // same way as the variants in the list.
        std::unique_ptr<SubProgram, SubProgramDeleter> dropped(subProgram.release());
        return;
    }
    m_SubPrograms.emplace_back(subProgram.release());
    UpdateShadowKeywordFlag();
}

// Works the flag out from nothing each time, because a removal can take the last shadow variant
// away.
void Program::UpdateShadowKeywordFlag()
{
    // Keywords 6, 7 and 8 are the three shadow keywords.
    m_HasShadowVariants = false;
    // 0x1C0 is 64 + 128 + 256, that is bits 6, 7 and 8 of the first word.
    for (const auto& subProgram : m_SubPrograms)
        if ((subProgram->GetKeywords().words[0] & 0x1C0u) != 0)
            m_HasShadowVariants = true;
}

// One program with a shadow variant is enough. EvaluateTagsAndPasses uses this to tell whether
// forward-add passes can receive shadows.
bool PassState::HasShadowVariants() const
{
    for (const auto& program : programs)
        if (program != nullptr && program->HasShadowVariants())
            return true;
    return false;
}

// Chooses the variant that fits the requested keywords best, compiles it if needed and caches the
// choice. `used` receives the keywords of the variant chosen, which may differ from the request.
// The caller has to check `status` as well as the pointer: with kMatchFailedVariant the returned
// variant is one that cannot run.
SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& used, int& status)
{
    status = kMatchOk;
    used = requested;
    if (m_ProgramIndex == -1 && m_SubPrograms.empty())
        return nullptr;
    // The cache key is the full request, so different requests may lead to the same variant.
    const auto key = std::make_pair(requested.words[0], requested.words[1]);
    auto cached = m_LookupCache.find(key);
    // A variant whose program went with its device is chosen afresh: the new
    // device makes the program and may fail it.
    if (cached != m_LookupCache.end() && cached->second != nullptr && !cached->second->HasTriedGpuProgram())
    {
        m_LookupCache.erase(cached);
        cached = m_LookupCache.end();
    }
    if (cached != m_LookupCache.end())
    {
        // A cached null is a valid answer meaning that no variant fits; `used` then keeps the
        // request.
        if (cached->second != nullptr)
            used = cached->second->GetKeywords();
        return cached->second;
    }
    SubProgram* best = nullptr;
    // The lowest int, so that the first candidate is taken even with a negative score.
    int bestScore = INT_MIN;
    for (const auto& sub : m_SubPrograms)
    {
        bool failed = false;
        // Variants that failed before are passed over, so a lookup after a failure moves on to the
        // next best.
        for (const ShaderKeywordSet& f : m_FailedKeywords)
            failed |= f == sub->GetKeywords();
        if (failed)
            continue;
        // One point for each requested keyword the variant has, minus 16 for each it has unasked.
        // For a request of {A, B}, variant {} scores 0, {A} scores 1, {A, B} scores 2 and {A, B,
        // C} scores 2 - 16 = -14. A missing keyword just earns nothing. On equal scores the
        // earlier variant stays.
        const int score = CountKeywordBits(IntersectKeywords(sub->GetKeywords(), requested, false)) -
                          16 * CountKeywordBits(IntersectKeywords(sub->GetKeywords(), requested, true));
        if (score > bestScore)
        {
            bestScore = score;
            best = sub.get();
        }
    }
    if (best != nullptr)
    {
        used = best->GetKeywords();
        // The first use of a variant compiles it here; a null or unsupported program afterwards
        // means that the device refused it.
        best->EnsureGpuProgram();
        const bool nullDevice = !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
        if (!nullDevice && (best->GetGpuProgram() == nullptr || !best->GetGpuProgram()->IsSupported()))
        {
            // Both sets are recorded: the variant's own, so that it is not chosen again, and the
            // requested one.
            AddFailedKeywords(requested);
            AddFailedKeywords(best->GetKeywords());
            status = kMatchFailedVariant;
            // Returns before the cache is written, so that the next call with this request
            // searches again without the failed variant.
            return best;
        }
    }
    // A choice made without a device is cached too. Its variant is still untried, so the check at
    // the top discards the entry and chooses again.
    m_LookupCache[key] = best;
    return best;
}

// Keeps one entry per keyword set, so repeated failures do not lengthen the list that each search
// walks.
void Program::AddFailedKeywords(const ShaderKeywordSet& keywords)
{
    m_Populated = true;
    if (std::find(m_FailedKeywords.begin(), m_FailedKeywords.end(), keywords) == m_FailedKeywords.end())
        m_FailedKeywords.push_back(keywords);
}

// Removes each variant whose keywords equal one of the failed sets exactly; a variant that merely
// contains a failed set stays.
void Program::RemoveFailedSubPrograms(const std::vector<ShaderKeywordSet>& failed)
{
    // The cache holds plain pointers to the variants, which would dangle after the removal.
    m_LookupCache.clear();
    for (const ShaderKeywordSet& keywords : failed)
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_SubPrograms[i]->GetKeywords() != keywords)
            {
                ++i;
                continue;
            }
            // Fills the gap with the last variant and shortens the list, so removing A from A, B,
            // C leaves C, B. The index does not advance, because the variant moved in has yet to
            // be checked. The order of variants can change, and with it the winner among equal
            // scores.
            m_SubPrograms[i] = std::move(m_SubPrograms.back());
            m_SubPrograms.pop_back();
        }
    UpdateShadowKeywordFlag();
}

// --- pass state ----------------------------------------------------------

void PassState::InitFromParserState(const ParserState& s)
{
    // A reference keeps its name and drops the parser's value.
    const auto convert = [](const FloatVal& v) { return v.IsLiteral() ? v : FloatVal{0.0f, v.name}; };
    // A vector named as a whole keeps just that name, with zeros as components. Otherwise each
    // component is converted on its own, so literals and references can be mixed.
    const auto convertVector = [&](const VectorVal& v)
    {
        if (v.vectorName != -1)
        {
            VectorVal r = VectorVal::Literal(0, 0, 0, 0);
            r.vectorName = v.vectorName;
            return r;
        }
        VectorVal r;
        for (int i = 0; i < 4; ++i)
            r[i] = convert(v[i]);
        return r;
    };
    const auto convertStencil = [&](const ParserStencilOp& op) {
        return ParserStencilOp{convert(op.pass), convert(op.fail), convert(op.zFail), convert(op.comp)};
    };
    shininess = convert(s.shininess);
    lighting = s.lighting;
    for (int i = 0; i < ParserState::kColorCount; ++i)
        colors[i] = convertVector(s.colors[i]);
    separateSpecular = s.separateSpecular;
    fogStart = convert(s.fogStart);
    fogEnd = convert(s.fogEnd);
    fogDensity = convert(s.fogDensity);
    fogColor = convertVector(s.fogColor);
    fogMode = s.fogMode;
    colorMaterial = s.colorMaterial;
    alphaTestRef = convert(s.alphaTestRef);
    cull = convert(s.cull);
    offsetUnits = convert(s.offsetUnits);
    offsetFactor = convert(s.offsetFactor);
    alphaTestFunc = convert(s.alphaTestFunc);
    srcBlend = convert(s.srcBlend);
    dstBlend = convert(s.dstBlend);
    srcBlendAlpha = convert(s.srcBlendAlpha);
    dstBlendAlpha = convert(s.dstBlendAlpha);
    blendOp = convert(s.blendOp);
    blendOpAlpha = convert(s.blendOpAlpha);
    colorMask = convert(s.colorMask);
    alphaToMask = convert(s.alphaToMask);
    zWrite = convert(s.zWrite);
    zTest = convert(s.zTest);
    stencilRef = convert(s.stencilRef);
    stencilReadMask = convert(s.stencilReadMask);
    stencilWriteMask = convert(s.stencilWriteMask);
    stencilOp = convertStencil(s.stencilOp);
    stencilOpFront = convertStencil(s.stencilOpFront);
    stencilOpBack = convertStencil(s.stencilOpBack);
    programIndex = s.programIndex;
    // Stays true only if none of the values tested below refers to a property, so that the device
    // state cannot depend on a material. Shininess, fog and colours are not part of the test.
    literalDeviceState = true;
    for (const FloatVal* v :
         {&srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &blendOp, &blendOpAlpha, &colorMask, &alphaTestFunc, &alphaToMask,
          &alphaTestRef, &zWrite, &zTest, &cull, &offsetUnits, &offsetFactor, &stencilReadMask, &stencilWriteMask, &stencilRef})
        literalDeviceState &= v->IsLiteral();
    for (const ParserStencilOp* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
        literalDeviceState &= op->pass.IsLiteral() && op->fail.IsLiteral() && op->zFail.IsLiteral() && op->comp.IsLiteral();
}

Pass::~Pass()
{
    if (m_Combiners == nullptr)
        return;
    // As with programs: only the device that made the combiners deletes them.
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && device->GetDeviceSerial() == m_CombinersDeviceSerial)
        device->DeleteTextureCombiners(m_Combiners);
    else
        FreeTextureCombiners(m_Combiners);
}

// Makes the device's combiner object unless the pass already has one. False means that there is no
// device or that the device refused the stages; both leave m_Combiners null, so a later call tries
// again.
bool Pass::CreateCombiners()
{
    if (m_Combiners != nullptr)
        return true;
    if (!IsGfxDevice())
        return false;
    // True if colour can come from lighting, a program in slot 1, a source bound to target 1 or
    // colour material.
    const bool litOrVertexColored =
        m_State.lighting != 0 || m_State.programs[1] != nullptr || m_Channels.source[1] >= 0 || m_State.colorMaterial != 0;
    GfxDevice& device = GetGfxDevice();
    // Cleared first because an earlier failed attempt may have filled the list already.
    m_DeviceStages.clear();
    for (const ParserTextureStage& stage : m_Stages)
        m_DeviceStages.push_back(GfxTextureStage{stage.colorCombiner, stage.alphaCombiner, stage.usesLightmapMatrix});
    m_Combiners = device.CreateTextureCombiners(static_cast<int>(m_DeviceStages.size()), m_DeviceStages.data(), litOrVertexColored,
                                                m_State.separateSpecular != 0);
    // The destructor compares this serial to decide whether the current device may delete the
    // object.
    m_CombinersDeviceSerial = device.GetDeviceSerial();
    return m_Combiners != nullptr;
}

// Decides whether the device can run the pass and prints a warning for most refusals. With a
// device present it also creates the combiners, so it changes the pass. The tests that need no
// device object come first.
bool Pass::IsSupported()
{
    if (m_Kind == kGrab)
        return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTextureSupport >= 1 && gGraphicsCaps.hasGrabPass;
    if (m_Kind != kNormal)
        return false;
    // Without fixed-function support both slot 1 and slot 2 must have a program; one of them is
    // not enough.
    if (!gGraphicsCaps.hasFixedFunction && (m_State.programs[1] == nullptr || m_State.programs[2] == nullptr))
    {
        char text[512];
        // snprintf cuts a long name to fit the buffer and still ends the text properly.
        std::snprintf(text, sizeof(text), "Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                      GetCurrentParsedShaderName().c_str(), m_Name.c_str());
        PrintShaderWarning(text);
        return false;
    }
    if (!m_State.IsSupported())
        return false;
    // Four stages pass and five are refused.
    if (m_Stages.size() >= 5)
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Unsupported: '%s' - Too many SetTexture combiners used (maximum is %d)\n",
                      GetCurrentParsedShaderName().c_str(), 4);
        PrintShaderWarning(text);
        return false;
    }
    // Without a device the object is made on first use.
    if (!IsGfxDevice() || CreateCombiners())
        return true;
    char text[512];
    std::snprintf(text, sizeof(text), "Unsupported: '%s' - Invalid texture combiner\n", GetCurrentParsedShaderName().c_str());
    PrintShaderWarning(text);
    return false;
}

// Keeps m_UsedProperties sorted and free of duplicates. An id of -1 or with one of its top two
// bits set is not recorded. The bytes count once per id, with the size given first: adding an id
// with 16 and again with 4 leaves 16 in the total.
void Pass::AddUsedProperty(int id, int bytes)
{
    if (id == -1 || (static_cast<uint32_t>(id) & 0xC0000000u) != 0)
        return;
    auto at = std::lower_bound(m_UsedProperties.begin(), m_UsedProperties.end(), id);
    if (at != m_UsedProperties.end() && *at == id)
        return;
    // Inserting at the lower bound keeps the order that the binary search in ReadsProperty relies
    // on.
    m_UsedProperties.insert(at, id);
    m_UsedPropertyBytes += bytes;
}

// Also answers false for the ids that AddUsedProperty leaves out.
bool Pass::ReadsProperty(int id) const
{
    return std::binary_search(m_UsedProperties.begin(), m_UsedProperties.end(), id);
}

// Completes the parsed vertex bindings. Target 3 holds the unspecified texture coordinate, a
// placeholder that is spread over the stages or dropped. Once it is cleared, another call for a
// shared pass finds nothing left to spread.
void Pass::SetupChannels(const PropertySheet& defaults)
{
    if (m_Channels.targetMask == 0)
    {
        ComputeDefaultChannels();
        return;
    }
    const auto unbindUnspecified = [this] {
        m_Channels.source[3] = -1;
        m_Channels.targetMask &= ~(1u << 3);
    };
    // With a program in slot 1 the placeholder is dropped and not spread over the stages.
    if (m_State.programs[1] != nullptr)
    {
        unbindUnspecified();
        return;
    }
    const int unspecified = m_Channels.source[3];
    if (unspecified >= 0)
    {
        // The unspecified texture coordinate feeds every stage that samples
        // a texture property the shader declares.
        for (size_t i = 0; i < m_Stages.size() && i < 8; ++i)
        {
            // Stage i takes its coordinate from target i + 4, so stage 2 uses target 6. At most
            // eight stages are bound.
            const auto& textures = defaults.GetTextures();
            auto it = textures.find(m_Stages[i].texture);
            if (it != textures.end() && it->second.texEnv != nullptr)
                ChannelBindings::Bind(m_Channels, unspecified, static_cast<int>(i) + 4, false, nullptr);
        }
        unbindUnspecified();
    }
    ChannelBindings::Bind(m_Channels, 0, 0, false, nullptr);
}

// Bindings for a pass that specified none: source 0 to target 0, source 1 to target 2 when lit,
// source 2 to target 1 with colour material, and source 3 to each stage's target. Two stages
// therefore fill targets 4 and 5.
void Pass::ComputeDefaultChannels()
{
    ChannelBindings::Bind(m_Channels, 0, 0, false, nullptr);
    if (m_State.lighting != 0)
        ChannelBindings::Bind(m_Channels, 1, 2, false, nullptr);
    if (m_State.colorMaterial != 0)
        ChannelBindings::Bind(m_Channels, 2, 1, false, nullptr);
    for (size_t i = 0; i < m_Stages.size() && i < 8; ++i)
        ChannelBindings::Bind(m_Channels, 3, static_cast<int>(i) + 4, false, nullptr);
}

// Lists the properties that the pass's device state refers to and adds them to the shader-wide
// list, each name once in both. The two reference values, for alpha test and stencil, are not in
// this list; BuildPass records them as used properties.
void PassState::CollectStateProperties(const PropertySheet& declared, std::vector<int>& shaderStateProperties)
{
    // A shared pass can be collected again for another shader, so it starts from an empty list.
    stateProperties.clear();
    dependsOnUndeclaredProperties = false;
    std::vector<const FloatVal*> values = {&alphaTestFunc, &srcBlend,  &dstBlend,    &srcBlendAlpha, &dstBlendAlpha,
                                           &colorMask,     &alphaToMask, &blendOp,  &blendOpAlpha,  &zWrite,
                                           &zTest,         &cull,      &offsetUnits, &offsetFactor, &stencilReadMask,
                                           &stencilWriteMask};
    for (const ParserStencilOp* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
        for (const FloatVal* v : {&op->comp, &op->pass, &op->fail, &op->zFail})
            values.push_back(v);
    for (const FloatVal* v : values)
    {
        if (v->IsLiteral() || (static_cast<uint32_t>(v->name) & 0xC0000000u) != 0)
            continue;
        if (std::find(stateProperties.begin(), stateProperties.end(), v->name) == stateProperties.end())
            stateProperties.push_back(v->name);
        // Looks among the float defaults alone, so a name declared as a colour or vector counts as
        // undeclared here.
        if (declared.GetFloats().count(v->name) == 0)
            dependsOnUndeclaredProperties = true;
    }
    for (int name : stateProperties)
        if (std::find(shaderStateProperties.begin(), shaderStateProperties.end(), name) == shaderStateProperties.end())
            shaderStateProperties.push_back(name);
}

// Checks blend settings against the device. A setting that refers to a property is judged by its
// global value at this moment, or 0 if it has none, and not by what a material sets later.
bool PassState::IsSupported() const
{
    if (hasUnsupportedProgram)
        return false;
    const GfxDeviceCaps& caps = gGraphicsCaps;
    const int src = EvaluateClamped(srcBlend, 0, 10), dst = EvaluateClamped(dstBlend, 0, 10);
    const int srcA = EvaluateClamped(srcBlendAlpha, 0, 10), dstA = EvaluateClamped(dstBlendAlpha, 0, 10);
    const int op = EvaluateClamped(blendOp, 0, 35), opA = EvaluateClamped(blendOpAlpha, 0, 35);
    if (!caps.hasBlendColorFactors && (src == 3 || src == 6 || dst == 2 || dst == 4))
        return false;
    // A device that cannot blend alpha separately is acceptable as long as the alpha settings
    // equal the colour settings.
    if (!caps.hasSeparateAlphaBlend && (srcA != src || dstA != dst || op != opA))
        return false;
    for (int o : {op, opA})
    {
        if (!caps.hasBlendSub && (o == 1 || o == 2))
            return false;
        if (!caps.hasBlendMinMax && (o == 3 || o == 4))
            return false;
    }
    // Operations 5 to 20 are the logic operations and 21 to 35 the advanced ones, each group
    // behind its own capability.
    if (!caps.hasBlendLogicOps && op >= 5 && op <= 20)
        return false;
    if (!caps.hasBlendAdvanced && op >= 21 && op <= 35)
        return false;
    // An advanced operation has to be the same for colour and alpha, even where the device has
    // separate alpha blending.
    if (op != opA && ((op >= 21 && op <= 35) || (opA >= 21 && opA <= 35)))
        return false;
    return true;
}

// --- passes and sub-shaders ---------------------------------------------

void Pass::ParseLightMode()
{
    m_LightMode = kLightModeAlways;
    const int options = FindShaderTag(m_Tags, kRequireOptionsTagID);
    // Looks for the word anywhere in the option text, in any letter case, so it may stand next to
    // other options.
    m_SoftVegetation = options != -1 && RuntimeUpperAscii(ShaderTagName(options)).find("SOFTVEGETATION") != std::string::npos;
    const int value = FindShaderTag(m_Tags, kLightModeTagID);
    if (value == -1)
    {
        // Without a LightMode tag, fixed-function lighting decides: a lit pass is a vertex pass
        // and any other belongs to always.
        m_LightMode = m_State.lighting != 0 ? kLightModeVertex : kLightModeAlways;
        return;
    }
    const std::string name = RuntimeUpperAscii(ShaderTagName(value));
    // The position in the table is the light mode, so "ForwardBase" becomes "FORWARDBASE" and
    // gives 4.
    for (int i = 0; i < kLightModeCount; ++i)
        if (name == kLightModeNames[i])
        {
            m_LightMode = i;
            return;
        }
    // An unknown name is reported, and the pass keeps the always mode set at the top.
    ErrorString(("Invalid lightMode: " + ShaderTagName(value)).c_str());
}

// Reads the tag itself, so the answer does not depend on ParseLightMode having run.
bool Pass::IsShadowPass() const
{
    const int value = FindShaderTag(m_Tags, kLightModeTagID);
    return value == kShadowCasterTagID || value == kShadowCollectorTagID;
}

// Copies the list but shares the passes in it. Queue and render paths are not copied, as PostLoad
// works them out again. The valid count starts from all passes, including shadow passes that were
// kept but discounted in the source; ResolveDependencies runs the removal on the copy and
// discounts them again.
std::unique_ptr<SubShader> SubShader::Copy() const
{
    auto copy = std::make_unique<SubShader>();
    copy->m_Passes = m_Passes;
    copy->m_ValidPassCount = static_cast<int>(m_Passes.size());
    copy->m_Tags = m_Tags;
    copy->LOD = LOD;
    copy->m_CastsShadows = m_CastsShadows;
    copy->m_ShadowCasterPass = m_ShadowCasterPass;
    return copy;
}

// Derives render paths, shadow caster and queue from the passes and tags. RemoveUnsupportedPasses
// has to run before it, since that is where the light modes are parsed.
void SubShader::EvaluateTagsAndPasses()
{
    m_RenderPaths = 0;
    m_HasLitPasses = false;
    m_ForwardAddShadows = false;
    bool hasAlwaysPass = false;
    // Light modes were derived when unsupported passes were removed.
    for (const auto& pass : m_Passes)
    {
        const int bit = LightModePathBit(pass->m_LightMode);
        if (bit >= 0)
            m_RenderPaths |= 1 << bit;
        // 0xD selects bits 0, 2 and 3. m_RenderPaths accumulates, so one such pass is enough.
        if ((m_RenderPaths & 0xD) != 0)
            m_HasLitPasses = true;
        if (pass->m_LightMode == Pass::kLightModeAlways)
            hasAlwaysPass = true;
        if (pass->m_LightMode == Pass::kLightModeForwardAdd)
        {
            m_HasForwardAdd = true;
            if (pass->m_State.HasShadowVariants() || FindShaderTag(pass->m_Tags, kShadowSupportTagID) != -1)
                m_ForwardAddShadows = true;
        }
    }
    // A sub-shader with nothing but always passes serves paths 0 and 2 (1 + 4 = 5). This comes
    // after the test for lit passes, so m_HasLitPasses stays false for it.
    if (m_RenderPaths == 0 && hasAlwaysPass)
        m_RenderPaths = 5;
    m_ShadowCasterPass = -1;
    // The first shadow caster wins. The bound by m_ValidPassCount means that an entry beyond the
    // valid count is not considered.
    for (int i = 0; i < m_ValidPassCount && i < static_cast<int>(m_Passes.size()); ++i)
    {
        const int value = FindShaderTag(m_Passes[i]->m_Tags, kLightModeTagID);
        if (value != -1 && RuntimeUpperAscii(ShaderTagName(value)) == "SHADOWCASTER")
        {
            m_ShadowCasterPass = i;
            break;
        }
    }
    if (FindShaderTag(m_Tags, kForceNoShadowCastingTagID) == kTrueTagID)
        m_CastsShadows = false;
    m_Queue = -1;
    const int queue = FindShaderTag(m_Tags, kQueueTagID);
    if (queue != -1)
    {
        const std::string name = ShaderTagName(queue);
        // On failure the queue returns to -1, which makes GetSubShaderQueue use the shader's own
        // queue.
        if (!ParseQueueName(name, m_Queue))
        {
            m_Queue = -1;
            ErrorString(("Undefined Queue: '" + name + "'").c_str());
        }
    }
}

// Removes the passes the device cannot run; false tells the caller to drop the whole sub-shader.
// `shadowPassSeen` carries over from one sub-shader to the next, so the order of the calls
// matters.
bool SubShader::RemoveUnsupportedPasses(bool& shadowPassSeen)
{
    const std::string& shaderName = GetCurrentParsedShaderName();
    int removedPathBits = 0;
    bool ordinaryRemoved = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass& pass = *m_Passes[i];
        // The light mode is needed below for the path bit and later by EvaluateTagsAndPasses.
        pass.ParseLightMode();
        const bool shadow = pass.IsShadowPass();
        if (pass.IsSupported())
        {
            shadowPassSeen |= shadow;
            ++i;
            continue;
        }
        if (shadow)
        {
            // If a shadow pass was met before, this sub-shader is given up. Otherwise the pass
            // stays in the list and is merely taken off the valid count.
            if (shadowPassSeen)
                return false;
            --m_ValidPassCount;
            shadowPassSeen = true;
            ++i;
            continue;
        }
        // An unsupported vertex or vertex-lightmap pass takes its whole path with it in the second
        // loop. The RGBM lightmap pass goes alone and without a warning. Any other pass costs the
        // whole sub-shader on a device with fixed function, and is removed with a warning
        // elsewhere.
        const int value = FindShaderTag(pass.m_Tags, kLightModeTagID);
        if (value == kVertexTagID || value == kVertexLMTagID)
            removedPathBits |= 1 << LightModePathBit(pass.m_LightMode);
        else if (value != kVertexLMRGBMTagID)
        {
            if (gGraphicsCaps.hasFixedFunction)
                return false;
            PrintShaderWarning("Unsupported: '" + shaderName + "' - Pass '" + pass.m_Name + "' removed.\n");
            ordinaryRemoved = true;
        }
        // The next pass moves into position i, so the index does not advance.
        m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(i));
        --m_ValidPassCount;
    }
    // Clears the paths marked above. An unsupported vertex-lightmap pass sets bit 1, so the RGBM
    // lightmap passes, which share that bit, go too. This has to wait for the first loop, because
    // such a pass may stand before the one that failed.
    if (removedPathBits != 0)
        for (size_t i = 0; i < m_Passes.size();)
        {
            const int bit = LightModePathBit(m_Passes[i]->m_LightMode);
            if (bit >= 0 && (removedPathBits & (1 << bit)) != 0)
            {
                m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(i));
                --m_ValidPassCount;
            }
            else
                ++i;
        }
    if (m_Passes.empty())
    {
        PrintShaderWarning("Unsupported: '" + shaderName + "' - All passes removed\n");
        return false;
    }
    if (!ordinaryRemoved)
        return true;
    // After the loss of an ordinary pass, any remaining non-shadow pass means that the effect is
    // incomplete, so the sub-shader is refused. Shadow passes alone may stay, with
    // m_NeedsDefaultPass set.
    for (const auto& pass : m_Passes)
        if (!pass->IsShadowPass())
        {
            PrintShaderWarning("Unsupported: '" + shaderName + "' - Has unsupported passes\n");
            return false;
        }
    m_NeedsDefaultPass = true;
    return true;
}

// --- runtime shader ------------------------------------------------------

RuntimeShader::RuntimeShader()
{
    // -1 means that no sub-shader serves the path.
    for (int& path : m_SubShaderForPath)
        path = -1;
}

RuntimeShader::~RuntimeShader()
{
    // Releases a reference and does not delete, since the sheet is reference counted.
    if (m_Properties != nullptr)
        m_Properties->Release();
}

// Chooses the active sub-shader and the one for each render path, then reads the shader-wide tags.
// It resets its results first, so it can run again when the LOD limit changes.
void RuntimeShader::PostLoad()
{
    m_HasLitPasses = false;
    for (const auto& sub : m_SubShaders)
    {
        sub->EvaluateTagsAndPasses();
        m_HasLitPasses |= sub->m_HasLitPasses;
    }
    // The shader's own limit replaces the global one even when it is higher.
    const int limit = m_MaximumLOD != -1 ? m_MaximumLOD : s_GlobalMaximumShaderLOD;
    const auto qualifies = [&](const SubShader& s) { return s.m_ValidPassCount >= 1 && s.LOD <= limit; };
    m_ActiveSubShader = -1;
    for (int p = 0; p < kRenderPathCount; ++p)
        m_SubShaderForPath[p] = -1;
    for (int i = 0; i < static_cast<int>(m_SubShaders.size()); ++i)
    {
        const SubShader& s = *m_SubShaders[i];
        if (!qualifies(s))
            continue;
        // The first sub-shader that qualifies wins, so the order in the text is the order of
        // preference and the fallback's sub-shaders come last.
        if (m_ActiveSubShader == -1)
            m_ActiveSubShader = i;
        for (int p = 0; p < kRenderPathCount; ++p)
            if (m_SubShaderForPath[p] == -1 && (s.m_RenderPaths & (1 << p)) != 0)
                m_SubShaderForPath[p] = i;
    }
    // Drops a path from 2 up if a lower path is served by an earlier sub-shader, since the earlier
    // one is preferred. With path 0 on sub-shader 0 and path 2 on sub-shader 1, path 2 becomes -1;
    // the other way round it stays.
    for (int p = 2; p < kRenderPathCount; ++p)
        for (int k = 0; k < p; ++k)
            if (m_SubShaderForPath[k] != -1 && m_SubShaderForPath[k] < m_SubShaderForPath[p])
                m_SubShaderForPath[p] = -1;
    // If none qualifies, sub-shader 0 is used in spite of the limit. This keeps the index usable
    // for GetTag whenever the list is not empty.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;
    // 2000 is the GEOMETRY queue of ParseQueueName.
    m_Queue = 2000;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->m_Tags;
    const int queue = FindShaderTag(tags, kQueueTagID);
    if (queue != -1)
    {
        // Parsed into a local so that an unknown name leaves the default in m_Queue.
        int parsed = 0;
        if (ParseQueueName(ShaderTagName(queue), parsed))
            m_Queue = parsed;
        else
            ErrorString(("Undefined Queue: '" + ShaderTagName(queue) + "'").c_str());
    }
    m_IgnoreProjector = FindShaderTag(tags, kIgnoreProjectorTagID) == kTrueTagID;
    // Batching is disabled with 1 for "True" and 2 for "LodFading"; a missing tag or any other
    // value gives 0.
    const int batching = FindShaderTag(tags, ShaderTagID("DisableBatching"));
    m_DisableBatching = batching == kTrueTagID ? 1 : (batching != -1 && batching == ShaderTagID("LodFading") ? 2 : 0);
}

// Chooses the sub-shaders again under the new limit. A limit of -1 returns the shader to the
// global one.
void RuntimeShader::SetMaximumLOD(int limit)
{
    if (limit == m_MaximumLOD)
        return;
    m_MaximumLOD = limit;
    PostLoad();
}

// Appends the fallback's sub-shaders behind the shader's own, so they serve when nothing before
// them qualifies. A missing fallback is reported and the shader goes on without it.
void RuntimeShader::SetupFallback(const RuntimeShaderLookup& lookup)
{
    if (m_FallbackName.empty())
        return;
    const RuntimeShader* fallback = lookup ? lookup(m_FallbackName) : nullptr;
    const char* shaderName = GetCurrentParsedShaderName().c_str();
    if (fallback == nullptr)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", shaderName, m_FallbackName.c_str());
        return;
    }
    if (fallback == ShaderFoundWithoutRuntime())
    {
        PrintConsole("Shader '%s': failed to set fallback shader '%s'\n", shaderName, m_FallbackName.c_str());
        return;
    }
    // Copies are needed because each shader removes passes from its own lists; the fallback's
    // sub-shaders must not change with this one.
    for (const auto& sub : fallback->m_SubShaders)
        m_SubShaders.push_back(sub->Copy());
}

// A missing dependency is just reported. The channels are set up after the removal, so no work
// goes into passes that have been dropped.
void RuntimeShader::ResolveDependencies(const RuntimeShaderLookup& lookup)
{
    for (const auto& dependency : m_Dependencies)
        if (!lookup || lookup(dependency.second) == nullptr)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentParsedShaderName().c_str(),
                         dependency.first.c_str(), dependency.second.c_str());
    RemoveUnsupportedSubShaders();
    for (const auto& sub : m_SubShaders)
        for (const auto& pass : sub->m_Passes)
            if (m_Properties != nullptr)
                pass->SetupChannels(*m_Properties);
}

// Goes from last to first for two reasons: erasing does not disturb the indices still to come, and
// the fallback's sub-shaders are seen first. If the fallback had a shadow pass, an earlier
// sub-shader whose shadow pass is unsupported is dropped; otherwise it is kept without that shadow
// pass.
void RuntimeShader::RemoveUnsupportedSubShaders()
{
    bool shadowPassSeen = false;
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(shadowPassSeen))
            m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
}

// Gives -1 when the tag is absent. With activeOnly the active sub-shader alone is asked; otherwise
// the first one that has the tag answers.
int RuntimeShader::GetTag(int tag, bool activeOnly) const
{
    if (m_SubShaders.empty())
        return -1;
    if (activeOnly)
        return FindShaderTag(m_SubShaders[m_ActiveSubShader]->m_Tags, tag);
    for (const auto& sub : m_SubShaders)
    {
        const int value = FindShaderTag(sub->m_Tags, tag);
        if (value != -1)
            return value;
    }
    return -1;
}

int RuntimeShader::GetSubShaderQueue(int index) const
{
    // at() throws for an index outside the list.
    const int queue = m_SubShaders.at(index)->m_Queue;
    return queue != -1 ? queue : m_Queue;
}

// The caller owns the new sheet and ends its use with Release. A shader without properties gives
// an empty sheet, so the result is not null.
PropertySheet* RuntimeShader::CreateDefaultPropertySheet() const
{
    return m_Properties != nullptr ? new PropertySheet(*m_Properties) : new PropertySheet();
}

// A lookup returns this marker for a shader that is known but has no runtime form. It is
// recognised by its address, so callers compare pointers before treating a result as a real
// shader.
const RuntimeShader* ShaderFoundWithoutRuntime()
{
    static const RuntimeShader s_Marker;
    return &s_Marker;
}

// The returned pointer leads into m_Dependencies and is valid only while that list is unchanged.
// The first entry with the name counts.
const std::string* RuntimeShader::FindDependency(const std::string& name) const
{
    for (const auto& dependency : m_Dependencies)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

// Returns null if the text does not parse, has errors or leaves no sub-shader that can run;
// `errors` holds the messages. `parsedOut` may be null, and otherwise receives the parsed form
// even when the build fails after parsing.
std::unique_ptr<RuntimeShader> CreateShaderFromText(const char* text, size_t length, const RuntimeShaderLookup& lookup,
                                                    std::unique_ptr<ParserShader>* parsedOut, ShaderErrors& errors, int rendererKind)
{
    errors.ClearTransientErrors();
    std::unique_ptr<ParserShader> parsed = ParseShaderText(text, length, rendererKind, errors);
    if (parsed == nullptr)
    {
        // The parse errors name the shader when the caller reports them.
        if (parsedOut != nullptr)
            parsedOut->reset();
        return nullptr;
    }
    // Taken before the pointer moves: the object itself stays where it is, owned by `parsed` or by
    // *parsedOut, so the reference holds to the end.
    const ParserShader& shader = *parsed;
    if (parsedOut != nullptr)
        *parsedOut = std::move(parsed);
    if (errors.HasErrors())
        return nullptr;

    auto runtime = std::make_unique<RuntimeShader>();
    // A shader that falls back to itself is reported and built with an empty fallback name, which
    // makes SetupFallback do nothing.
    if (!shader.m_FallbackName.empty() && shader.m_FallbackName == shader.m_Name)
        errors.AddShaderError("can't fallback to the same shader name '" + shader.m_Name + "'", 0, true);
    else
        runtime->m_FallbackName = shader.m_FallbackName;
    runtime->m_SecondName = shader.m_SecondName;
    runtime->m_Dependencies = shader.m_Dependencies;
    // This first reference belongs to the runtime shader, whose destructor releases it.
    runtime->m_Properties = new PropertySheet();
    FillDefaultProperties(shader, *runtime->m_Properties);
    for (const auto& sub : shader.m_SubShaders)
    {
        // The sub-shaders that could not be built are left out, and the others keep their order.
        std::unique_ptr<SubShader> built = BuildSubShader(*sub, lookup, rendererKind, errors);
        if (built != nullptr)
            runtime->m_SubShaders.push_back(std::move(built));
    }
    // Comes before ResolveDependencies, so that the fallback's sub-shaders are checked against the
    // device together with the shader's own.
    runtime->SetupFallback(lookup);
    runtime->ResolveDependencies(lookup);
    if (runtime->m_SubShaders.empty())
    {
        if (!shader.m_NoSubShaderMessageOff)
            errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
        return nullptr;
    }
    // After the removal, so that properties used only by dropped passes do not enter the list.
    for (const auto& sub : runtime->m_SubShaders)
        for (const auto& pass : sub->m_Passes)
            pass->m_State.CollectStateProperties(*runtime->m_Properties, runtime->m_StateProperties);
    // Needs the final list of sub-shaders and the light modes parsed during the removal, hence
    // last.
    runtime->PostLoad();
    return runtime;
}

// Reads a queue name in any letter case with an optional signed offset: "Geometry" gives 2000,
// "Geometry+10" gives 2010 and "Transparent-5" gives 2995. On failure `queue` is left untouched.
bool ParseQueueName(const std::string& text, int& queue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    const std::string upper = RuntimeUpperAscii(text);
    for (const auto& q : kQueues)
    {
        const size_t n = std::strlen(q.name);
        if (upper.compare(0, n, q.name) != 0)
            continue;
        if (upper.size() == n)
        {
            queue = q.queue;
            return true;
        }
        const char* rest = upper.c_str() + n;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old value has to
        // be removed first.
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        const bool overflowed = errno == ERANGE;
        // A suffix that is not a number, as in "GeometryX", leaves `end` at `rest`. No digit is
        // found then, and the name is refused after the remaining queues have been tried.
        bool digit = false;
        for (const char* p = rest; p < end; ++p)
            digit |= *p >= '0' && *p <= '9';
        if (digit)
        {
            // An offset that takes the queue outside an int is no queue: it
            // is refused rather than wrapped.
            const long long sum = static_cast<long long>(q.queue) + offset;
            if (overflowed || sum < INT_MIN || sum > INT_MAX)
                return false;
            queue = static_cast<int>(sum);
            return true;
        }
    }
    return false;
}

int GetGlobalMaximumShaderLOD()
{
    return s_GlobalMaximumShaderLOD;
}

// Shaders that exist already keep their choice until their PostLoad runs again.
void SetGlobalMaximumShaderLOD(int limit)
{
    s_GlobalMaximumShaderLOD = limit;
}

// Draws everything in magenta. The first sub-shader holds a vertex and a fragment stage in one
// program text, split by #ifdef; the second needs no program and serves a device with fixed
// function.
const char kErrorShaderText[] = R"(Shader "Hidden/InternalErrorShader" {
SubShader {
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragData;
void main() { _glesFragData = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
            }
        }
    }
}
SubShader {
    Pass {
        Color (1, 0, 1, 1)
    }
}
Fallback Off
})";

namespace
{
// Asked for a ready-made error shader before the built-in text is used; null means that there is
// no source.
RuntimeShader* (*s_ErrorRuntimeShaderSource)() = nullptr;
void (*s_ErrorRuntimeShaderGoing)(const RuntimeShader*) = nullptr;
// True while the source runs, so that a nested request does not call the source again.
bool s_TakingErrorRuntimeShader = false;
} // namespace

// The listener hears of the error shader just before it is destroyed, so that holders of a pointer
// can let go of it.
void SetErrorRuntimeShaderGoingListener(void (*going)(const RuntimeShader* errorShader))
{
    s_ErrorRuntimeShaderGoing = going;
}

// The error shader takes ownership of what the source returns. A source set after the error shader
// exists has no effect until CleanupErrorRuntimeShader has run.
void SetErrorRuntimeShaderSource(RuntimeShader* (*source)())
{
    s_ErrorRuntimeShaderSource = source;
}

// Does not create the shader, so the result may be null; this lets a caller compare against it
// without side effects.
const RuntimeShader* PeekErrorRuntimeShader()
{
    return s_ErrorRuntimeShader.get();
}

// Tries the source, then the built-in text, then an empty shader, so there is always something to
// return. The reference ends with CleanupErrorRuntimeShader.
const RuntimeShader& GetErrorRuntimeShader()
{
    // A source that needs the error shader while it loads it gets the text's.
    if (s_ErrorRuntimeShader == nullptr && s_ErrorRuntimeShaderSource != nullptr && !s_TakingErrorRuntimeShader)
    {
        s_TakingErrorRuntimeShader = true;
        RuntimeShader* taken = s_ErrorRuntimeShaderSource();
        s_TakingErrorRuntimeShader = false;
        // A nested call may have built the text's shader meanwhile and handed out a reference to
        // it, so an existing one is not replaced.
        if (s_ErrorRuntimeShader == nullptr && taken != nullptr)
            s_ErrorRuntimeShader.reset(taken);
    }
    if (s_ErrorRuntimeShader == nullptr)
    {
        ShaderErrors errors;
        // Without a device the null renderer is used, which keeps the variants that a real device
        // might filter out.
        const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
        // The length leaves out the terminating zero. No lookup is passed, as the text names
        // neither a fallback nor another shader's pass.
        s_ErrorRuntimeShader = CreateShaderFromText(kErrorShaderText, sizeof(kErrorShaderText) - 1, nullptr, nullptr, errors, renderer);
        // An empty shader has no sub-shaders, so users of the error shader must be ready for an
        // empty list.
        if (s_ErrorRuntimeShader == nullptr)
            s_ErrorRuntimeShader = std::make_unique<RuntimeShader>();
    }
    return *s_ErrorRuntimeShader;
}

void CleanupErrorRuntimeShader()
{
    // The listener runs while the shader still exists; the reset must stay after it. The next
    // GetErrorRuntimeShader makes a new one.
    if (s_ErrorRuntimeShader != nullptr && s_ErrorRuntimeShaderGoing != nullptr)
        s_ErrorRuntimeShaderGoing(s_ErrorRuntimeShader.get());
    s_ErrorRuntimeShader.reset();
}
} // namespace Tintwork
