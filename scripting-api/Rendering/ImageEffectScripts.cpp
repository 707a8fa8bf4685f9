/*
 * Makes script behaviours take part in camera rendering, as image filters and as render-object
 * callbacks. Adding a script puts an entry on the camera of its own game object, with
 * DrawScriptFilter as the function to call; that call leads through CallOnRenderImage back into
 * the script. Render-object scripts are handed to the render manager instead. None of this is
 * connected until LinkImageEffectScripts has filled the hooks.
 */
#include "scripting-api/Rendering/ImageEffectScripts.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace VelkoEngine
{
namespace
{
// The parent, System.Attribute, is looked up by name in the core library's image.
template <class T> void AttributeOf(Trellis::ClassBuilder<T>& c)
{
    c.SetParent(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "Attribute"));
    c.Sealed();
}

const Trellis::ClassRegistrationOf<ImageEffectOpaque> s_Opaque(kEngineImageName, "VelkoEngine", "ImageEffectOpaque",
                                                               [](auto& c) { AttributeOf(c); });
const Trellis::ClassRegistrationOf<ImageEffectTransformsToLDR> s_ToLDR(kEngineImageName, "VelkoEngine", "ImageEffectTransformsToLDR",
                                                                       [](auto& c) { AttributeOf(c); });

void DrawScriptFilter(::Behaviour& component, ::RenderTexture* source, ::RenderTexture* destination)
{
    // The cast is unchecked. It holds because AddScriptFilter pairs this function only with a
    // TrellisBehaviour.
    CallOnRenderImage(static_cast<::TrellisBehaviour&>(component), source, destination);
}

::Camera* CameraOf(::TrellisBehaviour& script)
{
    ::GameObject* gameObject = script.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<::Camera>() : nullptr;
}

void AddScriptFilter(::TrellisBehaviour& script, bool afterOpaque, bool transformsToLDR)
{
    // The entry takes transformsToLDR before afterOpaque, the reverse of the parameters. Both are
    // bool, so a swap would compile and go unnoticed. A script whose object has no camera is
    // skipped.
    if (::Camera* camera = CameraOf(script))
        camera->GetImageFilters().Add({&script, &DrawScriptFilter, transformsToLDR, afterOpaque});
}

void RemoveScriptFilter(::TrellisBehaviour& script)
{
    // The entry is named by script and function together, so both must be the ones given to Add.
    if (::Camera* camera = CameraOf(script))
        camera->GetImageFilters().Remove(&script, &DrawScriptFilter);
}
void AddRenderObjectScript(BehaviourListNode& node)
{
    // Without a render manager the node is not registered.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddRenderObjectCallback(node);
}

void CallRenderObjectScript(::Behaviour& script)
{
    static_cast<::TrellisBehaviour&>(script).CallOnRenderObject();
}
} // namespace

void LinkImageEffectScripts()
{
    ImageFilterScriptHooks& hooks = GetImageFilterScriptHooks();
    hooks.add.Fill(&AddScriptFilter);
    hooks.remove.Fill(&RemoveScriptFilter);
    // The cameras' "OnRenderObject" calls join the same way.
    GetRenderObjectScriptHooks().add.Fill(&AddRenderObjectScript);
    RenderManager::SetRenderObjectCall(&CallRenderObjectScript);
}
} // namespace VelkoEngine

void CallOnRenderImage(::TrellisBehaviour& script, ::RenderTexture* source, ::RenderTexture* destination)
{
    script.RenderImageFilter(source, destination);
}
