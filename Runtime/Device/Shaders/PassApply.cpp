/*
 * Puts a shader pass on the graphics device. ApplyPass picks a program variant per type, gathers
 * the uniform values from the material's sheet and the global values, and hands them over. It then
 * fills in fixed-function fog, lighting and texture combiners where no program covers them, and
 * last sets the blend, depth, raster and stencil states from a cache on the pass. While a display
 * list records, values also carry the name to look up again at play time. Static scratch buffers
 * and the stencil switch are shared between calls, so passes are applied one at a time.
 */
#include "Runtime/Device/Shaders/PassApply.h"

#include <algorithm>
#include <cstring>

#include "Core/Hash/MurmurHash.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/Shaders/ProgramValues.h"

#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include <vector>

namespace
{
// Stays as last set for all later passes, so a caller that turns it off has to turn it on again.
bool s_PassStencilEnabled = true;
} // namespace

// Asked for the fog mode by passes without a vertex program whose own fogMode is -1.
Hook<int()> g_SceneFogMode("SceneFogMode");

namespace GraphicsHelper
{
namespace
{
using Tintwork::FloatVal;
using Tintwork::PropertySheet;
using Tintwork::VectorVal;

// A literal returns at once and leaves the patch untouched, so it is recorded as fixed. For a
// property, FindFloat also reports where the value came from, and only a source that
// ShouldPatchProgramValue accepts puts the name in the patch. A null patch means nothing is being
// recorded.
float Evaluate(const FloatVal& v, const PropertySheet* sheet, const GlobalShaderState& global, GfxPatchSource* patch)
{
    if (v.IsLiteral())
        return v.val;
    int source = PropertySheet::kSourceNotFound;
    const float value = PropertySheet::FindFloat(sheet, global, v.name, source);
    if (patch != nullptr && ShouldPatchProgramValue(source))
        patch->nameId = v.name;
    return value;
}

// A vector of four separately named components is taken as evaluated: a
// play patches whole vectors only.
ColorRGBAf Evaluate(const VectorVal& v, const PropertySheet* sheet, const GlobalShaderState& global, GfxPatchSource* patch)
{
    if (v.vectorName == -1)
        return ColorRGBAf(Evaluate(v.x, sheet, global, nullptr), Evaluate(v.y, sheet, global, nullptr), Evaluate(v.z, sheet, global, nullptr),
                          Evaluate(v.w, sheet, global, nullptr));
    int source = PropertySheet::kSourceNotFound;
    const Vector4f c = PropertySheet::FindVector(sheet, global, v.vectorName, source);
    if (patch != nullptr && ShouldPatchProgramValue(source))
        patch->nameId = v.vectorName;
    return ColorRGBAf(c.x, c.y, c.z, c.w);
}
} // namespace

void SetBlendState(GfxDevice& device, const DeviceBlendState* state, const FloatVal& alphaRef, const PropertySheet* sheet,
                   const GlobalShaderState& global)
{
    // Outside a recording no patch is passed in, so this one keeps its initial state and the plain
    // call below is taken.
    GfxPatchSource patch;
    const float value = Evaluate(alphaRef, sheet, global, device.IsRecordingDisplayList() ? &patch : nullptr);
    // A recorded blend state takes its reference by name only; a fixed one
    // goes as it is.
    if (!patch.IsFixed())
        device.RecordSetBlendState(state, patch.nameId);
    else
        device.SetBlendState(state, value);
}

void SetMaterial(GfxDevice& device, const VectorVal& ambient, const VectorVal& diffuse, const VectorVal& specular, const VectorVal& emission,
                 const FloatVal& shininess, const PropertySheet* sheet, const GlobalShaderState& global)
{
    const bool recording = device.IsRecordingDisplayList();
    // The index ties each source to its material value: ambient, diffuse, specular, emission,
    // shininess. RecordSetMaterial gets the array without names, so this order is part of the
    // call.
    GfxPatchSource sources[5];
    GfxMaterialParams material;
    material.ambient = Evaluate(ambient, sheet, global, recording ? &sources[0] : nullptr);
    material.diffuse = Evaluate(diffuse, sheet, global, recording ? &sources[1] : nullptr);
    material.specular = Evaluate(specular, sheet, global, recording ? &sources[2] : nullptr);
    material.emissive = Evaluate(emission, sheet, global, recording ? &sources[3] : nullptr);
    material.shininess = Evaluate(shininess, sheet, global, recording ? &sources[4] : nullptr);
    if (recording)
        device.RecordSetMaterial(material, sources);
    else
        device.SetMaterial(material);
}

void SetColor(GfxDevice& device, const VectorVal& color, const PropertySheet* sheet, const GlobalShaderState& global)
{
    const bool recording = device.IsRecordingDisplayList();
    GfxPatchSource source;
    const ColorRGBAf value = Evaluate(color, sheet, global, recording ? &source : nullptr);
    if (recording)
        device.RecordSetColor(value, source);
    else
        device.SetColor(value);
}

void EnableFog(GfxDevice& device, int mode, const FloatVal& start, const FloatVal& end, const FloatVal& density, const VectorVal& color,
               const PropertySheet* sheet, const GlobalShaderState& global)
{
    const bool recording = device.IsRecordingDisplayList();
    // Colour comes first here, then start, end and density, which differs from the parameter
    // order. The mode has no source and is recorded as the number it is now.
    GfxPatchSource sources[4];
    GfxFogParams fog;
    fog.mode = mode;
    fog.color = Evaluate(color, sheet, global, recording ? &sources[0] : nullptr);
    fog.start = Evaluate(start, sheet, global, recording ? &sources[1] : nullptr);
    fog.end = Evaluate(end, sheet, global, recording ? &sources[2] : nullptr);
    fog.density = Evaluate(density, sheet, global, recording ? &sources[3] : nullptr);
    if (recording)
        device.RecordEnableFog(fog, sources);
    else
        device.EnableFog(fog);
}
} // namespace GraphicsHelper

