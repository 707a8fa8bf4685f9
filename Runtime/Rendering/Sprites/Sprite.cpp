/*
 * Holds a sprite's geometry and derives its texture coordinates from the vertex positions. Loading
 * or building a quad marks the coordinates dirty, and UpdateUVs computes them once the texture
 * resolves. Loaded indices are checked before use, and geometry that fails is emptied. On
 * destruction the sprite waits for a pending draw before it notifies its users and lets them go.
 */
#include "Runtime/Rendering/Sprites/Sprite.h"

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Runtime/Device/Textures/Texture2D.h"

template <class TransferFunction> void SpriteVertex::Transfer(TransferFunction& transfer)
{
    // Version 1 data also stored the texture coordinate; it is read and
    // replaced at the next derivation.
    transfer.SetVersion(2);
    TRANSFER(pos);
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsOldVersion(1))
            TRANSFER(uv);
}

// The order of these calls is the stored layout. The dirty flag is not stored; Sprite::Transfer
// sets it after reading.
template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    TRANSFER(vertices);
    TRANSFER(indices);
    // An odd number of 16-bit indices can leave the stream unaligned for the fields that follow.
    transfer.Align();
    TRANSFER(textureRect);
    TRANSFER(textureRectOffset);
    TRANSFER(settingsRaw);
    TRANSFER(uvTransform);
}

namespace
{
// What is wrong with stored geometry, or "": the indices are drawn and batched
// as they stand, so each must name one of the sprite's own vertices.
std::string FindStoredSpriteGeometryFault(const SpriteRenderData& rd)
{
    // Seven indices are refused, while an empty list passes.
    if (rd.indices.size() % 3 != 0)
        return FormatString("%u indices are no whole triangles", uint32_t(rd.indices.size()));
    // With 4 vertices the valid indices are 0 to 3, so a 4 is refused.
    for (uint16_t index : rd.indices)
        if (index >= rd.vertices.size())
            return FormatString("index %u with %u vertices", uint32_t(index), uint32_t(rd.vertices.size()));
    return std::string();
}
} // namespace

Sprite::Sprite(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

void Sprite::CleanupBeforeDestroy()
{
    // A batched draw may still be reading the vertices and indices, so the wait comes before
    // anything is torn down. The flag is cleared even when there is no device to wait on.
    if (m_FencePending)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitOnCPUFence(m_Fence);
        m_FencePending = false;
    }
    MessageData data;
    // The message must go out before the list is cleared, or no user would receive it.
    m_Users.SendMessage(kOnDidModifyMeshDelete, data);
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

Sprite::~Sprite() = default;

VELKO_IMPLEMENT_CLASS(Sprite)

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Rect);
    TRANSFER(m_Offset);
    TRANSFER(m_Border);
    TRANSFER(m_PixelsToUnits);
    TRANSFER(m_Extrude);
    TRANSFER(m_RD);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_RD.uvDirty = true;
        const std::string fault = FindStoredSpriteGeometryFault(m_RD);
        if (!fault.empty())
        {
            ErrorStringObject(FormatString("Sprite '%s': refused corrupt render data: %s", GetName(), fault.c_str()).c_str(), GetInstanceID());
            // Both lists are emptied together, so no index is left without its vertex; the sprite
            // stays loaded but has no triangles.
            m_RD.vertices.clear();
            m_RD.indices.clear();
        }
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // If the texture does not resolve yet, the coordinates stay dirty and a later UpdateUVs call
    // can finish the work.
    UpdateUVs();
}

void Sprite::UpdateUVs()
{
    if (!m_RD.uvDirty)
        return;
    Texture2D* texture = m_RD.texture.Get();
    if (texture == nullptr)
        return;
    const float tw = float(texture->GetGLWidth()), th = float(texture->GetGLHeight());
    const Vector4f& t = m_RD.uvTransform;
    // The transform turns a local position back into texture pixels, and the division makes it a
    // fraction of the texture. With 100 pixels per unit, pivot x 32 and width 64, position 0.32
    // gives (32 + 32) / 64 = 1.
    for (SpriteVertex& v : m_RD.vertices)
        v.uv = Vector2f((v.pos.x * t.x + t.y) / tw, (v.pos.y * t.z + t.w) / th);
    m_RD.uvDirty = false;
}

// Gives the box of the sprite with its pivot placed at (x, y). A 200 by 100 rect at 100 pixels per
// unit and zero offset has extents (1, 0.5, 0.1). The pixels per unit must not be zero.
AABB Sprite::ComputeLocalBounds(float x, float y) const
{
    const float ppu = m_PixelsToUnits;
    const float w = m_Rect.width / ppu, h = m_Rect.height / ppu;
    const float ox = m_Offset.x / ppu, oy = m_Offset.y / ppu;
    const Vector3f a(x - w * 0.5f - ox, y + h * 0.5f - oy, 0.1f);
    const Vector3f b(x + w * 0.5f - ox, y - h * 0.5f - oy, -0.1f);
    // For a positive size, corner a has the smaller x but the larger y and z, so the corners are
    // sorted to keep the extents positive.
    const Vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// This just marks the loaded sprites; each gets new coordinates at its next UpdateUVs call.
void Sprite::MarkAllUVsDirty()
{
    std::vector<Object*> sprites;
    Object::FindAllObjectsOfType(ClassID::Sprite, &sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.uvDirty = true;
}

void Sprite::InitializeAsQuad(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits)
{
    m_Rect = rect;
    m_PixelsToUnits = pixelsToUnits;
    // The offset is the pivot's place relative to the rect's centre.
    m_Offset = Vector2f((pivot.x - 0.5f) * rect.width, (pivot.y - 0.5f) * rect.height);
    m_RD.texture = PPtr<Texture2D>(texture);
    m_RD.textureRect = rect;
    // With no packing bits set, IsTextureRectValid returns true for the quad.
    m_RD.settingsRaw = 0;
    const float px = rect.x + pivot.x * rect.width, py = rect.y + pivot.y * rect.height;
    // UpdateUVs inverts the vertex positions below with these values, so both must use the same
    // pivot and scale.
    m_RD.uvTransform = Vector4f(pixelsToUnits, px, pixelsToUnits, py);
    // A rect at x = 10 with width 100, a centred pivot and 100 pixels per unit has px = 60, so the
    // quad runs from -0.5 to 0.5.
    const float x0 = (rect.x - px) / pixelsToUnits, x1 = (rect.x + rect.width - px) / pixelsToUnits;
    const float y0 = (rect.y - py) / pixelsToUnits, y1 = (rect.y + rect.height - py) / pixelsToUnits;
    m_RD.vertices = {{Vector3f(x0, y1, 0), Vector2f()}, {Vector3f(x1, y1, 0), Vector2f()}, {Vector3f(x0, y0, 0), Vector2f()},
                     {Vector3f(x1, y0, 0), Vector2f()}};
    // The vertices run top left, top right, bottom left, bottom right; the two triangles share the
    // edge 1-2 and wind the same way.
    m_RD.indices = {0, 1, 2, 2, 1, 3};
    // Without the mark, UpdateUVs would return early and leave the new vertices with their
    // placeholder coordinates.
    m_RD.uvDirty = true;
    UpdateUVs();
}
