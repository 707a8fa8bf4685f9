/*
 * Exposes the tiled sprite to scripts by keeping two copies of its settings in step: the stored
 * fields that the registration binds, and the model that does the work. Awake carries the stored
 * values into the model. After that a setter goes through the model first and copies the result
 * back, so the stored field follows what the model accepted.
 */
#include "kits/sprite/components/vexoTiledSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// The fields are assigned directly instead of through the setters, and all three must be in the
// model before WakeBody starts it; a later copy would let it wake with the model's own defaults.
void vexoTiledSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._dimensions = _dimensions;
    m_Model._anchor = static_cast<VexoKit::Anchor>(_anchor);
    WakeBody();
}

bool vexoTiledSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoTiledSprite::set_CreateBoxCollider(bool value)
{
    // Read back from the model instead of storing the argument, so both copies agree even if the
    // model keeps another value. Unlike the other two setters, this one pushes no mesh.
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

void vexoTiledSprite::set_anchor(int32_t value)
{
    m_Model.set_anchor(static_cast<VexoKit::Anchor>(value));
    _anchor = static_cast<int32_t>(m_Model._anchor);
    // Pushed last, once the model and the stored field both hold the new anchor.
    PushMesh();
}

void vexoTiledSprite::set_dimensions(const VelkoEngine::Vector2& value)
{
    m_Model.set_dimensions(value);
    _dimensions = m_Model._dimensions;
    PushMesh();
}

namespace
{
const KitScript<vexoTiledSprite, vexoBaseSprite> s_VexoTiledScript(kVexoAssemblyName, "", "vexoTiledSprite",
                                                                   [](auto& c)
                                                                   {
                                                                       RectKindMeshFields<vexoTiledSprite>(c);
                                                                       c.Field("_dimensions", &vexoTiledSprite::_dimensions);
                                                                       c.Field("_anchor", &vexoTiledSprite::_anchor);
                                                                       c.Field("_createBoxCollider", &vexoTiledSprite::_createBoxCollider);
                                                                       RectKindBoundsFields<vexoTiledSprite>(c);
                                                                       AddScriptApiMethods<vexoTiledSprite>(c);
                                                                   });
const VelkoEngine::ClassAttributes<vexoTiledSprite> s_VexoTiledScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Sprite/vexoTiledSprite")};
} // namespace

// Empty on purpose: a call to it is enough to link this unit, whose statics do the registering.
void RegisterTiledSpriteKitScript() {}

static const ScriptApiRows<vexoTiledSprite> s_VexoTiledSpriteRows{
    ScriptApiRow::Method<&vexoTiledSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoTiledSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoTiledSprite::dimensions>("get_dimensions"),
    ScriptApiRow::Method<&vexoTiledSprite::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoTiledSprite::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoTiledSprite::set_dimensions>("set_dimensions"),
};

} // namespace VexoScripts
