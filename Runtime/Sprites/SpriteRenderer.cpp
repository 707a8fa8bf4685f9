/*
 * Draws a sprite's mesh through the device's dynamic vertex buffer. Render takes a chunk sized for
 * the channels the shader wants, has the vertices written into it with the renderer's colour,
 * copies the indices, then binds the sprite's texture and draws. The vertex layout is chosen in
 * three places, the stride, the vertex writer and the vertex format, and these must agree. Local
 * bounds come from the sprite, so loading or changing it reports them as changed.
 */
#include "Runtime/Sprites/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/Camera/GUIGeometry.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/RenderTypesSerialize.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderColorSpace.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
float SpriteGammaToLinear(float c)
{
    // The standard sRGB decoding, linear near black and a power curve up to 1; 0.5 becomes about
    // 0.214. From 1 upwards a plain 2.2 power takes over, and since both curves give 1 at 1 there
    // is no jump.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

// Takes the write position by reference and moves it past the copied floats, so successive calls
// lay the attributes end to end.
void WriteSpriteFloats(uint8_t*& out, const float* values, int count)
{
    std::memcpy(out, values, sizeof(float) * size_t(count));
    out += sizeof(float) * size_t(count);
}
} // namespace

ColorRGBA32 SpriteColorToBytes(const ColorRGBAf& color, bool linear)
{
    if (!linear)
        return GUIColorToBytes(color);
    // Only red, green and blue are gamma encoded; alpha is a linear factor and passes unchanged.
    return GUIColorToBytes(ColorRGBAf(SpriteGammaToLinear(color.r), SpriteGammaToLinear(color.g), SpriteGammaToLinear(color.b), color.a));
}

// Writes interleaved vertices and returns the bytes per vertex. Position (12), colour (4) and UV
// (8) make 24, a normal adds 12 for 36, and a tangent 16 more for 52. The destination must have
// room for that many bytes times vertexCount.
int TransformSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const void* vertices, int vertexCount, ColorRGBA32 color,
                            bool wantNormal, bool wantTangent)
{
    const SpriteVertex* source = static_cast<const SpriteVertex*>(vertices);
    const Vector3f z = matrix.GetAxisZ(), x = matrix.GetAxisX();
    // One normal and one tangent serve the whole sprite, so they are read from the matrix axes
    // once. An identity matrix gives a normal along -Z and a tangent along +X.
    const float normal[3] = {-z.x, -z.y, -z.z};
    const float tangent[4] = {x.x, x.y, x.z, -1.0f};
    // A tangent without a normal is dropped, which leaves three layouts instead of four.
    wantTangent = wantTangent && wantNormal;
    uint8_t* out = destination;
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(source[i].pos);
        const float position[3] = {p.x, p.y, p.z};
        WriteSpriteFloats(out, position, 3);
        if (wantNormal)
            WriteSpriteFloats(out, normal, 3);
        // The colour sits between the normal and the UV; the order of these writes is the vertex
        // layout.
        std::memcpy(out, &color, 4);
        out += 4;
        const float uv[2] = {source[i].uv.x, source[i].uv.y};
        WriteSpriteFloats(out, uv, 2);
        if (wantTangent)
            WriteSpriteFloats(out, tangent, 4);
    }
    return wantTangent ? 52 : wantNormal ? 36 : 24;
}

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererSprite, label, mode)
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

VELKO_IMPLEMENT_CLASS_FULL(SpriteRenderer, &ProduceObjectHelper<SpriteRenderer>, false, nullptr, nullptr, &SpriteRenderer::CleanupClass)

template <class TransferFunction> void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Sprite);
    TRANSFER(m_Color);
    transfer.Align();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::CleanupClass() {}

void SpriteRenderer::Reset()
{
    Super::Reset();
    ResetDefaultMaterials();
}

