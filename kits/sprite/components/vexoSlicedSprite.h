/*
 * Declares the sliced sprite component: stored fields beside a model, joined in the constructor.
 * The getters answer from the model, so stored values show through them once Awake has copied them
 * over.
 */
#pragma once

#include <cstdint>

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
// The kinds sized by a rectangle of the collection's pixels.
struct vexoSlicedSprite : vexoBaseSprite
{
    VEXO_RECT_KIND_FIELDS;
    bool _createBoxCollider = false;
    VelkoEngine::Vector2 _dimensions = VelkoEngine::Vector2(50, 50);
    int32_t _anchor = 0;
    bool _borderOnly = false;
    bool legacyMode = false;
    float borderTop = 0.2f, borderBottom = 0.2f, borderLeft = 0.2f, borderRight = 0.2f;

    VexoKit::vexoSlicedSprite m_Model;
    vexoSlicedSprite()
    {
        // These pointers lead into this same object, so a memberwise copy of the component would
        // still point at the source's model and dimensions.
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
    bool BorderOnly() { return m_Model._borderOnly; }
    void set_BorderOnly(bool value);
    int32_t anchor() { return static_cast<int32_t>(m_Model._anchor); }
    void set_anchor(int32_t value);
    void SetBorder(float left, float bottom, float right, float top);
};
} // namespace VexoScripts
