#include "kits/sprite/components/vexoClippedSprite.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "kits/sprite/vexoSpriteAttachPoint.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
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
