/*
 * Declares the clipped sprite component, which pairs stored clip settings with an owned model that
 * does the clipping. The corners run from (0, 0) to (1, 1) by default, and their getters answer
 * from the model, so a direct write to a field after Awake has no effect on them.
 */
#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
struct vexoClippedSprite : vexoBaseSprite
{
    VEXO_RECT_KIND_FIELDS;
    bool _createBoxCollider = false;
    VelkoEngine::Vector2 _clipBottomLeft = VelkoEngine::Vector2(0, 0);
    VelkoEngine::Vector2 _clipTopRight = VelkoEngine::Vector2(1, 1);
    // What `ClipRect` last answered; not stored.
    VelkoEngine::Rect _clipRect = VelkoEngine::Rect(0, 0, 0, 0);

    VexoKit::vexoClippedSprite m_Model;
    vexoClippedSprite()
    {
        // Done in the constructor because Awake already works through the base class. m_Body
        // points at a member, so it must not outlive the component or be deleted.
        m_Body = &m_Model;
        BindRectKindFields(*this, m_Model);
        // Its triangles go to the engine mesh straight: the field stays empty.
        m_BufferFields.indices = nullptr;
    }
    void Awake();
    void OnDestroy() { Release(); }
    bool CreateBoxCollider();
    void set_CreateBoxCollider(bool value);
    VelkoEngine::Rect ClipRect();
    void set_ClipRect(const VelkoEngine::Rect& value);
    VelkoEngine::Vector2 clipBottomLeft() { return m_Model._clipBottomLeft; }
    void set_clipBottomLeft(const VelkoEngine::Vector2& value);
    VelkoEngine::Vector2 clipTopRight() { return m_Model._clipTopRight; }
    void set_clipTopRight(const VelkoEngine::Vector2& value);
};
} // namespace VexoScripts
