/*
 * Puts a script component over the sliced sprite model. Awake copies the stored fields into the
 * model and then wakes the shared body; from then on the setters change the model first and bring
 * the fields into line with it, so that the two hold the same values. Setters that alter the drawn
 * shape finish by pushing the mesh. The static objects further down register the class, its fields
 * and the methods scripts can call.
 */
#include "kits/sprite/components/vexoSlicedSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// The stored values are put in place before WakeBody, because the body is woken from the model and
// would otherwise start with the model's defaults.
void vexoSlicedSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._dimensions = _dimensions;
    m_Model._anchor = static_cast<VexoKit::Anchor>(_anchor);
    m_Model._borderOnly = _borderOnly;
    m_Model.legacyMode = legacyMode;
    // The order is left, bottom, right, top, which is not the order in which the fields are
    // declared.
    m_Model.SetBorder(borderLeft, borderBottom, borderRight, borderTop);
    // The legacy upgrade's error names the object.
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    // Without a native behaviour the name is empty, so the upgrade still has a string to use.
    m_Model.objectName = self != nullptr ? self->GetName() : "";
    WakeBody();
}

bool vexoSlicedSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoSlicedSprite::set_CreateBoxCollider(bool value)
{
    m_Model.SetCreateBoxCollider(value);
    // The field is read back from the model instead of taking the argument, so it follows whatever
    // the model kept. This setter pushes no mesh.
    _createBoxCollider = m_Model._createBoxCollider;
}

void vexoSlicedSprite::set_dimensions(const VelkoEngine::Vector2& value)
{
    m_Model.set_dimensions(value);
    _dimensions = m_Model._dimensions;
    PushMesh();
}

void vexoSlicedSprite::set_anchor(int32_t value)
{
    m_Model.set_anchor(static_cast<VexoKit::Anchor>(value));
    _anchor = static_cast<int32_t>(m_Model._anchor);
    PushMesh();
}

void vexoSlicedSprite::set_BorderOnly(bool value)
{
    m_Model.SetBorderOnly(value);
    _borderOnly = m_Model._borderOnly;
    PushMesh();
}

void vexoSlicedSprite::SetBorder(float left, float bottom, float right, float top)
{
    // Here the fields take the arguments themselves. SetBorder(0.1, 0.2, 0.3, 0.4) stores left
    // 0.1, bottom 0.2, right 0.3 and top 0.4.
    m_Model.SetBorder(left, bottom, right, top);
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
    PushMesh();
}

namespace
{
const KitScript<vexoSlicedSprite, vexoBaseSprite> s_VexoSlicedScript(kVexoAssemblyName, "", "vexoSlicedSprite",
                                                                     [](auto& c)
                                                                     {
                                                                         // The shared helpers add the fields common to the
                                                                         // rectangle kinds, the mesh ones before this class's
                                                                         // own and the bounds ones after them.
                                                                         RectKindMeshFields<vexoSlicedSprite>(c);
                                                                         c.Field("_dimensions", &vexoSlicedSprite::_dimensions);
                                                                         c.Field("_anchor", &vexoSlicedSprite::_anchor);
                                                                         c.Field("_borderOnly", &vexoSlicedSprite::_borderOnly);
                                                                         c.Field("legacyMode", &vexoSlicedSprite::legacyMode);
                                                                         c.Field("borderTop", &vexoSlicedSprite::borderTop);
                                                                         c.Field("borderBottom", &vexoSlicedSprite::borderBottom);
                                                                         c.Field("borderLeft", &vexoSlicedSprite::borderLeft);
                                                                         c.Field("borderRight", &vexoSlicedSprite::borderRight);
                                                                         c.Field("_createBoxCollider",
                                                                                 &vexoSlicedSprite::_createBoxCollider);
                                                                         RectKindBoundsFields<vexoSlicedSprite>(c);
                                                                         AddScriptApiMethods<vexoSlicedSprite>(c);
                                                                     });
const VelkoEngine::ClassAttributes<vexoSlicedSprite> s_VexoSlicedScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSlicedSprite")};
} // namespace

// Has no work to do: a call to it is enough to pull in this unit and its static registrations.
void RegisterSlicedSpriteKitScript() {}

static const ScriptApiRows<vexoSlicedSprite> s_VexoSlicedSpriteRows{
    ScriptApiRow::Method<&vexoSlicedSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_dimensions>("set_dimensions"),
    ScriptApiRow::Method<&vexoSlicedSprite::dimensions>("get_dimensions"),
    ScriptApiRow::Method<&vexoSlicedSprite::BorderOnly>("get_BorderOnly"),
    ScriptApiRow::Method<&vexoSlicedSprite::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_BorderOnly>("set_BorderOnly"),
    ScriptApiRow::Method<&vexoSlicedSprite::SetBorder>("SetBorder"),
};

} // namespace VexoScripts
