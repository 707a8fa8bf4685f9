/*
 * Answers what scripts ask about the network session and about an object's network view, and sends
 * calls through that view. Nearly all of the network part rests on NetworkGame and ViewOf:
 * IsNetworkCopy joins the session test with the ownership test, SharedRoleOf hands both facts to
 * SharedObjectRoleOf, and CallAllBuffered goes through CallOnView. The helpers in the namespace
 * serve the multiplayer scripts, while the functions after it are global. No state is kept here
 * between calls.
 */
#include "game/world/multiplayer/MultiplayerScriptSupport.h"

#include <algorithm>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/menu/TitleMenu.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

// At file scope, so this source shares a unit only with the scripts.
using namespace WorldScripts;

namespace MultiplayerScripts
{
bool FreshMultiplayerSlot(bool clearEnemyCount)
{
    const std::string folder = ToText(VelkoEngine::Application::persistentDataPath());
    // The preference sync is handed over as a callback, so the moment it runs is chosen by
    // WriteFreshMultiplayerData and not here.
    const NewGameResult result =
        WriteFreshMultiplayerData(GetScriptPreferences(), folder, clearEnemyCount, [] { PlayerPrefsSync(); });
    Print(result.worldFileExisted ? "file found" : "file not found");
    if (!result.ok)
        PrintError("The multiplayer world could not be written: " + result.error);
    return result.ok;
}

bool NetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

Ref<VelkoEngine::NetworkView> ViewOf(GameObject* object)
{
    return ComponentOf<VelkoEngine::NetworkView>(object, "NetworkView");
}

// Another peer's object: its view is not this peer's.
bool OwnedElsewhere(VelkoEngine::Component* self)
{
    Ref<VelkoEngine::NetworkView> view = ViewOf(self->gameObject());
    // An object without a view counts as not owned elsewhere, so callers treat it as their own.
    return view && !view->isMine();
}

void CallAllBuffered(VelkoEngine::Component* self, const char* name, Trellis::ScriptObject* argument)
{
    // The result is dropped: on an object without a view the call goes nowhere and nothing is
    // reported.
    CallOnView(self->gameObject(), name, VelkoEngine::RPCMode::AllBuffered, {argument});
}

float LobbyFall(Ref<VelkoEngine::CharacterController> controller, float speed, float dt)
{
    // The ground value replaces the speed gathered in a fall, so the next fall starts from -1. In
    // the air a speed of -1 becomes -2 after 0.02 seconds. A null controller counts as airborne.
    return controller && controller->isGrounded() ? -1.0f : speed + dt * -50.0f;
}

void SetScaleX(Transform* transform, float x)
{
    const Vector3 scale = transform->localScale();
    transform->set_localScale(Vector3(x, scale.y, scale.z));
}

using VelkoEngine::Input;
using VelkoEngine::KeyCode;

bool LeavePressed()
{
    return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) || Input::GetButtonDown("p1jump") ||
           Input::GetButtonDown("p1skill") || Input::GetButtonDown("p1power") || Input::GetMouseButtonDown(0);
}
} // namespace MultiplayerScripts

// The host calls of HostCalls.h.
bool IsNetworkCopy(VelkoEngine::Component* component)
{
    // Outside a network game the answer is false whatever the view says.
    return MultiplayerScripts::NetworkGame() && MultiplayerScripts::OwnedElsewhere(component);
}

bool CallOnView(VelkoEngine::GameObject* object, const char* name, VelkoEngine::RPCMode mode, std::initializer_list<Trellis::ScriptObject*> arguments)
{
    Ref<VelkoEngine::NetworkView> view = MultiplayerScripts::ViewOf(object);
    if (!view)
        return false;
    Trellis::ScriptArrayOf<Trellis::ScriptObject*>* list = nullptr;
    // Without arguments the list stays null and is passed on that way; otherwise the arguments are
    // copied into a new script array in their given order.
    if (arguments.size() > 0)
    {
        list = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(
            Trellis::NewArray(Trellis::GetSystemObjectClass(), arguments.size()));
        std::copy(arguments.begin(), arguments.end(), list->Data());
    }
    view->RPC(Text(name), mode, list);
    return true;
}

void KeepPlayersApart(VelkoEngine::Component* deer)
{
    if (!MultiplayerScripts::NetworkGame())
        return;
    Ref own = ComponentOf<VelkoEngine::Collider>(deer->gameObject(), "Collider");
    if (!own)
        return;
    // Only the objects found at the time of the call are paired with this deer; one that appears
    // later needs another call.
    for (const char* tag : {"Player", "invisible"})
    {
        GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text(tag));
        for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
        {
            GameObject* other = found->Data()[i];
            Ref theirs = ComponentOf<VelkoEngine::Collider>(other, "Collider");
            // The search by tag can return the deer itself, which is skipped, as are objects
            // without a view or a collider.
            if (other != deer->gameObject() && MultiplayerScripts::ViewOf(other) && theirs)
                VelkoEngine::Physics::IgnoreCollision(own, theirs);
        }
    }
}

SharedObjectRole SharedRoleOf(VelkoEngine::Component* component)
{
    return SharedObjectRoleOf(VelkoEngine::Network::isServer(), VelkoEngine::Network::isClient(),
                              static_cast<bool>(MultiplayerScripts::ViewOf(component->gameObject())));
}

// Not the opposite of OwnedElsewhere: for an object without a view both are false.
bool ViewIsMine(VelkoEngine::GameObject* object)
{
    Ref<VelkoEngine::NetworkView> view = MultiplayerScripts::ViewOf(object);
    return view && view->isMine();
}