namespace Tintwork
{
namespace
{
// Reads state values for one call. It holds a reference to the global state and a bare sheet
// pointer, so it must not outlive either. The source of a value is dropped, as nothing read
// through it is patched.
struct PassValues
{
    const PropertySheet* sheet;
    const GlobalShaderState& global;

    float Float(const FloatVal& v) const
    {
        if (v.IsLiteral())
            return v.val;
        int source = 0;
        return PropertySheet::FindFloat(sheet, global, v.name, source);
    }
    // Truncates toward zero before it limits: with 0 to 10, 2.9 gives 2, -0.5 gives 0 and 40 gives
    // 10. The limits let callers narrow the result to a byte without wrapping.
    int Clamped(const FloatVal& v, int low, int high) const
    {
        const int i = static_cast<int>(Float(v));
        return i < low ? low : (i > high ? high : i);
    }
    ColorRGBAf Color(const VectorVal& v) const
    {
        if (v.vectorName != -1)
        {
            int source = 0;
            const Vector4f c = PropertySheet::FindVector(sheet, global, v.vectorName, source);
            return ColorRGBAf(c.x, c.y, c.z, c.w);
        }
        return ColorRGBAf(Float(v.x), Float(v.y), Float(v.z), Float(v.w));
    }
    // Compares the name as well as the value, so an operation read from a property never counts as
    // default, even while that property holds the default number.
    bool IsDefaultStencil(const ParserStencilOp& op) const
    {
        return op.comp == FloatVal::Literal(8) && op.pass == FloatVal::Literal(0) && op.fail == FloatVal::Literal(0) &&
               op.zFail == FloatVal::Literal(0);
    }
    void FillStencilFace(const ParserStencilOp& op, uint8_t& func, uint8_t& pass, uint8_t& fail, uint8_t& zFail) const
    {
        func = static_cast<uint8_t>(Clamped(op.comp, 0, 8));
        pass = static_cast<uint8_t>(Clamped(op.pass, 0, 7));
        fail = static_cast<uint8_t>(Clamped(op.fail, 0, 7));
        zFail = static_cast<uint8_t>(Clamped(op.zFail, 0, 7));
    }
};
} // namespace

namespace
{
// Turns the pass's values into device state objects and stamps them with the device's serial. Each
// property read here has to be covered by the key ApplyPass looks the entry up with, or a changed
// value would find old states.
void MakeDeviceStates(GfxDevice& device, const PassState& s, const PassValues& values, PassState::CachedDeviceStates& out)
{
    GfxBlendDesc blend;
    blend.srcBlend = static_cast<uint8_t>(values.Clamped(s.srcBlend, 0, 10));
    blend.dstBlend = static_cast<uint8_t>(values.Clamped(s.dstBlend, 0, 10));
    blend.srcBlendAlpha = static_cast<uint8_t>(values.Clamped(s.srcBlendAlpha, 0, 10));
    blend.dstBlendAlpha = static_cast<uint8_t>(values.Clamped(s.dstBlendAlpha, 0, 10));
    blend.blendOp = static_cast<uint8_t>(values.Clamped(s.blendOp, 0, 35));
    blend.blendOpAlpha = static_cast<uint8_t>(values.Clamped(s.blendOpAlpha, 0, 35));
    blend.renderTargetWriteMask = static_cast<uint32_t>(values.Clamped(s.colorMask, 0, 15));
    blend.alphaTest = static_cast<uint8_t>(values.Clamped(s.alphaTestFunc, 0, 8));
    blend.alphaToMask = values.Float(s.alphaToMask) != 0.0f ? 1 : 0;
    GfxDepthDesc depth;
    depth.depthWrite = values.Float(s.zWrite) != 0.0f ? 1 : 0;
    depth.depthFunc = static_cast<uint8_t>(values.Clamped(s.zTest, 0, 8));
    GfxRasterDesc raster;
    raster.cullMode = values.Clamped(s.cull, 0, 2);
    raster.depthBias = static_cast<int32_t>(values.Float(s.offsetUnits));
    raster.slopeScaledDepthBias = values.Float(s.offsetFactor);
    GfxStencilDesc stencil;
    // The masks keep their low eight bits instead of being limited: 511 becomes 255, but 256
    // becomes 0.
    stencil.readMask = static_cast<uint8_t>(static_cast<int>(values.Float(s.stencilReadMask)) & 0xFF);
    stencil.writeMask = static_cast<uint8_t>(static_cast<int>(values.Float(s.stencilWriteMask)) & 0xFF);
    const ParserStencilOp* front = &s.stencilOpFront;
    const ParserStencilOp* back = &s.stencilOpBack;
    // The shared operation replaces the one of the face that stays visible: back for cull mode 1,
    // both for 0, front otherwise. With cull mode 2 and all three set, front takes stencilOp while
    // back keeps stencilOpBack. A default stencilOp leaves both faces with their own.
    if (!values.IsDefaultStencil(s.stencilOp))
    {
        if (raster.cullMode == 1)
            back = &s.stencilOp;
        else if (raster.cullMode == 0)
            front = back = &s.stencilOp;
        else
            front = &s.stencilOp;
    }
    // A face left at its default keeps the values the descriptor started with, and the stencil
    // test goes on if either face has something to do.
    if (!values.IsDefaultStencil(*front))
    {
        values.FillStencilFace(*front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
                               stencil.stencilZFailOpFront);
        stencil.stencilEnable = 1;
    }
    if (!values.IsDefaultStencil(*back))
    {
        values.FillStencilFace(*back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
                               stencil.stencilZFailOpBack);
        stencil.stencilEnable = 1;
    }
    out.deviceSerial = device.GetDeviceSerial();
    out.blend = device.CreateBlendState(blend);
    out.depth = device.CreateDepthState(depth);
    out.raster = device.CreateRasterState(raster);
    out.stencil = device.CreateStencilState(stencil);
    out.alphaRef = values.Float(s.alphaTestRef);
    out.stencilRef = static_cast<int>(values.Float(s.stencilRef));
}
} // namespace

// Tells whether the pass overwrites the target's colour with no trace of what was there: source
// times one plus destination times zero, for colour and alpha, with all four channels written.
// With fillsClearedDepth, nothing may reject a pixel over a cleared depth buffer either, so depth,
// stencil, alpha test, coverage and program text are checked too.
bool PassReplacesColour(const Pass& pass, const PropertySheet* sheet, const GlobalShaderState& global, bool fillsClearedDepth)
{
    if (pass.m_Kind != Pass::kNormal)
        return false;
    const PassValues values{sheet, global};
    const PassState& s = pass.m_State;
    if (values.Clamped(s.srcBlend, 0, 10) != kBlendOne || values.Clamped(s.dstBlend, 0, 10) != kBlendZero ||
        values.Clamped(s.srcBlendAlpha, 0, 10) != kBlendOne || values.Clamped(s.dstBlendAlpha, 0, 10) != kBlendZero ||
        values.Clamped(s.blendOp, 0, 35) != kBlendOpAdd || values.Clamped(s.blendOpAlpha, 0, 35) != kBlendOpAdd ||
        values.Clamped(s.colorMask, 0, 15) != 15)
        return false;
    if (!fillsClearedDepth)
        return true;
    const int zTest = values.Clamped(s.zTest, 0, 8);
    const int alphaTest = values.Clamped(s.alphaTestFunc, 0, 8);
    if (!(zTest == kFuncLEqual || zTest == kFuncAlways) || !values.IsDefaultStencil(s.stencilOp) || !values.IsDefaultStencil(s.stencilOpFront) ||
        !values.IsDefaultStencil(s.stencilOpBack) || !(alphaTest == kFuncDisabled || alphaTest == kFuncAlways) || values.Float(s.alphaToMask) != 0.0f)
        return false;
    // A variant that may discard (as the device judges its program) would
    // leave holes in what it fills.
    for (const std::shared_ptr<Program>& program : s.programs)
        for (int i = 0; program != nullptr && i < program->GetSubProgramCount(); ++i)
            if (program->GetSubProgram(i)->GetSource().find("discard") != std::string::npos)
                return false;
    return true;
}

namespace
{
// A combiner stage's texture, scale/offset and constant colour for the
// device, from the material, else the global values, else the dimension's
// default texture; without a texture: none and the identity transform.
void ResolveCombinerStage(const ParserTextureStage& stage, const PropertySheet* properties, const GlobalShaderState& global,
                          TextureBinding& texture, Vector4f& scaleOffset, ColorRGBAf& color)
{
    // The outputs are reset first because the branch below is skipped when no texture is found,
    // and the caller's arrays are passed on as they are.
    texture = TextureBinding();
    scaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    if (TexEnv* env = TextureCombinerGetTexture(stage, properties, global))
    {
        env->ResolveBinding(texture);
        // Only the low four bits of the dimension go to the device.
        texture.dimension &= 0x0F;
        float values[4];
        env->WriteScaleOffset(values);
        scaleOffset = Vector4f(values);
    }
    color = PassValues{properties, global}.Color(stage.constantColor);
}
} // namespace

TexEnv* TextureCombinerGetTexture(const ParserTextureStage& stage, const PropertySheet* sheet, const GlobalShaderState& global)
{
    int source = 0;
    return PropertySheet::FindTexture(sheet, global, stage.texture, kTexDimAny, source);
}

namespace
{
// Empty until SetGrabPassHandler fills it; ApplyPass tests it before the call.
Hook<GrabPassHandler> s_GrabPassHandler("GrabPassHandler");
}

// Hashes the pass's address, the requested keywords and the gathered uniform values of each
// selected variant. The address makes the key meaningful only within this process and while the
// pass lives. Two keyword sets that pick the same variant still give different keys, and as with
// any hash, equal keys do not prove equal state.
uint32_t ComputePassStateKey(const Pass& pass, const ShaderKeywordSet& keywords, const PropertySheet* sheet, const GlobalShaderState& global)
{
    const PassState& s = pass.m_State;
    GpuProgramParameters* parameters[kProgramTypeCount] = {};
    // 24 is the header: 8 bytes of address and 16 of keywords. Value blocks of 32 and 16 bytes
    // make 72, with the second block starting at byte 56.
    size_t total = 24;
    for (int type = 1; type < kProgramTypeCount; ++type)
    {
        if (s.programs[type] == nullptr)
            continue;
        ShaderKeywordSet used;
        int status = 0;
        SubProgram* variant = s.programs[type]->GetMatchingSubProgram(keywords, used, status);
        if (variant != nullptr && (parameters[type] = variant->GetParameters()) != nullptr)
            total += size_t(parameters[type]->GetValuesSize());
    }
    // Main thread only: kept between calls so a key allocates nothing.
    static std::vector<uint8_t> s_StateKeyScratch;
    // Assigning zeroes the whole buffer, so bytes that PrepareValues leaves alone cannot carry
    // over from an earlier key. The extra 64 bytes are room only and are not hashed.
    s_StateKeyScratch.assign(total + 64, 0);
    uint8_t* out = s_StateKeyScratch.data();
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(&pass));
    std::memcpy(out, &address, 8);
    std::memcpy(out + 8, keywords.words, 16);
    uint8_t* cursor = out + 24;
    // Must visit the types as the sizing loop did and advance by the same sizes, or the blocks
    // would not fit the counted total.
    for (int type = 1; type < kProgramTypeCount; ++type)
        if (parameters[type] != nullptr)
        {
            parameters[type]->PrepareValues(sheet, global, cursor, nullptr, nullptr);
            cursor += parameters[type]->GetValuesSize();
        }
    return MurmurHash2(out, int32_t(total), kMurmurHashSeedShaderState);
}