void SpriteRenderer::ResetDefaultMaterials()
{
    // The slot has to exist before a material can be set at index 0.
    SetMaterialCount(1);
    // 0 (no material) when the built-in resources are not loaded.
    SetMaterialInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Material, "Sprites-Default.mat"), 0);
}

void SpriteRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading fills the sprite field without going through SetSprite, so the change of bounds is
    // reported here.
    BoundsChanged();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Comparing ids is enough to skip a needless bounds update when the same sprite is set again.
    if (sprite.GetInstanceID() == m_Sprite.GetInstanceID())
        return;
    m_Sprite = sprite;
    BoundsChanged();
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite.Get();
    // Without a sprite the bounds shrink to a point at the local origin.
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->ComputeLocalBounds(0.0f, 0.0f) : AABB(Vector3f::zero, Vector3f::zero);
}

bool SpriteRenderer::GetGeometrySize(int& indexCount, int& vertexCount) const
{
    // Both counts are zeroed first, so they are 0 whenever the result is false. A sprite that
    // lacks either vertices or indices counts as having no geometry.
    indexCount = vertexCount = 0;
    const Sprite* sprite = m_Sprite.Get();
    if (sprite == nullptr || sprite->GetRenderData().vertices.empty() || sprite->GetRenderData().indices.empty())
        return false;
    indexCount = int(sprite->GetRenderData().indices.size());
    vertexCount = int(sprite->GetRenderData().vertices.size());
    return true;
}

void SpriteRenderer::Render(int, const ChannelAssigns& channels)
{
    Sprite* sprite = m_Sprite.Get();
    int indexCount = 0, vertexCount = 0;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || sprite == nullptr || !GetGeometrySize(indexCount, vertexCount))
        return;
    // Must come before the vertices are copied, since their UVs go into the chunk.
    sprite->UpdateUVs();
    const SpriteRenderData& rd = sprite->GetRenderData();
    const uint32_t mask = Sprite::GetRequiredChannels(channels.sourceMask);
    const bool wantNormal = (mask & (1u << kShaderChannelNormal)) != 0;
    const bool wantTangent = (mask & (1u << kShaderChannelTangent)) != 0;
    // The same rule as in TransformSpriteVertices, needed here before any vertex is written. A
    // mismatch would make the writer overrun the chunk or leave the vertices misaligned.
    const uint32_t stride = wantNormal && wantTangent ? 52 : wantNormal ? 36 : 24;

    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // Without room in the buffer the sprite is left out of this draw, before any texture is bound.
    if (!vbo.GetChunk(stride, uint32_t(vertexCount), uint32_t(indexCount), kPrimitiveTriangles, &vertices, &indices))
        return;
    const ColorRGBA32 color = SpriteColorToBytes(m_Color, GetShaderActiveColorSpace() == 1);
    // The render loop has set the renderer's world matrix already.
    TransformSpriteVertices(static_cast<uint8_t*>(vertices), Matrix4x4f(), rd.vertices.data(), vertexCount, color, wantNormal, wantTangent);
    std::memcpy(indices, rd.indices.data(), sizeof(uint16_t) * size_t(indexCount));
    // The chunk is released with the counts actually written before DrawChunk draws from it.
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));

    // The sprite's texture stands in for the material's: one material serves
    // every sprite.
    if (Texture2D* texture = rd.texture.Get())
        device->SetTexture(kShaderFragment, 0, 0, texture->GetPaddedTextureID(), kTexDim2D, 0.0f);
    static DefaultVertexFormat s_SpriteFormats[3] = {DefaultVertexFormat(0x0D), DefaultVertexFormat(0x0F), DefaultVertexFormat(0x8F)};
    // Picks the format by the stride's rule: index 0 goes with 24 bytes, 1 with 36 and 2 with 52.
    DefaultVertexFormat& format = s_SpriteFormats[wantTangent && wantNormal ? 2 : wantNormal ? 1 : 0];
    vbo.DrawChunk(channels, format.Get());
}
