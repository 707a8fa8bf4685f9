#include "kits/sprite/components/vexoTiledSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
void vexoTiledSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._dimensions = _dimensions;
    m_Model._anchor = static_cast<VexoKit::Anchor>(_anchor);
    WakeBody();
}

VELKO_API(vexoTiledSprite, bool, CreateBoxCollider, (), "get_CreateBoxCollider")
{
    return m_Model._createBoxCollider;
}

VELKO_API(vexoTiledSprite, void, set_CreateBoxCollider, (bool value), "set_CreateBoxCollider")
{
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

VELKO_API_ROW(vexoTiledSprite, "get_dimensions", &vexoTiledSprite::dimensions)
VELKO_API_ROW(vexoTiledSprite, "get_anchor", &vexoTiledSprite::anchor)

VELKO_API(vexoTiledSprite, void, set_anchor, (int32_t value), "set_anchor")
{
    m_Model.set_anchor(static_cast<VexoKit::Anchor>(value));
    _anchor = static_cast<int32_t>(m_Model._anchor);
    PushMesh();
}

VELKO_API(vexoTiledSprite, void, set_dimensions, (const VelkoEngine::Vector2& value), "set_dimensions")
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

void RegisterTiledSpriteKitScript() {}
} // namespace VexoScripts
