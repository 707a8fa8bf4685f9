/*
 * Declares the tiled sprite component, which owns its model and lets the base class work on it
 * through pointers.
 */
#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
struct vexoTiledSprite : vexoBaseSprite
{
    VEXO_RECT_KIND_FIELDS;
    bool _createBoxCollider = false;
    VelkoEngine::Vector2 _dimensions = VelkoEngine::Vector2(50, 50);
    int32_t _anchor = 0;

    VexoKit::vexoTiledSprite m_Model;
    vexoTiledSprite()
    {
        // These pointers lead into this very object, so a member-wise copy would still point at
        // the source's model and dimensions.
        m_Body = m_Rect = &m_Model;
        m_StoredDimensions = &_dimensions;
        BindRectKindFields(*this, m_Model);
    }
    void Awake();
    void OnDestroy() { Release(); }
    bool CreateBoxCollider();
    void set_CreateBoxCollider(bool value);
    VelkoEngine::Vector2 dimensions() { return m_Model._dimensions; }
    void set_dimensions(const VelkoEngine::Vector2& value);
    int32_t anchor() { return static_cast<int32_t>(m_Model._anchor); }
    void set_anchor(int32_t value);
};
} // namespace VexoScripts
