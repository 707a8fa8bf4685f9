// The members of VelkoEngine.GUITexture and VelkoEngine.GUILayer, each
// written once with its script names and internal call. A dead receiver
// raises the null-reference error; a texture argument is taken as its native
// object, none for a null or dead wrapper.
#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUIElement.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Textures/Texture.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
typedef ::GUITexture NativeGUITexture;
typedef ::GUILayer NativeGUILayer;

// A camera's GUI layer (when it has one) answers which element's object lies
// under the pointer.
bool GUILayerMouseHitTest(::Camera& camera, const Vector3f& screenPosition, ::GameObject*& hit)
{
    NativeGUILayer* layer = camera.GetGameObject().QueryComponent<NativeGUILayer>();
    if (layer == nullptr)
        return false;
    ::GUIElement* element = layer->HitTest(Vector2f(screenPosition.x, screenPosition.y));
    hit = element != nullptr ? &element->GetGameObject() : nullptr;
    return true;
}
} // namespace

// Screen fades change only the alpha of a full-screen texture's colour.
Color GUITexture::color()
{
    return Detail::AsNative<Color>(SelfOf<NativeGUITexture>(this).GetColor());
}

void GUITexture::set_color(const Color& value)
{
    SelfOf<NativeGUITexture>(this).SetColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

Texture* GUITexture::texture()
{
    return static_cast<Texture*>(ScriptingWrapperFor(SelfOf<NativeGUITexture>(this).GetTexture()));
}

void GUITexture::set_texture(Texture* value)
{
    SelfOf<NativeGUITexture>(this).SetTexture(LiveObjectOf<::Texture>(value));
}

// The GUI element under the screen position (x and y), or null.
GUIElement* GUILayer::HitTest(const Vector3& screenPosition)
{
    const Vector3f position = Detail::FloatsFromScript<Vector3f>(screenPosition);
    return static_cast<GUIElement*>(ScriptingWrapperFor(SelfOf<NativeGUILayer>(this).HitTest(Vector2f(position.x, position.y))));
}

namespace
{
template <class T> using GUIReg = Trellis::ClassRegistrationOf<T>;

const GUIReg<GUIElement> s_GUIElementClass(kEngineImageName, "VelkoEngine", "GUIElement", [](auto& c) { c.template Parent<Behaviour>(); });

const GUIReg<GUITexture> s_GUITextureClass(kEngineImageName, "VelkoEngine", "GUITexture",
                                           [](auto& c)
                                           {
                                               c.template Parent<GUIElement>();
                                               AddScriptApiMethods<GUITexture>(c);
                                           });

const GUIReg<GUILayer> s_GUILayerClass(kEngineImageName, "VelkoEngine", "GUILayer",
                                       [](auto& c)
                                       {
                                           c.template Parent<Behaviour>();
                                           AddScriptApiMethods<GUILayer>(c);
                                       });
} // namespace

static const ScriptApiRows<GUITexture> s_GUITextureRows{
    ScriptApiRow::GetterAs<&GUITexture::color, ColorRGBAf>("INTERNAL_get_color"),
    ScriptApiRow::Method<&GUITexture::color>("get_color"),
    ScriptApiRow::SetterAs<&GUITexture::set_color, ColorRGBAf>("INTERNAL_set_color"),
    ScriptApiRow::Method<&GUITexture::set_color>("set_color"),
    ScriptApiRow::CallAs<&GUITexture::texture, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_texture"),
    ScriptApiRow::Method<&GUITexture::texture>("get_texture"),
    ScriptApiRow::CallAs<&GUITexture::set_texture, void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("set_texture"),
    ScriptApiRow::Method<&GUITexture::set_texture>("set_texture"),
};

static const ScriptApiRows<GUILayer> s_GUILayerRows{
    ScriptApiRow::CallAs<&GUILayer::HitTest, ScriptingObjectPtr (*)(ScriptingObjectPtr, const Vector3f&)>("INTERNAL_CALL_HitTest"),
    ScriptApiRow::Method<&GUILayer::HitTest>("HitTest"),
};

} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetGUIElementInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::GUILayer>("VelkoEngine.GUILayer"),
        ScriptApiInternalCalls<VelkoEngine::GUITexture>("VelkoEngine.GUITexture"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void InstallGUILayerMouseHitTest()
{
    VelkoEngine::SetGUILayerHitTest(&VelkoEngine::GUILayerMouseHitTest);
}
