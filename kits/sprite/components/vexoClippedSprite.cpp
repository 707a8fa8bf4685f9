#include "kits/sprite/components/vexoClippedSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
void vexoClippedSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._clipBottomLeft = _clipBottomLeft;
    m_Model._clipTopRight = _clipTopRight;
    WakeBody();
}

VELKO_API(vexoClippedSprite, bool, CreateBoxCollider, (), "get_CreateBoxCollider")
{
    return m_Model._createBoxCollider;
}

VELKO_API(vexoClippedSprite, void, set_CreateBoxCollider, (bool value), "set_CreateBoxCollider")
{
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

VELKO_API(vexoClippedSprite, VelkoEngine::Rect, ClipRect, (), "get_ClipRect")
{
    _clipRect = m_Model.ClipRect();
    return _clipRect;
}

VELKO_API_ROW(vexoClippedSprite, "get_clipBottomLeft", &vexoClippedSprite::clipBottomLeft)
VELKO_API_ROW(vexoClippedSprite, "get_clipTopRight", &vexoClippedSprite::clipTopRight)

VELKO_API(vexoClippedSprite, void, set_clipBottomLeft, (const VelkoEngine::Vector2& value), "set_clipBottomLeft")
{
    m_Model.set_clipBottomLeft(value);
    _clipBottomLeft = m_Model._clipBottomLeft;
    PushMesh();
}

VELKO_API(vexoClippedSprite, void, set_clipTopRight, (const VelkoEngine::Vector2& value), "set_clipTopRight")
{
    m_Model.set_clipTopRight(value);
    _clipTopRight = m_Model._clipTopRight;
    PushMesh();
}

VELKO_API(vexoClippedSprite, void, set_ClipRect, (const VelkoEngine::Rect& value), "set_ClipRect")
{
    m_Model.SetClipRect(value);
    _clipBottomLeft = m_Model._clipBottomLeft;
    _clipTopRight = m_Model._clipTopRight;
    PushMesh();
}

namespace
{
const KitScript<vexoClippedSprite, vexoBaseSprite> s_VexoClippedScript(kVexoAssemblyName, "", "vexoClippedSprite",
                                                                       [](auto& c)
                                                                       {
                                                                           RectKindMeshFields<vexoClippedSprite>(c);
                                                                           c.Field("_clipBottomLeft", &vexoClippedSprite::_clipBottomLeft);
                                                                           c.Field("_clipTopRight", &vexoClippedSprite::_clipTopRight);
                                                                           c.Field("_clipRect", &vexoClippedSprite::_clipRect, kRuntimeField);
                                                                           c.Field("_createBoxCollider",
                                                                                   &vexoClippedSprite::_createBoxCollider);
                                                                           RectKindBoundsFields<vexoClippedSprite>(c);
                                                                           AddScriptApiMethods<vexoClippedSprite>(c);
                                                                       });
const VelkoEngine::ClassAttributes<vexoClippedSprite> s_VexoClippedScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoClippedSprite")};
} // namespace

void RegisterClippedSpriteKitScript() {}
} // namespace VexoScripts