void SetGrabPassHandler(GrabPassHandler handler)
{
    s_GrabPassHandler.Fill(handler);
}

namespace
{
constexpr int kMaxVariantRestarts = 10;

// The variant of each program type for the keywords. A variant that fails on
// the device blacklists its keyword sets in every program of the pass and
// the walk starts again; a selection that still fails takes the error
// shader's programs and queues the shader asset.
void SelectPassVariants(Pass& pass, const ShaderKeywordSet& requested, int32_t ownerShaderInstanceID, SubProgram* selected[kProgramTypeCount])
{
    PassState& s = pass.m_State;
    bool failed = false;
    int restarts = 0;
    for (int type = 0; type < kProgramTypeCount; ++type)
    {
        if (s.programs[type] == nullptr)
            continue;
        ShaderKeywordSet used;
        int status = Program::kMatchOk;
        SubProgram* variant = s.programs[type]->GetMatchingSubProgram(requested, used, status);
        if (status == Program::kMatchFailedVariant)
        {
            for (const std::shared_ptr<Program>& program : s.programs)
                if (program != nullptr)
                {
                    // Both sets are listed: the one asked for and the one the failing variant was
                    // really built for, which may differ.
                    program->AddFailedKeywords(requested);
                    program->AddFailedKeywords(used);
                }
            // Choices made before the failure are dropped, since the other programs now have new
            // failed sets and may match differently.
            std::fill(selected, selected + kProgramTypeCount, nullptr);
            // Setting -1 makes the loop's increment start again at type 0. Ten restarts are
            // allowed; the eleventh failure gives up, which bounds the walk.
            if (++restarts <= kMaxVariantRestarts)
                type = -1;
            else
                failed = true;
            continue;
        }
        if (status != Program::kMatchOk)
            failed = true;
        selected[type] = variant;
    }
    if (restarts > 0)
    {
        // The lists of all programs are joined, without duplicates, before anything is removed, so
        // that each program drops the same keyword sets. They stay on the pass for later applies.
        for (const std::shared_ptr<Program>& program : s.programs)
            if (program != nullptr)
                for (const ShaderKeywordSet& keywords : program->GetFailedKeywords())
                    if (std::find(s.failedKeywords.begin(), s.failedKeywords.end(), keywords) == s.failedKeywords.end())
                        s.failedKeywords.push_back(keywords);
        for (const std::shared_ptr<Program>& program : s.programs)
            if (program != nullptr)
            {
                program->RemoveFailedSubPrograms(s.failedKeywords);
                // A program left without variants cannot run here.
                if (program->GetSubProgramCount() == 0)
                {
                    s.hasUnsupportedProgram = true;
                    failed = true;
                }
            }
    }
    // A program of kind 6 holds every stage: in the fragment slot with no
    // vertex variant beside it, it cannot be bound.
    const GpuProgram* fragmentProgram = selected[kShaderFragment] != nullptr ? selected[kShaderFragment]->GetGpuProgram() : nullptr;
    if (selected[kShaderVertex] == nullptr && fragmentProgram != nullptr && fragmentProgram->m_ProgramKind == 6)
        failed = true;
    if (!failed)
        return;
    // From here the selection is all or nothing: error programs are never mixed with the pass's
    // own. If no usable error shader exists, the array stays null and ApplyPass goes on with fixed
    // function.
    std::fill(selected, selected + kProgramTypeCount, nullptr);
    if (Shader* errorShader = Shader::GetErrorShader())
    {
        const RuntimeShader* runtime = errorShader->GetRuntimeShader();
        if (runtime != nullptr && !runtime->m_SubShaders.empty() && !runtime->GetActiveSubShader().m_Passes.empty())
        {
            const PassState& error = runtime->GetActiveSubShader().m_Passes[0]->m_State;
            for (int type = 0; type < kProgramTypeCount; ++type)
                if (error.programs[type] != nullptr && error.programs[type]->GetSubProgramCount() > 0)
                {
                    selected[type] = error.programs[type]->GetSubProgram(0);
                    // These variants were not chosen through GetMatchingSubProgram, so their GPU
                    // program is requested here before ApplyPass reads it.
                    selected[type]->EnsureGpuProgram();
                }
        }
    }
    // An ID of 0 means there is no shader asset to queue. Failed variants lead to the repair
    // queue, other failures to the error queue.
    if (ownerShaderInstanceID != 0)
    {
        if (restarts > 0)
            Shader::QueueForRepair(ownerShaderInstanceID);
        else
            Shader::QueueForError(ownerShaderInstanceID);
    }
}
} // namespace

