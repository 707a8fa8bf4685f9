#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"

class Texture2D;

// One vertex of a sprite mesh: local position and the texture coordinate
// derived from it (never stored).
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");

enum SpritePackingBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpriteRectanglePacked = 1u << 1,
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    StoredRectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    // (pixels per unit in x, pivot x in texture pixels, pixels per unit in y, pivot y in texture pixels)
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    bool uvDirty = true;

    // A tightly packed sprite has no valid texture rectangle.
    bool IsTextureRectValid() const { return (settingsRaw & 3u) != kSpritePacked; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A rectangle of a texture with the mesh that shows it, in local units of
// m_PixelsToUnits pixels, placed around a pivot.
class Sprite : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(Sprite, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(Sprite)

public:
    Sprite(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Sprite() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Waits for the last draw that read the render data, then tells the
    // users the sprite goes away and lets them go.
    void CleanupBeforeDestroy() override;

    // A batched draw read the render data until the device passes `fence`.
    void SetFence(int fence)
    {
        m_Fence = fence;
        m_FencePending = true;
    }
    bool IsFencePending() const { return m_FencePending; }
    int GetFence() const { return m_Fence; }
    // Objects that use this sprite, told of its destruction.
    UserList& GetUserList() { return m_Users; }

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderDataForEdit() { return m_RD; }
    // Derives the texture coordinates from the positions when they are
    // marked dirty and the texture resolves.
    void UpdateUVs();
    AABB ComputeLocalBounds(float x, float y) const;
    static uint32_t GetRequiredChannels(uint32_t requested) { return (requested & 0x82u) | 0x0Du; }
    static void MarkAllUVsDirty();

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float ppu) { m_PixelsToUnits = ppu; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }

    // A quad over the rect of `texture` (texture pixels) with the pivot as
    // a fraction of the rect, as the content builder and tests make sprites.
    void InitializeAsQuad(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits);

private:
    StoredRectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    int m_Fence = 0;
    bool m_FencePending = false;
    UserList m_Users;
};

VELKO_DECLARE_CLASS_CALLBACKS(Sprite)
