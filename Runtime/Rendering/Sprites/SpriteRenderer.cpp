/*
 * Draws sprites by writing their vertices and indices into the device's dynamic buffers at draw
 * time, alone through Render or many at once through RenderMultiple and RenderBatch. Loading the
 * renderer or changing its sprite marks the bounds as changed and rewrites the texture values in
 * its property block, which both draw paths apply. In a single draw the vertices stay in local
 * space and the device's world matrix places them; in a batch they are transformed on the CPU, so
 * one draw can cover many objects. GetGeometrySize gates both paths, and the channels the shader
 * asks for pick the vertex layout.
 */
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Drawers/GUIGeometry.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/DynamicVBO.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/TransformVertices.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// The sRGB decoding curve, extended past 1 for bright tints. For example 0.5 gives ((0.5 + 0.055)
// / 1.055)^2.4, about 0.214.
float SpriteGammaToLinear(float c)
{
    // Negative values take this linear piece too, so pow never gets a negative base.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    // From 1 upwards a plain 2.2 power takes over: 1 stays 1 and 2 becomes about 4.59.
    return std::pow(c, 2.2f);
}
} // namespace

ColorRGBA32 SpriteColorToBytes(const ColorRGBAf& color, bool linear)
{
    if (!linear)
        return GUIColorToBytes(color);
    // The conversion runs on the floats, before they are cut to bytes, so dark tints are not
    // quantised twice.
    return GUIColorToBytes(ColorRGBAf(SpriteGammaToLinear(color.r), SpriteGammaToLinear(color.g), SpriteGammaToLinear(color.b), color.a));
}

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

VELKO_IMPLEMENT_CLASS_FULL(SpriteRenderer, &ProduceObjectHelper<SpriteRenderer>, false, &SpriteRenderer::InitializeClass, nullptr,
                           &SpriteRenderer::CleanupClass)

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Sprite);
    TRANSFER(m_Color);
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::InitializeClass()
{
    InitializeSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass() {}

void SpriteRenderer::Reset()
{
    Super::Reset();
    ResetDefaultMaterials();
}

void SpriteRenderer::ResetDefaultMaterials()
{
    // The slot has to exist before a material can be put into slot 0.
    SetMaterialCount(1);
    // 0 (no material) when the built-in resources are not loaded.
    SetMaterialInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Material, "Sprites-Default.mat"), 0);
}

void SpriteRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading writes m_Sprite directly, without SetSprite, so the bounds and the texture values
    // that depend on it are refreshed here.
    BoundsChanged();
    UpdateTextureProperties();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Comparing instance IDs needs no loaded sprite, and setting the same sprite again, as an
    // animation curve may do, costs no bounds or texture update.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    m_Sprite = sprite;
    BoundsChanged();
    UpdateTextureProperties();
}

void SpriteRenderer::UpdateLocalAABB()
{
    // Without a sprite the box has no size and sits at the local origin, so the world box shrinks
    // to the object's position.
    const Sprite* sprite = m_Sprite.Get();
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->ComputeLocalBounds(0.0f, 0.0f) : AABB(Vector3f::zero, Vector3f::zero);
}

void SpriteRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    // The low three bits of the computed type are cleared and replaced by kNonUniformScale; the
    // higher bits pass through. A clean transform keeps the matrix and type from the last update.
    if (m_TransformDirty && transform != nullptr)
        m_TransformInfo.transformType = (transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix) & ~7u) | kNonUniformScale;
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Runs on each call, after both steps above, because a change of either the matrix or the
    // local box moves the world box.
    TransformAABBCorners(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

bool SpriteRenderer::GetGeometrySize(int& indexCount, int& vertexCount) const
{
    // Both counts are cleared first, so a caller that gets false reads zeros. A sprite with
    // vertices but no indices, or the reverse, counts as having nothing to draw.
    indexCount = vertexCount = 0;
    const Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr || sprite->GetRenderData().vertices.empty() || sprite->GetRenderData().indices.empty())
        return false;
    indexCount = int(sprite->GetRenderData().indices.size());
    vertexCount = int(sprite->GetRenderData().vertices.size());
    return true;
}

