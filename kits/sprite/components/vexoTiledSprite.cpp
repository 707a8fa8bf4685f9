#include "kits/sprite/components/vexoTiledSprite.h"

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
