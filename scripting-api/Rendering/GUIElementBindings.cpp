/*
 * Answers the internal calls of the script classes VelkoEngine.GUITexture and
 * VelkoEngine.GUILayer, and supplies the hit test that the mouse-event pass uses. The calls turn
 * the script wrapper into its native object, run one native method and turn any object result back
 * into a wrapper. The mouse hit test works on native objects throughout and reaches the pass only
 * once InstallGUILayerMouseHitTest has run.
 */
#include "scripting-api/Rendering/GUIElementBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Textures/Texture.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;

namespace
{
// A camera's GUI layer (when it has one) answers which element's object lies
// under the pointer.
bool GUILayerMouseHitTest(Camera& camera, const Vector3f& screenPosition, GameObject*& hit)
{
    // Two outcomes must be kept apart. False means the camera has no GUI layer, and hit is left
    // untouched; true with a null hit means the layer was asked and nothing lies under the
    // pointer.
    GUILayer* layer = camera.GetGameObject().QueryComponent<GUILayer>();
    if (layer == nullptr)
        return false;
    // Only x and y count; z is dropped.
    GUIElement* element = layer->HitTest(Vector2f(screenPosition.x, screenPosition.y));
    hit = element != nullptr ? &element->GetGameObject() : nullptr;
    return true;
}
} // namespace

namespace GUIElementBindings
{
void GUITexture_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& color)
{
    color = SelfOf<GUITexture>(self).GetColor();
}

void GUITexture_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& color)
{
    SelfOf<GUITexture>(self).SetColor(color);
}

ScriptingObjectPtr GUITexture_get_texture(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(SelfOf<GUITexture>(self).GetTexture());
}

void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // A null texture is accepted and passed on as null, while a dead self raises.
    SelfOf<GUITexture>(self).SetTexture(LiveObjectOf<Texture>(texture));
}

ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f& screenPosition)
{
    return ScriptingWrapperFor(SelfOf<GUILayer>(self).HitTest(Vector2f(screenPosition.x, screenPosition.y)));
}
} // namespace GUIElementBindings

namespace
{
using namespace GUIElementBindings;

const InternalCallEntry kGUILayerCalls[] = {
    InternalCall<&GUILayer_INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest"),
};

const InternalCallEntry kGUITextureCalls[] = {
    InternalCall<&GUITexture_INTERNAL_get_color>("INTERNAL_get_color"),
    InternalCall<&GUITexture_INTERNAL_set_color>("INTERNAL_set_color"),
    InternalCall<&GUITexture_get_texture>("get_texture"),
    InternalCall<&GUITexture_set_texture>("set_texture"),
};

// The tables are in order of class name, as in the list of calls above.
const InternalCallTable kGUIElementTables[] = {
    MakeInternalCallTable("VelkoEngine.GUILayer", kGUILayerCalls),
    MakeInternalCallTable("VelkoEngine.GUITexture", kGUITextureCalls),
};
} // namespace

const InternalCallTable* GetGUIElementInternalCallTables(int& outCount)
{
    outCount = CountOf(kGUIElementTables);
    return kGUIElementTables;
}

void InstallGUILayerMouseHitTest()
{
    // Stores a plain function pointer, so nothing has to be kept alive for it.
    VelkoEngine::SetGUILayerHitTest(&GUILayerMouseHitTest);
}