namespace
{
// The vertex format of one draw. The stride, the declaration and the data written by
// TransformSpriteVertices must agree, so both draw paths take all of them from one value of this
// type.
struct SpriteVertexLayout
{
    bool wantNormal;
    bool wantTangent;
    uint32_t stride;
};

SpriteVertexLayout SpriteLayoutFor(const ChannelAssigns& channels)
{
    const uint32_t mask = Sprite::GetRequiredChannels(channels.sourceMask);
    SpriteVertexLayout layout;
    layout.wantNormal = (mask & (1u << kShaderChannelNormal)) != 0;
    layout.wantTangent = (mask & (1u << kShaderChannelTangent)) != 0;
    // A normal adds 12 bytes to the base of 24, and a tangent after it adds 16 more: 24, 36 or 52.
    layout.stride = layout.wantNormal && layout.wantTangent ? 52 : layout.wantNormal ? 36 : 24;
    return layout;
}

VertexDeclaration* SpriteDeclaration(const SpriteVertexLayout& layout)
{
    // Built on the first call and kept for later draws. The index follows the same test as the
    // stride: 0 for the base layout, 1 with a normal, 2 with a normal and a tangent.
    static DefaultVertexFormat s_SpriteFormats[3] = {DefaultVertexFormat(0x0D), DefaultVertexFormat(0x0F), DefaultVertexFormat(0x8F)};
    return s_SpriteFormats[layout.wantTangent && layout.wantNormal ? 2 : layout.wantNormal ? 1 : 0].Get();
}

// The renderer's own values (the sprite's texture) over the material's.
void ApplySpriteProperties(GfxDevice& device, const SpriteRenderer& renderer)
{
    if (const PropertyBlock* block = renderer.GetCustomPropertiesIfAny())
        device.ApplyPropertyBlock(*block);
}
} // namespace

void SetSpriteTextureProperties(PropertyBlock& block, const Texture2D* texture)
{
    static const ShaderPropertyID kMainTex("_MainTex");
    static const ShaderPropertyID kMainTexTexelSize("_MainTex_TexelSize");
    // The texture ID travels in a pointer-sized value. It is a number and must not be
    // dereferenced.
    const uintptr_t id = texture != nullptr ? uintptr_t(texture->GetPaddedTextureID()) : 0;
    block.ReplaceTexture(kMainTex, kTexDim2D, reinterpret_cast<const void*>(id));
    // x and y hold the texel size, z and w the width and height in pixels.
    float texelSize[4] = {0, 0, 0, 0};
    if (texture != nullptr)
    {
        texelSize[0] = texture->GetTexelSizeX();
        texelSize[1] = texture->GetTexelSizeY();
        texelSize[2] = float(texture->GetWidth());
        texelSize[3] = float(texture->GetHeight());
    }
    block.ReplaceVector(kMainTexTexelSize, texelSize);
}

void SpriteRenderer::UpdateTextureProperties()
{
    const Sprite* sprite = m_Sprite.Get();
    // The block keeps its former values when there is no sprite; Render draws nothing in that
    // state, so they are not used.
    if (sprite == nullptr)
        return;
    PropertyBlock& block = GetCustomProperties();
    SetSpriteTextureProperties(block, sprite->GetRenderData().texture.Get());
    // The hash has to come after the replacements, or it would describe the old values.
    block.ComputeHash();
}

void SpriteRenderer::Render(int, const ChannelAssigns& channels)
{
    Sprite* sprite = m_Sprite.Get();
    int indexCount = 0, vertexCount = 0;
    GfxDevice* device = GetGfxDevicePtr();
    // GetGeometrySize also fills the counts that size the chunk below.
    if (device == nullptr || sprite == nullptr || !GetGeometrySize(indexCount, vertexCount))
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const SpriteVertexLayout layout = SpriteLayoutFor(channels);

    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // On failure no chunk is held, so there is nothing to release.
    if (!vbo.GetChunk(layout.stride, uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles, &vertices, &indices))
        return;
    const ColorRGBA32 color = SpriteColorToBytes(m_Color, GetShaderActiveColorSpace() == 1);
    // The render loop has set the renderer's world matrix already.
    TransformSpriteVertices(static_cast<uint8_t*>(vertices), Matrix4x4f(), rd.vertices.data(), vertexCount, color, layout.wantNormal,
                            layout.wantTangent);
    // The indices are copied unchanged because the chunk holds this sprite alone; RenderBatch has
    // to rebase them.
    std::memcpy(indices, rd.indices.data(), sizeof(uint16_t) * size_t(indexCount));
    // The chunk is handed back before it is drawn, so nothing may write through the two pointers
    // from here on.
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));

    ApplySpriteProperties(*device, *this);
    vbo.DrawChunk(channels, SpriteDeclaration(layout));
}

