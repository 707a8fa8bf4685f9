// Stand-ins until the title menu and the deer exist: a key that starts a new
// game from the title scene, and a walker that moves the "Player" object
// with the arrow keys so that the world has someone to build around.
#include "game/GameScripts.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "game/world/WorldText.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Input;

// Space, return or a touch starts a new game in `slot` (normal mode) and
// opens the play scene, as the title menu's new game does.
struct newGameKey : VelkoEngine::TrellisBehaviour
{
    int32_t slot = 1;
    bool started = false;

    void Start() { Print("newGameKey: press space to start"); }

    void Update()
    {
        if (started || !(Input::GetKeyDown(Text("space")) || Input::GetKeyDown(Text("return")) || Input::GetMouseButtonDown(0)))
            return;
        started = true;
        PlayerPrefs::SetInt(Text(kSaveNumKey), slot);
        ResetSlotKeys(GetScriptPreferences(), slot);
        PlayerPrefs::SetInt(Text(SlotKey("gameMode", slot)), 1);
        std::string error;
        const std::string folder = ToText(VelkoEngine::Application::persistentDataPath());
        if (!WriteWorldFile(WorldFilePath(folder, slot), NewWorldText(NewWorldKind::kNewGame), error))
            PrintError("The new world could not be written: " + error);
        Print("newGameKey: a new game in slot " + std::to_string(slot));
        VelkoEngine::Application::LoadLevel(Text("mainLevel"));
    }
};

const GameScript<newGameKey> s_NewGameKey("newGameKey", [](auto& c) { c.Field("slot", &newGameKey::slot); });

struct walkerStandIn : VelkoEngine::TrellisBehaviour
{
    float speed = 20.0f;

    void Update()
    {
        float direction = 0.0f;
        if (Input::GetKey(Text("right")))
            direction += 1.0f;
        if (Input::GetKey(Text("left")))
            direction -= 1.0f;
        if (direction == 0.0f)
            return;
        VelkoEngine::Transform* transform = get_transform();
        const Vector3 position = transform->position();
        transform->set_position(Vector3(position.x + direction * speed * VelkoEngine::Time::deltaTime(), position.y, position.z));
    }
};

const GameScript<walkerStandIn> s_WalkerStandIn("walkerStandIn", [](auto& c) { c.Field("speed", &walkerStandIn::speed); });
} // namespace
