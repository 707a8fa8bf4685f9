// The console controller's scene object, which the console plugin would call
// by message name.
#include <exception>

#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/controls/OuyaSDK.h"
#include "game/world/WorldScriptSupport.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"

namespace OuyaGameObjectFile {
using namespace WorldScripts;

// Receives the console plugin's messages by name and passes them to OuyaDispatch, turning script
// strings into plain text on the way. Awake records the instance, Start sets up input, frame rate
// and the developer id, and FixedUpdate calls the joystick update. This function is handed to
// OuyaDispatch as its error logger, so the dispatcher can report errors without using the engine's
// Debug class itself.
void LogOuyaError(const std::string& line)
{
    VelkoEngine::Debug::LogError(Text(line));
}

struct OuyaGameObject : VelkoEngine::TrellisBehaviour
{
    // The game's id for the console's services: configuration of the object.
    Trellis::ScriptString* m_developerId = nullptr;

    // The scene's object "OuyaGameObject" when none woke yet.
    static OuyaGameObject* Singleton()
    {
        // The search by name happens only while the slot is empty. Once it holds an instance,
        // later calls return that one without searching.
        if (ScriptInstanceSlot<OuyaGameObject>::Get() == nullptr)
            ScriptInstanceSlot<OuyaGameObject>::Set(GameScriptOf<OuyaGameObject>(Find("OuyaGameObject"), "OuyaGameObject"));
        return ScriptInstanceSlot<OuyaGameObject>::Get();
    }

    // The latest instance to wake takes the slot, replacing one that was found or woke earlier.
    void Awake() { ScriptInstanceSlot<OuyaGameObject>::Set(this); }
    void Start()
    {
        // The steps run in order, so if an earlier one throws, initialize is not reached. A
        // standard exception is logged and goes no further, and the object stays in the scene.
        try
        {
            VelkoEngine::Input::ResetInputAxes();
            VelkoEngine::Application::set_targetFrameRate(60);
            // Keeps the object across scene loads, so messages sent to it by name still find it
            // afterwards.
            Object::DontDestroyOnLoad(gameObject());
            OuyaSDK::initialize(ToText(m_developerId));
        }
        catch (const std::exception& error)
        {
            LogOuyaError(std::string("Failed to initialize OuyaSDK exception=") + error.what());
        }
    }
    void FixedUpdate() { OuyaSDK::UpdateJoysticks(); }

    // Does the last step of Start again; initialize merely stores the id, so a repeat overwrites
    // it with the field's current text.
    void RequestVelkoAwake(Trellis::ScriptString*) { OuyaSDK::initialize(ToText(m_developerId)); }
    void onMenuAppearing(Trellis::ScriptString*) { OuyaDispatch::MenuAppearing(); }
    void onPause() { OuyaDispatch::Pause(); }
    void onResume() { OuyaDispatch::Resume(); }
    void FetchGamerInfoSuccessListener(Trellis::ScriptString* jsonData) { OuyaDispatch::FetchGamerInfoSuccess(ToText(jsonData)); }
    // Both failure handlers pass the logger along, because the dispatcher logs the error before it
    // tells the listeners.
    void FetchGamerInfoFailureListener(Trellis::ScriptString* jsonData) { OuyaDispatch::FetchGamerInfoFailure(ToText(jsonData), &LogOuyaError); }
    void FetchGamerInfoCancelListener(Trellis::ScriptString*) { OuyaDispatch::FetchGamerInfoCancel(); }
    void InvokeOuyaFetchGamerInfoOnSuccess(Trellis::ScriptString* uuid, Trellis::ScriptString* username)
    {
        // Skips the JSON step of the listener handlers above: uuid and username arrive as separate
        // arguments and go straight to the listeners.
        OuyaDispatch::InvokeFetchGamerInfoOnSuccess(ToText(uuid), ToText(username));
    }
    void InvokeOuyaFetchGamerInfoOnFailure(int32_t errorCode, Trellis::ScriptString* errorMessage)
    {
        OuyaDispatch::InvokeFetchGamerInfoOnFailure(errorCode, ToText(errorMessage), &LogOuyaError);
    }
    void InvokeOuyaFetchGamerInfoOnCancel() { OuyaDispatch::InvokeFetchGamerInfoOnCancel(); }
    void DebugLog(Trellis::ScriptString* message) { VelkoEngine::Debug::Log(message); }
    void DebugLogError(Trellis::ScriptString* message) { VelkoEngine::Debug::LogError(message); }
};

// The strings are the message names a sender has to use, so they must stay as they are even if a
// method is renamed. Singleton, Awake, Start and FixedUpdate are not listed.
const GameScript<OuyaGameObject> s_OuyaGameObject("OuyaGameObject", [](auto& c) {
    c.Field("m_developerId", &OuyaGameObject::m_developerId);
    c.template Method<&OuyaGameObject::RequestVelkoAwake>("RequestVelkoAwake");
    c.template Method<&OuyaGameObject::onMenuAppearing>("onMenuAppearing");
    c.template Method<&OuyaGameObject::onPause>("onPause");
    c.template Method<&OuyaGameObject::onResume>("onResume");
    c.template Method<&OuyaGameObject::FetchGamerInfoSuccessListener>("FetchGamerInfoSuccessListener");
    c.template Method<&OuyaGameObject::FetchGamerInfoFailureListener>("FetchGamerInfoFailureListener");
    c.template Method<&OuyaGameObject::FetchGamerInfoCancelListener>("FetchGamerInfoCancelListener");
    c.template Method<&OuyaGameObject::InvokeOuyaFetchGamerInfoOnSuccess>("InvokeOuyaFetchGamerInfoOnSuccess");
    c.template Method<&OuyaGameObject::InvokeOuyaFetchGamerInfoOnFailure>("InvokeOuyaFetchGamerInfoOnFailure");
    c.template Method<&OuyaGameObject::InvokeOuyaFetchGamerInfoOnCancel>("InvokeOuyaFetchGamerInfoOnCancel");
    c.template Method<&OuyaGameObject::DebugLog>("DebugLog");
    c.template Method<&OuyaGameObject::DebugLogError>("DebugLogError");
});
} // namespace OuyaGameObjectFile
