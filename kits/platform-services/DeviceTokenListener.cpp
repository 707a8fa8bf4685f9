/*
 * Creates a game object that carries the token listener and keeps that object alive across scene
 * loads.
 */
#include "kits/platform-services/DeviceTokenListener.h"

#include <cmath>
#include <limits>

#include "Platform/Services/NotificationPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptValues.h"

DeviceTokenListener* DeviceTokenListener::Create()
{
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString("DeviceTokenListener"));
    VelkoEngine::Object* made = holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<DeviceTokenListener>()));
    // Goes from the scripting object to its native component and back to the typed instance.
    // Either step may find nothing, and Create then returns null, so callers must test the result.
    auto* native = made != nullptr ? static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(made)) : nullptr;
    return native != nullptr ? static_cast<DeviceTokenListener*>(native->GetInstance()) : nullptr;
}

void DeviceTokenListener::Awake()
{
    // Applies to the whole game object, not just this component.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

namespace
{
const ScriptBehaviourRegistration<DeviceTokenListener> s_DeviceTokenListenerScript("KitScripts.dll", "", "DeviceTokenListener",
                                                                                   [](auto&) {});
} // namespace