// Cuts the list greedily into runs [first, i) that stay within both limits. With sprites of 900,
// 900 and 600 indices the first two make 1800; the third would give 2400, above 2048, so the two
// are drawn and the third is looked at again as the start of a new run.
void SpriteRenderer::RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels)
{
    int first = 0, indexTotal = 0, vertexTotal = 0;
    int i = 0;
    while (i < list.count)
    {
        // Only sprite renderers join a sprite renderer's run.
        const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(list.instances[i].renderer);
        int indexCount = 0, vertexCount = 0;
        if (!renderer.GetGeometrySize(indexCount, vertexCount))
        {
            // An empty sprite before the run moves its start along. One inside the run stays in
            // the range, and the writer in RenderBatch skips it.
            if (indexTotal == 0)
                first = i + 1;
            ++i;
            continue;
        }
        // The vertex limit keeps rebased indices within 16 bits.
        if (indexTotal + indexCount <= kSpriteBatchMaxIndices && vertexTotal + vertexCount <= 65535)
        {
            indexTotal += indexCount;
            vertexTotal += vertexCount;
            ++i;
            continue;
        }
        // With an empty run the sprite itself is over a limit. It has to be stepped over here, or
        // the loop would meet it again without end.
        if (indexTotal == 0)
        {
            // Too large for any batch: alone.
            RenderBatch(list.instances + i, 1, indexCount, vertexCount, channels);
            ++i;
        }
        else
            RenderBatch(list.instances + first, i - first, indexTotal, vertexTotal, channels);
        first = i;
        indexTotal = vertexTotal = 0;
    }
    // The last run has no following sprite to push it out, so it is drawn here.
    if (indexTotal != 0)
        RenderBatch(list.instances + first, list.count - first, indexTotal, vertexTotal, channels);
}

// The totals must cover the instances that have geometry, since they set the room reserved for the
// writer; count may include empty ones.
void SpriteRenderer::RenderBatch(const BatchInstance* first, int count, int indexTotal, int vertexTotal, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || indexTotal == 0 || vertexTotal == 0 || count <= 0)
        return;
    const SpriteVertexLayout layout = SpriteLayoutFor(channels);
    if (!device->BeginDynamicBatching(channels, Sprite::GetRequiredChannels(channels.sourceMask), layout.stride, SpriteDeclaration(layout),
                                      uint32_t(vertexTotal), uint32_t(indexTotal), kPrimitiveTriangles))
        return;
    // The writer captures nothing, so all it needs, and the first renderer it reports back, goes
    // through this struct. It lives on the stack and is read again right after DynamicBatchSprite,
    // so the writer has to run within that call.
    struct Run
    {
        const BatchInstance* first;
        int count;
        SpriteVertexLayout layout;
        bool linear;
        int fence; // the sprites wait for it before they free their render data
        const SpriteRenderer* firstRenderer;
    } run{first, count, layout, GetShaderActiveColorSpace() == 1, device->GetNextCPUFence(), nullptr};
    DynamicBatchSpriteRequest request;
    request.user = &run;
    request.write = [](const DynamicBatchChunk& chunk, void* user)
    {
        Run& r = *static_cast<Run*>(user);
        DynamicBatchWritten written;
        uint8_t* vertexOut = chunk.vertices;
        uint16_t* indexOut = chunk.indices;
        for (int k = 0; k < r.count; ++k)
        {
            const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(r.first[k].renderer);
            int indexCount = 0, vertexCount = 0;
            // Never past the room the batch has.
            if (!renderer.GetGeometrySize(indexCount, vertexCount) || written.indices + uint32_t(indexCount) > chunk.indexRoom ||
                written.vertices + uint32_t(vertexCount) > chunk.vertexRoom)
                continue;
            // Not null here, because GetGeometrySize has just succeeded for this renderer.
            Sprite& sprite = *renderer.m_Sprite.Get();
            sprite.SetFence(r.fence);
            if (r.firstRenderer == nullptr)
                r.firstRenderer = &renderer;
            const SpriteRenderData& rd = sprite.GetRenderData();
            const ColorRGBA32 color = SpriteColorToBytes(renderer.m_Color, r.linear);
            // The return value is the size of one vertex in bytes; times the vertex count it moves
            // the output to the next sprite's place.
            vertexOut += TransformSpriteVertices(vertexOut, r.first[k].transform, rd.vertices.data(), vertexCount, color,
                                                 r.layout.wantNormal, r.layout.wantTangent) *
                         vertexCount;
            // Indices count from the start of the buffer, not of the sprite. With firstVertex 100
            // and 8 vertices already written, a sprite's index 3 becomes 111.
            const uint32_t baseVertex = chunk.firstVertex + written.vertices;
            for (int n = 0; n < indexCount; ++n)
                *indexOut++ = uint16_t(rd.indices[size_t(n)] + baseVertex);
            written.vertices += uint32_t(vertexCount);
            written.indices += uint32_t(indexCount);
            ++written.objects;
        }
        return written;
    };
    device->DynamicBatchSprite(request);
    // The whole batch takes the first renderer's values; its vertices are in world space already.
    if (run.firstRenderer != nullptr)
        ApplySpriteProperties(*device, *run.firstRenderer);
    device->EndDynamicBatching(0);
    // Comes after the batch has ended, so the fence number stored in the sprites covers their use
    // by this draw.
    device->InsertCPUFence();
}
