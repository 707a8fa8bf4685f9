/*
 * Turns device state and draw requests into Metal encoder calls. Setters record matrices, lights,
 * materials, fog and texture stages; ApplyShaderPrograms installs programs and writes their
 * constants, and ApplyPropertyBlock overrides single values afterwards. DrawBuffers then builds
 * fixed-function programs if none were supplied, looks up a pipeline by everything that shapes it,
 * finishes the constants in BeforeDrawCall and encodes each range. The constant ring is shared by
 * all these steps, so values must be written before the block is bound and committed.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/VectorMathKernels.h"

namespace
{
// The fixed-function programs and their two descriptions, shared by every
// Metal device of the process.
struct FixedFunctionCachesMetal
{
    // Both maps take the full state as key but order it by different rules, so a state can be
    // found in one and missing in the other. The caches own the programs.
    std::map<FixedFunctionStateMetal, GpuProgramMetal*, FixedFunctionVertexLess> vertexPrograms;
    std::map<FixedFunctionStateMetal, GpuProgramMetal*, FixedFunctionFragmentLess> fragmentPrograms;
    GpuProgramParameters vertexParameters, fragmentParameters;
    bool parametersBuilt = false;
    ~FixedFunctionCachesMetal()
    {
        for (auto& entry : vertexPrograms)
            VELKO_DELETE(entry.second, kMemGfxDevice);
        for (auto& entry : fragmentPrograms)
            VELKO_DELETE(entry.second, kMemGfxDevice);
    }
};
FixedFunctionCachesMetal* s_FixedFunctionCaches = nullptr;
void DestroyFixedFunctionCachesMetal(void*)
{
    if (s_FixedFunctionCaches != nullptr)
        VELKO_DELETE(s_FixedFunctionCaches, kMemGfxDevice);
    s_FixedFunctionCaches = nullptr;
}
// Ties the cleanup to the static initialisation system, as the caches belong to no single device.
// The value itself is not needed, hence the attribute.
[[maybe_unused]] const int s_FixedFunctionCachesMetalRegistered =
    RegisterStaticInitCallback(0, nullptr, &DestroyFixedFunctionCachesMetal, 0, nullptr);
FixedFunctionCachesMetal& FixedFunctionCaches()
{
    // Created on first use. The cleanup sets the pointer back to null, so it never refers to a
    // deleted object.
    if (s_FixedFunctionCaches == nullptr)
        s_FixedFunctionCaches = VELKO_NEW(FixedFunctionCachesMetal, kMemGfxDevice)();
    return *s_FixedFunctionCaches;
}

// Used for the statistics only. The count is unsigned, so the strips are guarded: one vertex of a
// triangle strip gives 0 where a plain subtraction would wrap to 4294967295.
uint32_t PrimitiveCountMetal(int topology, uint32_t n)
{
    switch (topology)
    {
    case 0:
        return n / 3;
    case 1:
        return n >= 2 ? n - 2 : 0;
    case 2:
        return n / 4 * 2;
    case 3:
        return n / 2;
    case 4:
        return n >= 1 ? n - 1 : 0;
    case 5:
        return n;
    default:
        return 0;
    }
}

int MetalPrimitive(int topology)
{
    switch (topology)
    {
    case 1:
        return MetalStandin::kPrimitiveTriangleStrip;
    case 3:
        return MetalStandin::kPrimitiveLine;
    case 4:
        return MetalStandin::kPrimitiveLineStrip;
    case 5:
        return MetalStandin::kPrimitivePoint;
    // Topology 0 and the values without a case of their own are drawn as plain triangles.
    default:
        return MetalStandin::kPrimitiveTriangle;
    }
}

// The inputs a generated vertex program reads: the position, the colour and
// the normal when its state has them, a coordinate per stage that samples.
uint32_t FixedFunctionInputMask(const FixedFunctionStateMetal& state)
{
    uint32_t mask = 1u << kVertexCompVertex;
    // Bit 8 means that no vertex colour is bound. Bit 1 is lighting, and 0x10 and 0x20 are the
    // colour material modes: lit with neither of them, flags & 0x31 equals 0x01 and the colour is
    // not read. Flags 0x11 or 0 do read it.
    if ((state.flags & 8) == 0 && (state.flags & 0x31) != 0x01)
        mask |= 1u << kVertexCompColor;
    if ((state.flags & 0x80) != 0)
        mask |= 1u << kVertexCompNormal;
    for (int i = 0; i < state.stageCount; ++i)
        if (StageUsesTexture(state, i))
            mask |= 1u << (kVertexCompTexCoord0 + i);
    return mask;
}

Matrix4x4f Multiplied(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f t;
    TransposeMatrix4x4(m.GetPtr(), t.GetPtr());
    return t;
}
} // namespace

// ---------------------------------------------------------------------------
// Transforms and fixed-function state

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Bit 1 marks a new world matrix; the product with the view is put off until it is asked for,
    // so several changes before a draw cost one multiplication.
    m_MatrixDirty |= 1;
}

// Also resets the world matrix, so the world matrix has to be set after the view, not before.
void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinMatrices[kShaderMatView] = matrix;
    // Combined with the projection in force now. SetProjectionMatrix does not renew this product,
    // so the projection has to be set first for the two to agree.
    m_BuiltinMatrices[kShaderMatViewProj] = Multiplied(m_BuiltinMatrices[kShaderMatProj], matrix);
    m_World.SetIdentity();
    m_MatrixDirty |= 3;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinMatrices[kShaderMatProj] = matrix;
    // Keeps the matrix as the caller gave it, because the next call adjusts the other copy in
    // place for the device.
    m_ProjectionUnadjusted = matrix;
    CalculateDeviceProjectionMatrix(m_BuiltinMatrices[kShaderMatProj], m_IsGLDevice, m_InvertProjectionMatrix);
}

const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix()
{
    // Clears the same bits as BeforeDrawCall, so whichever of the two comes first does the
    // multiplication and the other reuses it.
    if ((m_MatrixDirty & 3) != 0)
    {
        m_WorldView = Multiplied(m_BuiltinMatrices[kShaderMatView], m_World);
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceMetal::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_LightingOn = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceMetal::SetMaterial(const GfxMaterialParams& params)
{
    m_MatAmbient = params.ambient;
    // Alpha is forced to 1 for ambient, specular and emission; only the diffuse colour keeps the
    // alpha it was given.
    m_MatAmbient.a = 1.0f;
    m_MatDiffuse = params.diffuse;
    m_MatSpecular = params.specular;
    m_MatSpecular.a = 1.0f;
    m_MatEmission = params.emissive;
    m_MatEmission.a = 1.0f;
    // Maps 0..1 to an exponent of 0..128: 0.5 gives 64, and input outside the range is clamped
    // first.
    m_Shininess = std::clamp(params.shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceMetal::SetColor(const ColorRGBAf& color)
{
    m_BuiltinVectors[kShaderVecFFColor] = Vector4f(color.r, color.g, color.b, color.a);
}

void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams.mode = fog.mode;
    m_FogParams.color = fog.color;
    m_FogParams.start = fog.start;
    m_FogParams.end = fog.end;
    m_FogParams.density = fog.density;
}

void GfxDeviceMetal::DisableFog()
{
    // Mode 0 also makes PrepareFixedFunction leave the fog vectors alone and gives the generated
    // programs a state without fog.
    m_FogParams.mode = 0;
    m_FogParams.density = 0.0f;
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    // Lights beyond the device limit or the eight slots are dropped without a message.
    if (light < 0 || light >= gGraphicsCaps.maxLights || light >= 8)
        return;
    m_LightTypes[light] = data.type;
    SetLightHelper(light, data);
}

void GfxDeviceMetal::DisableLights(int firstLight)
{
    const int maximum = std::min(gGraphicsCaps.maxLights, 8);
    // This count is what PrepareFixedFunction loops over, so it decides how many lights the
    // generated programs handle.
    m_ActiveLights = std::clamp(firstLight, 0, maximum);
    // Unused slots are overwritten so that a shader reading all of them gets no light from stale
    // values. With a limit of 8 and firstLight 2, slots 2 to 7 get a zero colour and the vector
    // (0, 0, 1, 0).
    for (int i = m_ActiveLights; i < maximum; ++i)
    {
        m_BuiltinVectors[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        m_BuiltinVectors[8 + i] = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceMetal::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinVectors[kShaderVecLightModelAmbient] = Vector4f(color.r, color.g, color.b, color.a);
}

void GfxDeviceMetal::SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                         const ColorRGBAf* colors)
{
    if (combiners == nullptr)
    {
        // Null switches the stages off by count alone; their stored contents remain but are no
        // longer read by PrepareFixedFunction.
        m_TextureStageCount = 0;
        return;
    }
    ApplyTextureCombinerStages(*combiners, textures, scaleOffsets, colors);
}

void GfxDeviceMetal::ApplyTextureCombinerStages(const GfxTextureCombiners& combiners, const TextureBinding* textures,
                                                const Vector4f* scaleOffsets, const ColorRGBAf* colors)
{
    // The smallest of the requested count, the device's units and the two array limits wins, and a
    // negative count becomes 0.
    const int n = std::clamp(std::min(combiners.stageCount, gGraphicsCaps.maxTexUnits), 0, std::min(16, kMaxAppliedTextureStages));
    m_TextureStageCount = n;
    for (int i = 0; i < n; ++i)
    {
        const TextureBinding binding = textures != nullptr ? textures[i] : TextureBinding();
        SetTexture(kShaderFragment, i, i, binding.texture, TextureDimension(binding.dimension & 15), binding.mipBias);
        TextureStage& stage = m_TextureStages[i];
        stage.color = colors != nullptr ? colors[i] : ColorRGBAf();
        // Without given values the scale is 1 and the offset 0, which leaves the coordinates
        // unchanged.
        stage.scaleOffset = scaleOffsets != nullptr ? scaleOffsets[i] : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        stage.colorCombiner = combiners.stages[i].colorCombiner;
        stage.alphaCombiner = combiners.stages[i].alphaCombiner;
        stage.dimension = uint8_t(binding.dimension & 15);
        stage.usesLightmap = combiners.stages[i].usesLightmapMatrix;
    }
}

// ---------------------------------------------------------------------------
// Programs

void GfxDeviceMetal::ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                         const uint8_t* const* values)
{
    // Installs a program set and writes its constants into a new block. Parameter objects are
    // remembered by pointer and read again at each draw, so they must outlive the draws that use
    // them. Null programs clear their stages, which sends the next draw to the fixed-function
    // path.
    MetalEnsureRenderPass();
    m_Constants.BeginBlock();
    // Marks the programs as the caller's own; otherwise DrawBuffers would replace them with
    // generated ones.
    m_FixedFunctionPrograms = false;
    for (int type = 1; type < kShaderTypeCount; ++type)
    {
        m_Programs[type] = programs != nullptr ? programs[type] : nullptr;
        m_ProgramParameters[type] = parameters != nullptr ? parameters[type] : nullptr;
        // Only the first constant buffer of each program gets room in the block, so the later
        // bounds checks compare with that one as well.
        if (m_Programs[type] != nullptr && m_ProgramParameters[type] != nullptr && !m_ProgramParameters[type]->GetConstantBuffers().empty())
            m_Constants.ReserveStage(type, m_ProgramParameters[type]->GetConstantBuffers()[0].size);
    }
    m_Constants.AlignBlock();
    // A second loop is needed because AlignBlock may move the block to another buffer; a value
    // written while stages were still being reserved could end up in the wrong place.
    for (int type = 1; type < kShaderTypeCount; ++type)
        if (m_Programs[type] != nullptr && m_ProgramParameters[type] != nullptr)
            m_Programs[type]->Apply(m_ProgramParameters[type], values != nullptr ? values[type] : nullptr);
}

bool GfxDeviceMetal::IsShaderActive(ShaderType type) const
{
    return type > 0 && type < kShaderTypeCount && m_Programs[type] != nullptr;
}

// What the next draw does with depth, for the render loops' depth cover: as
// the OpenGL ES device answers, so both devices draw the same pieces.
bool GfxDeviceMetal::GetDrawDepthFacts(DrawDepthFacts& out) const
{
    const MetalProcessState& state = GetMetalState();
    const RenderSurfaceBase* depthSurface = state.setup.depth;
    const GpuProgramMetal* fragment = static_cast<const GpuProgramMetal*>(m_Programs[kShaderFragment]);
    // Answers false whenever something the description depends on is missing, as well as for
    // generated programs and dummy depth surfaces. The caller must not read out in that case.
    if (m_Programs[kShaderVertex] == nullptr || fragment == nullptr || m_FixedFunctionPrograms || depthSurface == nullptr ||
        depthSurface->isDummy || m_CurrentDepth == nullptr || m_CurrentStencil == nullptr || m_CurrentRaster == nullptr || m_CurrentBlend == nullptr)
        return false;
    out = DescribeDrawDepth(m_CurrentDepth->sourceState, m_CurrentStencil->sourceState, m_CurrentRaster->sourceState, m_CurrentBlend->sourceState,
                            fragment->mayDiscard, fragment->writesDepth, m_InvertWinding == m_UserBackfaceMode);
    return true;
}

void GfxDeviceMetal::DestroySubProgram(Tintwork::SubProgram* subProgram)
{
    if (subProgram != nullptr)
        DestroySubProgramObject(subProgram);
}

// Changes values in the current block, so it has to follow ApplyShaderPrograms and precede the
// draw. CommitBlock copies the block onwards, so the changed values also hold for later draws
// until programs are applied again.
void GfxDeviceMetal::ApplyPropertyBlock(const PropertyBlock& block)
{
    const PropertyBlock::Property* properties = block.GetProperties();
    const float* values = block.GetValues().data();
    for (int type = 1; type < kShaderTypeCount; ++type)
    {
        const GpuProgramParameters* parameters = m_ProgramParameters[type];
        if (m_Programs[type] == nullptr || parameters == nullptr)
            continue;
        for (int i = 0; i < block.GetPropertyCount(); ++i)
        {
            const PropertyBlock::Property& p = properties[i];
            const float* data = values + p.offset;
            if (p.texDim != 0)
            {
                for (const GpuProgramParameters::TextureParameter& t : parameters->GetTextureParams())
                    if (t.nameId == p.name)
                    {
                        uintptr_t bits = 0;
                        // A texture property keeps its identifier as raw bits among the float
                        // values; copying the bytes avoids any numeric conversion.
                        std::memcpy(&bits, data, sizeof bits);
                        SetTexture(ShaderType(type), t.index, t.samplerIndex, TextureID(bits), TextureDimension(t.dimension),
                                   std::numeric_limits<float>::infinity());
                        break;
                    }
                // A texture never goes on to the constant code below, even when the program has no
                // parameter of that name.
                continue;
            }
            int cbIndex = -1;
            const GpuProgramParameters::ValueParameter* v = parameters->FindParam(p.name, &cbIndex);
            // A property the program does not use is skipped quietly, as one block may serve
            // programs with different parameters.
            if (v == nullptr || v->location < 0)
                continue;
            // A value outside the program's block would land in another draw's.
            const int blockBytes = parameters->GetConstantBuffers().empty() ? 0 : parameters->GetConstantBuffers()[0].size;
            if (p.rows == 4)
            {
                // A parameter type other than 0 is stored in halves, 32 bytes in place of 64. At
                // offset 64 in a block of 128 bytes both forms fit; at offset 96 only the half
                // form does.
                if (v->location + (v->type != 0 ? 32 : 64) <= blockBytes)
                    WriteMatrixConstant(m_Constants, type, v->location, v->type != 0, data);
            }
            else if (p.rows == 1)
            {
                // Starts from the first value padded with zeros, so a scalar 0.5 written to a
                // four-component parameter becomes (0.5, 0, 0, 0).
                float vector[4] = {data[0], 0.0f, 0.0f, 0.0f};
                if (p.cols == 4)
                    std::memcpy(vector, data, sizeof(vector));
                // The width written is that of the program's parameter, not of the property, so
                // neighbouring constants keep their values.
                const int components = std::clamp(int(v->cols), 1, 4);
                if (v->location + components * 4 <= blockBytes)
                    WriteVectorConstant(m_Constants, type, v->location, v->type, components, vector);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The draw

void GfxDeviceMetal::BeforeDrawCall()
{
    // Completes the constants that depend on the matrices, binds each stage's part of the block
    // and moves on to a new block. Runs once per DrawBuffers call, so all ranges of a call share
    // the same constants.
    if ((m_MatrixDirty & 3) != 0)
    {
        m_WorldView = Multiplied(m_BuiltinMatrices[kShaderMatView], m_World);
        m_MatrixDirty &= ~3u;
    }
    // Must come before the encoder is read, since opening a pass can change it.
    MetalEnsureRenderPass();
    MetalStandin::RenderCommandEncoder* encoder = GetMetalState().encoder;
    const Matrix4x4f& projection = m_BuiltinMatrices[kShaderMatProj];
    for (int type = 1; type < kShaderTypeCount; ++type)
    {
        const GpuProgramParameters* parameters = m_ProgramParameters[type];
        if (m_Programs[type] == nullptr || parameters == nullptr)
            continue;
        m_ActiveBuiltinMatrixParams[type] = &parameters->GetBuiltinMatrixParam(0);
        const int blockBytes = parameters->GetConstantBuffers().empty() ? 0 : parameters->GetConstantBuffers()[0].size;
        for (int entry = 0; entry < kPerProgramBuiltinMatrixCount; ++entry)
        {
            const int offset = parameters->GetBuiltinMatrixParam(entry).location;
            // A matrix the program does not declare has a negative location. One that would reach
            // past the reserved block is skipped too, so it cannot overwrite constants of another
            // stage or draw.
            if (offset < 0 || offset + 64 > blockBytes || m_Constants.mapped == nullptr)
                continue;
            Matrix4x4f value;
            switch (entry)
            {
            case kShaderInstanceMatMVP:
                // Multiplied at draw time from the current projection, which is why
                // SetProjectionMatrix needs no dirty bit.
                value = Multiplied(projection, m_WorldView);
                break;
            case kShaderInstanceMatMV:
                value = m_WorldView;
                break;
            case kShaderInstanceMatM:
                value = m_World;
                break;
            case kShaderInstanceMatInvM:
                InvertMatrix3x4(m_World, value);
                break;
            case kShaderInstanceMatTransMV:
                value = Transposed(m_WorldView);
                break;
            case kShaderInstanceMatInvTransMV:
            {
                Matrix4x4f inverse;
                InvertMatrix3x4(m_WorldView, inverse);
                value = Transposed(inverse);
                break;
            }
            default:
            {
                // The upper 3x3 of MV inverted and transposed, no translation.
                Matrix4x4f upper = m_WorldView;
                // Row and column 3 are cleared so that translation has no part in the inverse,
                // which is meant for directions such as normals.
                for (int i = 0; i < 3; ++i)
                    upper.Get(i, 3) = upper.Get(3, i) = 0.0f;
                upper.Get(3, 3) = 1.0f;
                Matrix4x4f inverse;
                InvertMatrix3x4(upper, inverse);
                value = Transposed(inverse);
                for (int i = 0; i < 3; ++i)
                    value.Get(i, 3) = value.Get(3, i) = 0.0f;
                value.Get(3, 3) = 1.0f;
                break;
            }
            }
            std::memcpy(m_Constants.StageBase(type) + offset, value.GetPtr(), 64);
        }
        m_Constants.BindStage(type, encoder);
    }
    // Has to follow the binding of all stages: it advances the block start from which BindStage
    // computes its offsets.
    m_Constants.CommitBlock();
}

// Condenses the fixed-function settings into a state, finds or builds the two programs for it, and
// fills their constants. DrawBuffers must have set m_VertexColor for this draw beforehand.
void GfxDeviceMetal::PrepareFixedFunction(const ChannelAssigns& channels)
{
    FixedFunctionStateMetal state;
    if (m_LightingOn)
    {
        state.flags |= 1;
        state.lightCount = uint8_t(m_ActiveLights);
        bool allDirectional = true;
        for (int i = 0; i < m_ActiveLights; ++i)
        {
            // Four bits per light, with light 0 lowest: types 1 and 2 for the first two lights
            // give 0x21.
            state.lightTypes |= (uint32_t(m_LightTypes[i]) & 15u) << (4 * i);
            allDirectional = allDirectional && m_LightTypes[i] == 1;
        }
        // Also set when lighting is on with no active light, because the loop then finds nothing
        // to contradict it.
        if (allDirectional)
            state.flags |= 4;
        if (m_SeparateSpecular)
            state.flags |= 2;
        if (m_ColorMaterial == 1)
            state.flags |= 0x20;
        else if (m_ColorMaterial == 2)
            state.flags |= 0x10;
        else if (m_ColorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    // The generated programs handle at most four stages, though more may have been recorded.
    state.stageCount = uint8_t(m_TextureStageCount > 4 || m_TextureStageCount < 0 ? 4 : m_TextureStageCount);
    for (int i = 0; i < state.stageCount; ++i)
    {
        state.colorCombiner[i] = m_TextureStages[i].colorCombiner;
        state.alphaCombiner[i] = m_TextureStages[i].alphaCombiner;
        if (m_TextureStages[i].dimension == kTexDimCube)
            state.cubeStageMask |= uint8_t(1u << i);
    }
    state.fogMode = int8_t(m_FogParams.mode == -1 ? 0 : m_FogParams.mode);
    const uint8_t alphaTest = m_CurrentBlend != nullptr ? m_CurrentBlend->sourceState.alphaTest : 0;
    // Alpha tests that let everything through are folded into 0, so such states share programs
    // with those that have no test.
    state.alphaTest = alphaTest == 0 || alphaTest == kFuncAlways || alphaTest == 255 ? 0 : alphaTest;
    if (!m_VertexColor)
        state.flags |= 8;
    // The normal counts as present when any bound input takes its data from the normal channel,
    // whether or not lighting is on.
    for (int input = 0; input < 12; ++input)
        if ((channels.targetMask & (1u << input)) != 0 && channels.channels[input] == kShaderChannelNormal)
            state.flags |= 0x80;
    // DrawBuffers reads this copy afterwards to work out which inputs the generated vertex program
    // uses.
    m_LastFixedFunction = state;

    FixedFunctionCachesMetal& caches = FixedFunctionCaches();
    auto vertex = caches.vertexPrograms.find(state);
    auto fragment = caches.fragmentPrograms.find(state);
    GpuProgramMetal* vertexProgram = vertex != caches.vertexPrograms.end() ? vertex->second : nullptr;
    GpuProgramMetal* fragmentProgram = fragment != caches.fragmentPrograms.end() ? fragment->second : nullptr;
    // With both missing, one compilation yields both functions. When only one is missing, just
    // that one is built and the cached partner is kept.
    if (vertex == caches.vertexPrograms.end() && fragment == caches.fragmentPrograms.end())
    {
        MetalStandin::Library* library = CompileMetalLibrary(BuildFixedFunctionShaderMetal(state));
        vertexProgram = GpuProgramMetal::CreateFromLibrary(1, library, "ffpMtlVProgMain");
        fragmentProgram = GpuProgramMetal::CreateFromLibrary(2, library, "ffpMtlFShaderMain");
        // Dropped only after both programs have been created from it.
        MetalStandin::Release(library);
        // The result is stored even if it is null, so a state whose build failed is not compiled
        // again at each draw.
        caches.vertexPrograms.emplace(state, vertexProgram);
        caches.fragmentPrograms.emplace(state, fragmentProgram);
    }
    else if (vertex == caches.vertexPrograms.end())
    {
        vertexProgram = GpuProgramMetal::CreateFromSource(1, BuildFixedFunctionVertexProgramMetal(state), "ffpMtlVProgMain");
        caches.vertexPrograms.emplace(state, vertexProgram);
    }
    else if (fragment == caches.fragmentPrograms.end())
    {
        fragmentProgram = GpuProgramMetal::CreateFromSource(2, BuildFixedFunctionFragmentShaderMetal(state), "ffpMtlFShaderMain");
        caches.fragmentPrograms.emplace(state, fragmentProgram);
    }
    // One pair of parameter descriptions serves all generated programs, so it is built a single
    // time; the devices point to it and do not own it.
    if (!caches.parametersBuilt)
    {
        BuildFixedFunctionParamsMetal(caches.vertexParameters, caches.fragmentParameters);
        caches.parametersBuilt = true;
    }
    m_Programs[kShaderVertex] = vertexProgram;
    m_Programs[kShaderFragment] = fragmentProgram;
    m_FixedFunctionPrograms = true;
    m_ProgramParameters[kShaderVertex] = &caches.vertexParameters;
    m_ProgramParameters[kShaderFragment] = &caches.fragmentParameters;
    // Same sequence as in ApplyShaderPrograms: both stages are reserved and aligned before any
    // value is written.
    m_Constants.BeginBlock();
    m_Constants.ReserveStage(kShaderVertex, caches.vertexParameters.GetConstantBuffers()[0].size);
    m_Constants.ReserveStage(kShaderFragment, caches.fragmentParameters.GetConstantBuffers()[0].size);
    m_Constants.AlignBlock();

    for (int i = 0; i < m_TextureStageCount && i < 4; ++i)
    {
        const TextureStage& stage = m_TextureStages[i];
        m_BuiltinVectors[156 + i] = Vector4f(stage.color.r, stage.color.g, stage.color.b, stage.color.a);
        // A stage that uses the lightmap takes the current lightmap vector in place of the scale
        // and offset it was given.
        m_BuiltinVectors[160 + i] = stage.usesLightmap ? m_BuiltinVectors[kShaderVecLightmapST] : stage.scaleOffset;
    }
    if (m_LightingOn)
    {
        m_BuiltinVectors[kShaderVecFFMatEmission] = Vector4f(m_MatEmission.r, m_MatEmission.g, m_MatEmission.b, m_MatEmission.a);
        m_BuiltinVectors[kShaderVecFFMatAmbient] = Vector4f(m_MatAmbient.r, m_MatAmbient.g, m_MatAmbient.b, m_MatAmbient.a);
        m_BuiltinVectors[kShaderVecFFMatDiffuse] = Vector4f(m_MatDiffuse.r, m_MatDiffuse.g, m_MatDiffuse.b, m_MatDiffuse.a);
        m_BuiltinVectors[kShaderVecFFMatSpecular] = Vector4f(m_MatSpecular.r, m_MatSpecular.g, m_MatSpecular.b, m_MatSpecular.a);
        m_BuiltinVectors[kShaderVecFFMatShininess] = Vector4f(m_Shininess, m_Shininess, m_Shininess, m_Shininess);
        for (int i = 0; i < m_ActiveLights; ++i)
        {
            const Vector4f& c = m_BuiltinVectors[i];
            // Slots 172 onwards hold each active light's colour at half strength, (1, 0.8, 0.6, 1)
            // becoming (0.5, 0.4, 0.3, 0.5). Derived here on each draw, so changed light colours
            // are picked up.
            m_BuiltinVectors[172 + i] = Vector4f(c.x * 0.5f, c.y * 0.5f, c.z * 0.5f, c.w * 0.5f);
        }
    }
    if (m_FogParams.mode >= 1)
    {
        m_BuiltinVectors[kShaderVecFFFogColor] = Vector4f(m_FogParams.color.r, m_FogParams.color.g, m_FogParams.color.b, m_FogParams.color.a);
        float z = 0.0f, w = 0.0f;
        if (m_FogParams.mode == 1)
        {
            const float range = m_FogParams.end - m_FogParams.start;
            // For start 10 and end 60, s is 0.02, so z is -0.02 and w is 1.2: distance * z + w
            // gives 1 at 10 and 0 at 60. A range close to zero gives s = 0 and so avoids the
            // division.
            const float s = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
            z = -s;
            w = m_FogParams.end * s;
        }
        m_BuiltinVectors[kShaderVecFFFogParams] = Vector4f(m_FogParams.density * 1.2011224f, m_FogParams.density * 1.442695f, z, w);
    }
    // The table is handed over only now because the vectors changed above are part of it.
    const uint8_t* builtins = reinterpret_cast<const uint8_t*>(m_BuiltinVectors);
    if (vertexProgram != nullptr)
        vertexProgram->ApplyBuiltinValues(caches.vertexParameters, builtins);
    if (fragmentProgram != nullptr)
        fragmentProgram->ApplyBuiltinValues(caches.fragmentParameters, builtins);
}

void GfxDeviceMetal::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                 int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    // Vertex colour counts only if the colour input is fed by the colour channel itself;
    // PrepareFixedFunction turns this into a state flag.
    m_VertexColor = (channels.targetMask & (1u << kVertexCompColor)) != 0 && channels.channels[kVertexCompColor] == kShaderChannelColor;
    // Generated programs stay in m_Programs after a draw, so the flag is tested as well: the next
    // draw must prepare them anew for its own state. If only one of the two programs was supplied,
    // both are replaced.
    m_FixedFunctionDraw = m_Programs[kShaderVertex] == nullptr || m_Programs[kShaderFragment] == nullptr || m_FixedFunctionPrograms;
    if (m_FixedFunctionDraw)
        PrepareFixedFunction(channels);
    if (declaration == nullptr)
        return;
    MetalProcessState& state = GetMetalState();
    const VertexDeclarationMetal* metalDeclaration = static_cast<const VertexDeclarationMetal*>(declaration);
    // The key has to hold everything the pipeline is made from. A property left out would let two
    // draws that need different pipelines share one.
    MetalPipelineKey key;
    key.vertexProgram = static_cast<const GpuProgramMetal*>(m_Programs[kShaderVertex]);
    key.fragmentProgram = static_cast<const GpuProgramMetal*>(m_Programs[kShaderFragment]);
    key.declaration = metalDeclaration;
    key.blend = m_CurrentBlend;
    key.targetMask = channels.targetMask;
    key.sourceMask = channels.sourceMask;
    std::memcpy(key.channels, channels.channels, sizeof(key.channels));
    for (int i = 0; i < streamCount && i < 4; ++i)
        key.strides[i] = uint8_t(streams[i].stride);
    for (int i = 0; i < state.setup.colorCount && i < 8; ++i)
        key.colorFormats[i] = GetSurfacePixelFormatMetal(static_cast<const RenderSurfaceMetal*>(state.setup.color[i]));
    const RenderSurfaceMetal* color0 = static_cast<const RenderSurfaceMetal*>(state.setup.color[0]);
    // Without a colour texture the pipeline is made for a single sample.
    key.sampleCount = color0 != nullptr && color0->texture != nullptr ? color0->texture->sampleCount() : 1;
    const RenderSurfaceMetal* depth = static_cast<const RenderSurfaceMetal*>(state.setup.depth);
    key.depthFormat = GetSurfacePixelFormatMetal(depth);
    key.stencilFormat = GetSurfaceStencilPixelFormatMetal(depth);
    key.depthWrite = m_CurrentDepth != nullptr ? m_CurrentDepth->sourceState.depthWrite : 0;
    key.hasStencil = depth != nullptr && !IsBackbufferSurfaceMetal(depth) && key.stencilFormat != 0 ? 1 : 0;
    for (int input = 0; input < 12; ++input)
        if ((channels.targetMask & (1u << input)) != 0 && channels.channels[input] < kShaderChannelCount)
            key.inputRange = 1;
    // For generated programs the inputs they read are known exactly; all bits set stands for not
    // known, and the bound inputs are used in its place below.
    key.readMask = m_FixedFunctionDraw ? FixedFunctionInputMask(m_LastFixedFunction) : 0xFFFFFFFFu;
    if (m_FixedFunctionDraw)
        key.inputRange = 1;
    const uint32_t inputs = key.readMask == 0xFFFFFFFFu ? channels.targetMask : key.readMask;
    // Two separate numberings of the inputs exist, 0 to 11 and 12 to 27, and a draw uses only one
    // of them. Any bound input in the lower range selects that range, as fixed function always
    // does.
    const int first = key.inputRange ? 0 : 12, last = key.inputRange ? 11 : 27;
    for (int input = first; input <= last; ++input)
    {
        if ((inputs & (1u << input)) == 0)
            continue;
        const int channel = (channels.targetMask & (1u << input)) != 0 ? int(channels.channels[input]) : int(ChannelAssigns::kNoChannel);
        // An input whose channel has dimension 0 in the declaration has no data in the streams. A
        // generated program sampling a texture over vertices without coordinates is such a case,
        // and gets the default attribute instead.
        if (channel >= kShaderChannelCount || metalDeclaration->layout.channels[channel].dimension == 0)
            key.defaultNeeded = 1;
    }
    MetalStandin::RenderPipelineState* pipeline = m_Pipelines.Get(*this, key);
    BeforeDrawCall();
    // Read after BeforeDrawCall, which may have opened the render pass and with it a new encoder.
    MetalStandin::RenderCommandEncoder* encoder = state.encoder;
    if (encoder == nullptr)
        return;
    if (pipeline != m_LastPipeline)
    {
        encoder->setRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
    }
    MetalApplyDepthStencilState(encoder);
    MetalApplyRasterState(encoder);
    // Binds the remembered textures again for this encoder; -1 marks a unit with nothing to
    // restore.
    if (m_RebindAllTextures)
    {
        for (int stage = 0; stage < 6; ++stage)
            for (int unit = 0; unit < 32; ++unit)
                if (m_BoundTextures[stage][unit] != -1)
                    BindTextureMetal(m_Samplers, stage, unit, unit, m_BoundTextures[stage][unit]);
        m_RebindAllTextures = false;
    }
    // A draw without a pipeline state (its creation was refused and
    // reported) is left out.
    if (pipeline == nullptr)
        return;
    int previousBaseVertex = std::numeric_limits<int>::min();
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // Streams need another look only when the base vertex differs from that of the previous
        // range.
        if ((r == 0 || range.baseVertex != previousBaseVertex) && streams != nullptr)
        {
            for (int s = 0; s < streamCount && s < 4; ++s)
            {
                MetalStandin::Buffer* buffer = streams[s].buffer != nullptr ? static_cast<VertexBufferMetal*>(streams[s].buffer)->metalBuffer : nullptr;
                // The base vertex is applied as a byte offset on each stream, since the draw calls
                // below are not given one: stride 88 and base vertex 10 give 880.
                const int64_t offset = int64_t(streams[s].stride) * range.baseVertex;
                if (buffer != m_BoundVertexBuffers[s] || offset != m_BoundVertexOffsets[s])
                {
                    m_BoundVertexBuffers[s] = buffer;
                    m_BoundVertexOffsets[s] = offset;
                    // Index 0 belongs to the constants, so stream s goes to s + 1.
                    encoder->setVertexBuffer(buffer, size_t(offset), s + 1);
                }
            }
        }
        previousBaseVertex = range.baseVertex;
        if (key.defaultNeeded)
            encoder->setVertexBuffer(m_DefaultAttribute, 0, 5);
        const int primitive = MetalPrimitive(range.topology);
        uint32_t n = 0;
        if (indexBuffer != nullptr)
        {
            // Primitives are counted from indices for an indexed draw and from vertices otherwise;
            // six indices over four vertices are two triangles.
            n = uint32_t(range.indexCount);
            encoder->drawIndexedPrimitives(primitive, size_t(range.indexCount), 0, static_cast<IndexBufferMetal*>(indexBuffer)->metalBuffer,
                                           size_t(range.firstIndexByte));
        }
        else
        {
            n = uint32_t(range.vertexCount);
            encoder->drawPrimitives(primitive, size_t(range.firstVertex), size_t(range.vertexCount));
        }
        const uint32_t primitives = PrimitiveCountMetal(range.topology, n);
        GfxDeviceStats::Counters& counters = m_Stats.GetCounters();
        ++counters.drawCalls;
        counters.primitives += primitives;
        counters.primitivesSecond += primitives;
        counters.vertices += uint32_t(range.vertexCount);
        // Counted once per call however many ranges it has, unlike drawCalls, which grows with
        // each range.
        if (r == 0)
            m_Stats.AddDrawOperation();
    }
}
