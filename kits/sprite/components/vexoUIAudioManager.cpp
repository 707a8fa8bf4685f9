/*
 * Plays interface sounds through one shared manager, found or made on first request. Instance and
 * Awake both fill the same static pointer, OnDestroy clears it, and Setup gives the manager the
 * audio source that Play needs.
 */
#include "kits/sprite/components/vexoUIAudioManager.h"

#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
::GameObject* NativeUIObjectOf(Trellis::ScriptObject* component)
{
    auto* self = KitNative<::Component>(component);
    return self != nullptr ? self->GetGameObjectPtr() : nullptr;
}

vexoUIAudioManager* s_UIAudioManagerInstance = nullptr;
} // namespace

vexoUIAudioManager* vexoUIAudioManager::Instance()
{
    // A pointer to a destroyed manager fails this test, so the search starts again instead of
    // returning it.
    if (KitAlive(s_UIAudioManagerInstance))
        return s_UIAudioManagerInstance;
    // One in the scene that has not woken yet serves before a new one is made.
    if (auto* found = VelkoEngine::As<vexoUIAudioManager>(
            VelkoEngine::Object::FindObjectOfType(Trellis::GetSystemType(Trellis::ClassOf<vexoUIAudioManager>())));
        KitAlive(found))
    {
        // Claimed before its Awake has run. Awake then finds the pointer equal to itself, skips
        // the duplicate branch and still reaches Setup.
        s_UIAudioManagerInstance = found;
        return found;
    }
    ::GameObject* holder = CreateGameObjectWithHideFlags("vexoUIAudioManager", true, 0, "Transform", nullptr);
    // The new component's address is not kept: its Awake fills the static, which the return reads.
    // Without a holder or a live instance the caller gets null.
    if (holder != nullptr)
        AddKitScriptOf<vexoUIAudioManager>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(holder)));
    return KitAlive(s_UIAudioManagerInstance) ? s_UIAudioManagerInstance : nullptr;
}

void vexoUIAudioManager::Awake()
{
    if (!KitAlive(s_UIAudioManagerInstance))
        s_UIAudioManagerInstance = this;
    else if (s_UIAudioManagerInstance != this)
    {
        // A second manager removes itself and returns before Setup, so it adds no audio source.
        VelkoEngine::Object::Destroy(this);
        return;
    }
    Setup();
}

void vexoUIAudioManager::OnDestroy()
{
    // A duplicate being destroyed must not clear the pointer to the manager in use.
    if (s_UIAudioManagerInstance == this)
        s_UIAudioManagerInstance = nullptr;
}

void vexoUIAudioManager::Setup()
{
    if (KitAlive(audioSrc))
        return;
    // A source already on the object is used with its settings unchanged; playOnAwake is turned
    // off only on one added below.
    audioSrc = static_cast<VelkoEngine::AudioSource*>(EngineComponentOn(gameObject(), ClassID::AudioSource));
    if (audioSrc != nullptr)
        return;
    ::GameObject* holder = NativeUIObjectOf(this);
    std::string error;
    if (holder != nullptr && AddComponent(*holder, ClassID::AudioSource, nullptr, &error) != nullptr)
    {
        // AddComponent works on the native object, so the script-side source is looked up again.
        audioSrc = static_cast<VelkoEngine::AudioSource*>(EngineComponentOn(gameObject(), ClassID::AudioSource));
        if (audioSrc != nullptr)
            audioSrc->set_playOnAwake(false);
    }
}

void vexoUIAudioManager::Play(VelkoEngine::AudioClip* clip)
{
    // Without a live source the request is dropped silently.
    if (KitAlive(audioSrc))
        audioSrc->PlayOneShot(clip, VelkoEngine::AudioListener::volume());
}

namespace
{
const ScriptBehaviourRegistration<vexoUIAudioManager> s_VexoUIAudioManagerScript(kVexoAssemblyName, "", "vexoUIAudioManager", [](auto& c) { AddScriptApiMethods<vexoUIAudioManager>(c); });
const VelkoEngine::ClassAttributes<vexoUIAudioManager> s_VexoUIAudioManagerScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/Core/vexoUIAudioManager")};
} // namespace
void RegisterUIAudioManagerKitScript() {}

static const ScriptApiRows<vexoUIAudioManager> s_VexoUIAudioManagerRows{
    ScriptApiRow::Method<&vexoUIAudioManager::Instance>("get_Instance"),
    ScriptApiRow::Method<&vexoUIAudioManager::Play>("Play"),
};

} // namespace VexoScripts
