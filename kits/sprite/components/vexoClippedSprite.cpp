/*
 * Connects the clipped sprite component to its model. Awake copies the stored fields into the
 * model and wakes the body; after that each setter changes the model first, reads the result back
 * into the fields, and pushes the mesh where the clip has changed. The model is therefore the
 * authority at run time, and the fields are the copy that is stored and shown to scripts.
 */
#include "kits/sprite/components/vexoClippedSprite.h"

#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// The stored values must be in the model before WakeBody, or the body would wake with the model's
// defaults. They are assigned directly, without the model's setters.
void vexoClippedSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._clipBottomLeft = _clipBottomLeft;
    m_Model._clipTopRight = _clipTopRight;
    WakeBody();
}

bool vexoClippedSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoClippedSprite::set_CreateBoxCollider(bool value)
{
    m_Model.SetCreateBoxCollider(value);
    // Read back from the model instead of copying value, so the field shows what the model really
    // holds. No mesh is pushed, as the clip itself is unchanged.
    _createBoxCollider = m_Model._createBoxCollider;
}

// Worked out by the model on each call; the field only keeps the last answer, so read it through
// this method.
VelkoEngine::Rect vexoClippedSprite::ClipRect()
{
    _clipRect = m_Model.ClipRect();
    return _clipRect;
}

void vexoClippedSprite::set_clipBottomLeft(const VelkoEngine::Vector2& value)
{
    m_Model.set_clipBottomLeft(value);
    _clipBottomLeft = m_Model._clipBottomLeft;
    // The model changes only its own data here; this hands the new geometry on, and without it the
    // old cut would stay on screen.
    PushMesh();
}

void vexoClippedSprite::set_clipTopRight(const VelkoEngine::Vector2& value)
{
    m_Model.set_clipTopRight(value);
    _clipTopRight = m_Model._clipTopRight;
    PushMesh();
}

// Sets both corners in one step, so the mesh is pushed once rather than once per corner.
void vexoClippedSprite::set_ClipRect(const VelkoEngine::Rect& value)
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
                                                                           // Marked as a runtime field because the rectangle
                                                                           // can be derived again from the two corners.
                                                                           c.Field("_clipRect", &vexoClippedSprite::_clipRect, kRuntimeField);
                                                                           c.Field("_createBoxCollider",
                                                                                   &vexoClippedSprite::_createBoxCollider);
                                                                           RectKindBoundsFields<vexoClippedSprite>(c);
                                                                           AddScriptApiMethods<vexoClippedSprite>(c);
                                                                       });
const VelkoEngine::ClassAttributes<vexoClippedSprite> s_VexoClippedScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoClippedSprite")};
} // namespace

// Has no work to do: calling it keeps this unit, and so its static registration objects, in the
// program.
void RegisterClippedSpriteKitScript() {}

// The getters carry no prefix in C++, so the rows give them the get_ names that scripts call.
static const ScriptApiRows<vexoClippedSprite> s_VexoClippedSpriteRows{
    ScriptApiRow::Method<&vexoClippedSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoClippedSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoClippedSprite::ClipRect>("get_ClipRect"),
    ScriptApiRow::Method<&vexoClippedSprite::clipBottomLeft>("get_clipBottomLeft"),
    ScriptApiRow::Method<&vexoClippedSprite::clipTopRight>("get_clipTopRight"),
    ScriptApiRow::Method<&vexoClippedSprite::set_clipBottomLeft>("set_clipBottomLeft"),
    ScriptApiRow::Method<&vexoClippedSprite::set_clipTopRight>("set_clipTopRight"),
    ScriptApiRow::Method<&vexoClippedSprite::set_ClipRect>("set_ClipRect"),
};

} // namespace VexoScripts
