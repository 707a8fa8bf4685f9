#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Math/Color.h"

class Sprite;
class Matrix4x4f;

// Draws one sprite at its game object's transform, tinted by one colour.
// It owns no geometry: each draw streams the sprite's vertices into the
// device's dynamic buffer.
class SpriteRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(SpriteRenderer)

public:
    SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void UpdateLocalAABB() override;
    // As a renderer's, but always non-uniformly scaled and never mirrored
    // (a flipped sprite keeps its winding); world bounds from the corners.
    void UpdateTransformInfo() override;
    void ResetDefaultMaterials();

    // BaseRenderer
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return true; }
    // Sprites of the run go into batches of at most kSpriteBatchMaxIndices
    // indices, one draw each, with the first sprite's texture.
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    bool GetGeometrySize(int& indexCount, int& vertexCount) const;
    // Puts the sprite's texture into the renderer's own shader values, so
    // one material serves every sprite texture.
    void UpdateTextureProperties();

    static void InitializeClass();
    static void CleanupClass();

private:
    // Draws instances [first, first + count) as one chunk.
    static void RenderBatch(const BatchInstance* first, int count, int indexTotal, int vertexTotal, const ChannelAssigns& channels);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

VELKO_DECLARE_CLASS_CALLBACKS(SpriteRenderer)

class PropertyBlock;
class Texture2D;

// "_MainTex" and "_MainTex_TexelSize" of a texture (none: no texture and
// zeros).
void SetSpriteTextureProperties(PropertyBlock& block, const Texture2D* texture);

// The index limit of one sprite batch (16-bit indices, one draw).
constexpr int kSpriteBatchMaxIndices = 2048;

// The tint as bytes, through linear space when the active colour space is
// linear (alpha unchanged).
ColorRGBA32 SpriteColorToBytes(const ColorRGBAf& color, bool linear);

