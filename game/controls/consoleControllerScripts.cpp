// The console controller's scene object, which the console plugin would call
// by message name, and the keyboard's gem spawner beside it.
#include <exception>

#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/controls/OuyaSDK.h"
#include "game/world/WorldScriptSupport.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Random.h"

namespace
{
using namespace WorldScripts;

// Besides the catch in Start, the two failure handlers pass this function's address to
// OuyaDispatch as their error sink, so its signature has to stay as those calls expect.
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
        // The scene search runs while the slot is empty. A search that yields null stores null, so
        // the next call searches again; once an object is held, later calls skip the search.
        if (ScriptInstanceSlot<OuyaGameObject>::Get() == nullptr)
            ScriptInstanceSlot<OuyaGameObject>::Set(GameScriptOf<OuyaGameObject>(Find("OuyaGameObject"), "OuyaGameObject"));
        return ScriptInstanceSlot<OuyaGameObject>::Get();
    }

    // Overwrites whatever the slot held, including a result of the search in Singleton(), so the
    // object that woke last is the one returned.
    void Awake() { ScriptInstanceSlot<OuyaGameObject>::Set(this); }
    void Start()
    {
        // The steps share one try block: if an earlier one throws a std::exception, initialize is
        // not reached, the error is logged, and Start still returns normally.
        try
        {
            VelkoEngine::Input::ResetInputAxes();
            VelkoEngine::Application::set_targetFrameRate(60);
            // The object outlives scene changes, which keeps the pointer in the instance slot
            // usable after the next scene loads.
            Object::DontDestroyOnLoad(get_gameObject());
            OuyaSDK::initialize(ToText(m_developerId));
        }
        catch (const std::exception& error)
        {
            LogOuyaError(std::string("Failed to initialize OuyaSDK exception=") + error.what());
        }
    }
    void FixedUpdate() { OuyaSDK::UpdateJoysticks(); }

    // Initializes again with the same stored id as Start. The message's argument is ignored; the
    // parameter is there for the message's shape.
    void RequestVelkoAwake(Trellis::ScriptString*) { OuyaSDK::initialize(ToText(m_developerId)); }
    void onMenuAppearing(Trellis::ScriptString*) { OuyaDispatch::MenuAppearing(); }
    void onPause() { OuyaDispatch::Pause(); }
    void onResume() { OuyaDispatch::Resume(); }
    void FetchGamerInfoSuccessListener(Trellis::ScriptString* jsonData) { OuyaDispatch::FetchGamerInfoSuccess(ToText(jsonData)); }
    // The error sink goes along with the data here, while the success and cancel listeners pass
    // none.
    void FetchGamerInfoFailureListener(Trellis::ScriptString* jsonData) { OuyaDispatch::FetchGamerInfoFailure(ToText(jsonData), &LogOuyaError); }
    void FetchGamerInfoCancelListener(Trellis::ScriptString*) { OuyaDispatch::FetchGamerInfoCancel(); }
    void InvokeOuyaFetchGamerInfoOnSuccess(Trellis::ScriptString* uuid, Trellis::ScriptString* username)
    {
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

// Each string is a literal apart from the C++ name, so renaming a method leaves the message name
// as it was, and changing the string breaks its senders. The word "template" is required because
// the type of c depends on the lambda's auto parameter.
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

// While a key "1" to "4" is held, a copy of its gem appears each frame,
// scattered within `spread` of the spawner.
struct GemSpawner : VelkoEngine::TrellisBehaviour
{
    Transform* gem1 = nullptr;
    Transform* gem2 = nullptr;
    Transform* gem3 = nullptr;
    Transform* gem4 = nullptr;
    // Largest distance of a copy from the spawner, in world units. With 5, a random point (0.6, 0,
    // 0) of the unit sphere puts the gem 3 units to the side.
    float spread = 5.0f;

    void Update()
    {
        // Built anew each frame from the fields, so a gem assigned while the game runs is picked
        // up at the next Update.
        const struct
        {
            VelkoEngine::KeyCode key;
            Transform* gem;
        } keys[] = {{VelkoEngine::KeyCode::Alpha1, gem1}, {VelkoEngine::KeyCode::Alpha2, gem2}, {VelkoEngine::KeyCode::Alpha3, gem3},
                    {VelkoEngine::KeyCode::Alpha4, gem4}};
        for (const auto& k : keys)
        {
            // An unassigned or destroyed gem skips its own key and leaves the others working. Keys
            // are tested separately, so holding "1" and "3" spawns two gems in the frame.
            if (!VelkoEngine::Input::GetKey(k.key) || !Object::op_Implicit(k.gem))
                continue;
            const Vector3 at = get_transform()->position() + VelkoEngine::Random::insideUnitSphere() * spread;
            Object::Instantiate(k.gem, at, VelkoEngine::Quaternion::identity());
        }
    }
};

// Binds the fields by name; a string changed here no longer matches values stored under the old
// name.
const GameScript<GemSpawner> s_GemSpawner("GemSpawner", [](auto& c) {
    c.Field("gem1", &GemSpawner::gem1);
    c.Field("gem2", &GemSpawner::gem2);
    c.Field("gem3", &GemSpawner::gem3);
    c.Field("gem4", &GemSpawner::gem4);
    c.Field("spread", &GemSpawner::spread);
});
} // namespace
