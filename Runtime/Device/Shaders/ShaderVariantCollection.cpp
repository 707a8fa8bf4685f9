#include "Runtime/Device/Shaders/ShaderVariantCollection.h"

#include <cstring>

#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"

ShaderVariantCollection::ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ShaderVariantCollection::~ShaderVariantCollection() = default;

VELKO_IMPLEMENT_CLASS(ShaderVariantCollection)

template <class TransferFunction> void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Shaders);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

namespace
{
constexpr int kPrewarmLastPassType = 11;
// Position, normal, colour, two texture coordinate sets and tangent.
constexpr uint32_t kPrewarmVertexStride = 60;

VertexChannelLayout PrewarmVertexLayout()
{
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 28, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 36, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTangent] = ChannelInfo{0, 44, kChannelFormatFloat, 4};
    return layout;
}

// The first ordinary-or-special pass of the variant's light mode in the first
// subshader within the level of detail that has one; null when none has.
Tintwork::Pass* FindVariantPass(const Tintwork::RuntimeShader& runtime, int passType, int& subShaderIndex)
{
    const int maximumLOD = Shader::GetGlobalMaximumLOD();
    for (size_t s = 0; s < runtime.m_SubShaders.size(); ++s)
    {
        const Tintwork::SubShader& sub = *runtime.m_SubShaders[s];
        if (sub.LOD > maximumLOD || sub.m_ValidPassCount == 0)
            continue;
        for (int p = 0; p < sub.m_ValidPassCount && size_t(p) < sub.m_Passes.size(); ++p)
            if (sub.m_Passes[size_t(p)]->m_LightMode == passType)
            {
                subShaderIndex = int(s);
                return sub.m_Passes[size_t(p)].get();
            }
    }
    return nullptr;
}

// Applies the variant's pass and gives the channels and declaration its draw
// reads; false when the pass cannot be applied.
bool ApplyPrewarmPass(Shader& shader, Tintwork::Pass& pass, const VariantInfo& variant, ChannelAssigns& channels,
                      VertexDeclaration*& declaration)
{
    GlobalShaderState& global = GetGlobalShaderState();
    global.m_GlobalKeywords = variant.keywords;
    const Tintwork::ChannelBindings* bindings = Tintwork::ApplyPass(pass, shader.GetRuntimeShader()->m_Properties, global);
    if (bindings == nullptr)
        return false;
    ChannelAssignsFromBindings(*bindings, channels);
    // Only the channels the pass reads.
    VertexChannelLayout layout = PrewarmVertexLayout();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channels.sourceMask & (1u << channel)) == 0)
            layout.channels[channel] = ChannelInfo();
    declaration = GetGfxDevice().GetVertexDeclaration(layout);
    return true;
}

void DrawPrewarmVariant(Shader& shader, int, Tintwork::Pass& pass, const VariantInfo& variant, void* chunk, void*)
{
    ChannelAssigns channels;
    VertexDeclaration* declaration = nullptr;
    if (ApplyPrewarmPass(shader, pass, variant, channels, declaration))
        static_cast<DynamicVBO*>(chunk)->DrawChunk(channels, declaration);
}

// A driver that builds a program for each draw state builds the scene's only
// if the warm-up draws in it, and two states differ from a frame's first
// draws: the depth test (the device leaves a less-or-equal test that writes
// nothing off while the depth holds only its clear, and a scene's later draws
// find depth written) and how interleaved attributes map to vertex buffers
// (one buffer for all of them while the vertex array has changed fewer than
// five times, one each after). So before the variants, the first pass is drawn
// five times from fresh vertices with a depth state that writes, over no
// pixel (three vertices at one point).
constexpr int kPrimingDraws = 5;

void PrimeDrawState(Shader& shader, int, Tintwork::Pass& pass, const VariantInfo& variant, void* chunk, void* primed)
{
    if (*static_cast<bool*>(primed))
        return;
    ChannelAssigns channels;
    VertexDeclaration* declaration = nullptr;
    if (!ApplyPrewarmPass(shader, pass, variant, channels, declaration))
        return;
    *static_cast<bool*>(primed) = true;
    GfxDevice& device = GetGfxDevice();
    GfxDepthDesc writing;
    writing.depthWrite = 1;
    writing.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(writing));
    DynamicVBO& vbo = *static_cast<DynamicVBO*>(chunk);
    for (int i = 0; i < kPrimingDraws; ++i)
    {
        void* vertices = nullptr;
        if (!vbo.GetChunk(kPrewarmVertexStride, 3, 0, kPrimitiveTriangleStrip, &vertices, nullptr))
            return;
        std::memset(vertices, 0, kPrewarmVertexStride * 3);
        vbo.ReleaseChunk(3, 0);
        vbo.DrawChunk(channels, declaration);
    }
}
} // namespace

void ShaderVariantCollection::ForEachVariantPass(VariantPassCallback callback, void* chunk, void* userData)
{
    for (auto& [reference, info] : m_Shaders)
    {
        Shader* shader = reference.Get();
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr || info.variants.items.empty())
            continue;
        for (const VariantInfo& variant : info.variants.items)
        {
            if (variant.passType < 0 || variant.passType > kPrewarmLastPassType)
                continue;
            int subShaderIndex = -1;
            Tintwork::Pass* pass = FindVariantPass(*shader->GetRuntimeShader(), variant.passType, subShaderIndex);
            // Grab passes and unresolved placeholders have nothing to warm.
            if (pass != nullptr && pass->m_Kind == Tintwork::Pass::kNormal)
                callback(*shader, subShaderIndex, *pass, variant, chunk, userData);
        }
    }
}

void ShaderVariantCollection::PrewarmVariants()
{
    if (m_Prewarmed)
        return;
    m_Prewarmed = true;
    if (m_Shaders.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    DynamicVBO* vbo = nullptr;
    if (device.GetRenderer() != kGfxRendererNull)
    {
        vbo = &device.GetDynamicVBO();
        void* vertices = nullptr;
        if (vbo->GetChunk(kPrewarmVertexStride, 3, 0, kPrimitiveTriangleStrip, &vertices, nullptr))
        {
            std::memset(vertices, 0, kPrewarmVertexStride * 3);
            vbo->ReleaseChunk(3, 0);
        }
        else
            vbo = nullptr;
    }
    if (vbo != nullptr)
    {
        const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f());
        GlobalShaderState& global = GetGlobalShaderState();
        const ShaderKeywordSet keywords = global.m_GlobalKeywords;
        bool primed = false;
        ForEachVariantPass(&PrimeDrawState, vbo, &primed);
        ForEachVariantPass(&DrawPrewarmVariant, vbo, nullptr);
        global.m_GlobalKeywords = keywords;
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    if (beganFrame)
        device.EndFrame();
}

void PrewarmShaderVariantCollections(const std::vector<PPtr<ShaderVariantCollection>>& collections)
{
    for (const PPtr<ShaderVariantCollection>& reference : collections)
        if (ShaderVariantCollection* collection = reference.Get())
            collection->PrewarmVariants();
}
