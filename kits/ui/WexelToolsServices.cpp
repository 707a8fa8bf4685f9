// The kit's utilities over the engine's services: sounds, web requests,
// messages, destruction, prefab instances and the clipboard.
#include <algorithm>
#include <exception>
#include <vector>

#include "Platform/Shell/Pasteboard.h"
#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/SceneObjectFilter.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Network/WWW.h"
#include "scripting-api/Object/GameObject.h"

namespace UI
{
namespace
{
// The listener the kit's sounds play from, by instance ID (0: none yet).
int32_t s_WexelListenerID = 0;

// Tries the cached listener, then the first one in the scene, then adds one to the main camera or,
// failing that, to the first camera found. With no camera the result is null and the cached ID
// returns to 0, so the next call searches afresh.
AudioListener* WexelSceneListener()
{
    // A cached listener that was disabled, or whose object went inactive, is
    // replaced: another enabled one in the scene may hear.
    auto* listener = dynamic_cast<AudioListener*>(Object::IDToPointer(s_WexelListenerID));
    if (listener != nullptr && listener->GetEnabled() && listener->GetGameObject().IsActiveInHierarchy())
        return listener;
    // A listener or camera of a prefab asset, or an inactive one, does not
    // hear for the scene (and an asset must not gain a listener).
    const std::vector<Object*> found = FindSceneObjects(ClassID::AudioListener);
    listener = found.empty() ? nullptr : static_cast<AudioListener*>(found.front());
    if (listener == nullptr)
    {
        Component* camera = FindMainCamera();
        if (camera == nullptr)
        {
            const std::vector<Object*> cameras = FindSceneObjects(ClassID::Camera);
            camera = cameras.empty() ? nullptr : static_cast<Component*>(cameras.front());
        }
        std::string error;
        if (camera != nullptr)
            listener = static_cast<AudioListener*>(AddComponent(camera->GetGameObject(), ClassID::AudioListener, nullptr, &error));
    }
    // Keeps the ID and not the pointer, so that a listener destroyed later is looked up again
    // instead of being reached through a stale address.
    s_WexelListenerID = listener != nullptr ? listener->GetInstanceID() : 0;
    return listener;
}
} // namespace

std::vector<Object*> FindSceneObjects(int32_t classID)
{
    std::vector<Object*> found;
    Object::FindObjectsOfTypeCount(classID, &found, true);
    // Drops what the scene filter rejects and keeps the rest in the order found, from which the
    // listener lookup takes the front.
    found.erase(std::remove_if(found.begin(), found.end(), [](Object* o) { return !PassesSceneFilter(*o); }), found.end());
    return found;
}

AudioSource* WexelTools::PlaySound(AudioClip* clip, float volume, float pitch)
{
    // Scaled before anything is looked up: 0.1 at a kit volume of 0.05 gives 0.005, which is below
    // the limit, and a sound that faint adds neither a listener nor a source.
    volume *= soundVolume();
    if (clip == nullptr || volume <= 0.01f)
        return nullptr;
    AudioListener* listener = WexelSceneListener();
    // The lookup tests these conditions for its cached listener; one found in the scene or newly
    // added is tested here.
    if (listener == nullptr || !listener->GetEnabled() || !listener->GetGameObject().IsActiveInHierarchy())
        return nullptr;
    GameObject& holder = listener->GetGameObject();
    // The source is added once and reused by later sounds, so each call sets the pitch anew; the
    // volume goes with the single shot instead.
    auto* source = holder.QueryComponent<AudioSource>();
    std::string error;
    if (source == nullptr)
        source = static_cast<AudioSource*>(AddComponent(holder, ClassID::AudioSource, nullptr, &error));
    if (source == nullptr)
        return nullptr;
    source->SetPitch(pitch);
    source->PlayOneShot(*clip, volume);
    return source;
}

// Allocation and construction are separate steps. An exception from the second is logged and
// becomes a null result, so callers must check before they use the request.
VelkoEngine::WWW* WexelTools::OpenURL(const std::string& url, VelkoEngine::WWWForm* form)
{
    auto* request = Trellis::New<VelkoEngine::WWW>();
    try
    {
        if (form != nullptr)
            request->Construct(Trellis::NewString(url.c_str()), form);
        else
            request->Construct(Trellis::NewString(url.c_str()));
    }
    catch (const std::exception& failure)
    {
        UIKitError(failure.what() != nullptr && *failure.what() != '\0' ? failure.what() : "<null>");
        return nullptr;
    }
    return request;
}

// The list is collected before the first message goes out, so objects created by a handler don't
// receive this round. Objects without a script wrapper are skipped, and one without a matching
// method is no error.
void WexelTools::Broadcast(const std::string& functionName, Trellis::ScriptObject* parameter)
{
    const std::vector<Object*> objects = FindSceneObjects(ClassID::GameObject);
    Trellis::ScriptString* name = Trellis::NewString(functionName.c_str());
    for (Object* object : objects)
        if (auto* go = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(object)))
            go->SendMessage(name, parameter, VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

// Queues the object with zero delay; null is ignored.
void WexelTools::DestroyImmediate(Object* object)
{
    if (object != nullptr)
        ScheduleDelayedDestroy(object, 0.0f);
}

// A null prefab gives null, and a null parent leaves the copy where instantiation put it.
// Parenting comes before the kit's components are copied, so they arrive on an object already in
// its place in the tree.
GameObject* WexelTools::AddChild(GameObject* parent, GameObject* prefab)
{
    Object* made = prefab != nullptr ? InstantiateObject(*prefab, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)) : nullptr;
    auto* go = dynamic_cast<GameObject*>(made);
    if (go != nullptr && parent != nullptr)
        PlaceUnder(*go, *parent);
    // The engine copies its own components; the kit's are copied here.
    if (go != nullptr)
        UIBehaviour::CopyHierarchy(*prefab, *go);
    return go;
}

std::string WexelTools::clipboard()
{
    return GetPasteboardString();
}

void WexelTools::set_clipboard(const std::string& text)
{
    SetPasteboardString(text);
}
} // namespace UI