// Returns the channel bindings the draw should use: those of the vertex variant, or the pass's own
// without one. They belong to the variant or the pass and must not be kept beyond it. Null comes
// back for a grab pass or when there is no device, so callers have to check.
const ChannelBindings* ApplyPass(Pass& pass, const PropertySheet* sheet, const GlobalShaderState& global, int32_t ownerShaderInstanceID)
{
    if (pass.m_Kind == Pass::kGrab)
    {
        if (s_GrabPassHandler && IsGfxDevice())
            s_GrabPassHandler(pass.m_GrabName);
        return nullptr;
    }
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const PassState& s = pass.m_State;
    const PassValues values{sheet, global};

    // Program variants for the enabled keywords, with their uniform values
    // gathered from the material's sheet and the global values.
    SubProgram* vertex = nullptr;
    GpuProgram* programs[kProgramTypeCount] = {};
    const GpuProgramParameters* parameters[kProgramTypeCount] = {};
    const uint8_t* buffers[kProgramTypeCount] = {};
    // Main thread only: the buffers are kept between passes.
    static std::vector<uint8_t> s_PassValueStorage[kProgramTypeCount];
    std::vector<uint8_t>* storage = s_PassValueStorage;
    SubProgram* selected[kProgramTypeCount] = {};
    SelectPassVariants(pass, global.m_GlobalKeywords, ownerShaderInstanceID, selected);
    GfxThreadableDevice* threadable = device.GetThreadableDevice();
    // While a display list records, the values from outside the material's
    // own sheet are noted so that each play finds them again.
    const bool recording = threadable != nullptr && device.IsRecordingDisplayList();
    static PatchInfo s_PassPatches[kProgramTypeCount];
    const PatchInfo* patches[kProgramTypeCount] = {};
    bool missingTexture = false;
    for (int type = 1; type < kProgramTypeCount; ++type)
    {
        SubProgram* variant = selected[type];
        // A variant without a GPU program is treated as absent, so for type 1 the fixed-function
        // vertex setup below takes over.
        if (variant == nullptr || variant->GetGpuProgram() == nullptr)
            continue;
        if (type == 1)
            vertex = variant;
        programs[type] = variant->GetGpuProgram();
        if (GpuProgramParameters* p = threadable != nullptr ? variant->GetParameters() : nullptr)
        {
            // The data pointer is taken after the resize, because growing the vector may move its
            // storage. Old bytes are not cleared here.
            storage[type].resize(static_cast<size_t>(p->GetValuesSize()) + 64);
            PatchInfo* patch = nullptr;
            if (recording)
            {
                patch = &s_PassPatches[type];
                // The patch list is static, so entries from the last recorded pass have to go
                // first.
                patch->Clear();
                patches[type] = patch;
            }
            // One missingTexture flag is shared by all program types, so it describes the whole
            // pass when it is recorded.
            p->PrepareValues(sheet, global, storage[type].data(), patch, recording ? &missingTexture : nullptr);
            parameters[type] = p;
            buffers[type] = storage[type].data();
        }
    }
    // The device binds the textures the programs sample from the gathered
    // values (material, else global, else the dimension's default texture).
    // Other devices gather the values themselves from the sheets.
    if (recording)
        threadable->RecordApplyShaderPrograms(
            programs, parameters, buffers, patches,
            [](const void* source, TextureBinding& binding) { const_cast<TexEnv*>(static_cast<const TexEnv*>(source))->ResolveBinding(binding); },
            missingTexture);
    else if (threadable != nullptr)
        threadable->ApplyShaderPrograms(programs, parameters, buffers);
    else
        device.SetShadersMainThread(programs);

    if (vertex == nullptr)
    {
        // -1 leaves the mode to the scene's fog.
        const int fogMode = s.fogMode == -1 ? g_SceneFogMode.CallOr(0) : s.fogMode;
        if (fogMode != 0)
            GraphicsHelper::EnableFog(device, fogMode, s.fogStart, s.fogEnd, s.fogDensity, s.fogColor, sheet, global);
        else
            device.DisableFog();
        device.SetLighting(s.lighting != 0, s.separateSpecular != 0, s.colorMaterial);
        // The material is only sent with lighting on, while the constant colour below is set
        // either way.
        if (s.lighting != 0)
            GraphicsHelper::SetMaterial(device, s.colors[ParserState::kColorAmbient], s.colors[ParserState::kColorDiffuse],
                                        s.colors[ParserState::kColorSpecular], s.colors[ParserState::kColorEmission], s.shininess, sheet,
                                        global);
        GraphicsHelper::SetColor(device, s.colors[ParserState::kColorConstant], sheet, global);
    }
    // Without a fragment program the pass's combiners texture the draw.
    if (!device.IsShaderActive(kShaderFragment))
    {
        if (pass.m_Combiners == nullptr)
            pass.CreateCombiners();
        // The device takes each applied stage's values resolved here.
        TextureBinding textures[kMaxAppliedTextureStages];
        Vector4f scaleOffsets[kMaxAppliedTextureStages];
        ColorRGBAf colors[kMaxAppliedTextureStages];
        // Stages beyond the limit are ignored. If no combiners could be made, the count is 0 and
        // the device is given the null pointer.
        const size_t count = pass.m_Combiners != nullptr ? std::min<size_t>(pass.m_Stages.size(), kMaxAppliedTextureStages) : 0;
        for (size_t i = 0; i < count; ++i)
            ResolveCombinerStage(pass.m_Stages[i], sheet, global, textures[i], scaleOffsets[i], colors[i]);
        device.SetTextureCombiners(pass.m_Combiners, textures, scaleOffsets, colors);
    }

    // States read from properties are made once per combination of the
    // values they read; values animated without end start the list afresh.
    if (pass.m_State.keyedStates.size() > 64)
        pass.m_State.keyedStates.clear();
    // A pass with literal states alone needs one entry whatever the material. Otherwise the hash
    // of the current property values picks the entry, and a new one is created on first use.
    PassState::CachedDeviceStates& states =
        s.literalDeviceState ? pass.m_State.cachedStates
                             : pass.m_State.keyedStates[HashFloatProperties(s.stateProperties, sheet, global)];
    // Covers both a new entry and one made for an earlier device. It relies on a new entry
    // starting with a serial that no device reports.
    if (states.deviceSerial != device.GetDeviceSerial())
        MakeDeviceStates(device, s, values, states);
    // The alpha reference is evaluated again instead of using the cached number, so that a
    // recording can store its property name.
    GraphicsHelper::SetBlendState(device, states.blend, s.alphaTestRef, sheet, global);
    device.SetDepthState(states.depth);
    device.SetRasterState(states.raster);
    // Render loops that manage the stencil themselves keep their state; the
    // pass still gives its reference.
    if (s_PassStencilEnabled)
        device.SetStencilState(states.stencil, states.stencilRef);
    else
        device.SetStencilRefBits(states.stencilRef);
    return vertex != nullptr ? &vertex->GetChannels() : &pass.m_Channels;
}
void SetPassStencilEnabled(bool enabled)
{
    s_PassStencilEnabled = enabled;
}

bool IsPassStencilEnabled()
{
    return s_PassStencilEnabled;
}

// Only 3D textures depend on a device capability; every other number is accepted.
bool IsTextureDimensionSupported(int dimension)
{
    return dimension != kTexDim3D || gGraphicsCaps.has3DTextures;
}
} // namespace Tintwork

// Replaces whatever `out` held. Unbound targets (-1) are skipped, and the loop ends at the smaller
// of the two target counts. For example, source[2] == 1 becomes Bind(1, 2).
void ChannelAssignsFromBindings(const Tintwork::ChannelBindings& bindings, ChannelAssigns& out)
{
    out = ChannelAssigns();
    for (int target = 0; target < Tintwork::kChannelTargetCount && target < ChannelAssigns::kVertexComponentCount; ++target)
        if (bindings.source[target] >= 0)
            out.Bind(bindings.source[target], target);
}
