// The HUD's row of six slots: selection, use and the slide off screen.
#include <memory>

#include "game/GameScripts.h"
#include "game/menu/InventoryScreen.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace gameplaySelectorFile {
using namespace MenuElements;
using VelkoEngine::KeyCode;
using GUITextureArray = Trellis::ScriptArrayOf<GUITexture*>;
using GUITextArray = Trellis::ScriptArrayOf<GUIText*>;

struct gameplaySelector : VelkoEngine::TrellisBehaviour
{
    GUITexture* selector = nullptr;
    GUITextureArray* slots = nullptr;
    GUITextArray* amounts = nullptr;
    GUITexture* mobilePowerButton = nullptr;
    GameObject* itemBarButton = nullptr;
    GameObject* player = nullptr;
    int32_t saveNum = 0;
    bool mobilePositionState = true;
    bool connected = false;
    std::unique_ptr<ItemBar> model;

    ItemBar& Model()
    {
        if (model == nullptr)
            model = std::make_unique<ItemBar>();
        return *model;
    }

    void Awake() { StartCoroutine(CheckForControllers()); }

    // Whether a game controller is connected, looked at every second; a
    // change is logged.
    ScriptEnumerator* CheckForControllers()
    {
        for (;;)
        {
            auto* names = Input::GetJoystickNames();
            const bool listed = names != nullptr && names->Length() > 0;
            if (listed != connected)
            {
                connected = listed;
                VelkoEngine::Debug::Log(Text(connected ? "Connected" : "Disconnected"));
            }
            co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        }
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        // In a network game this peer's deer comes with "getPlayer".
        if (!MultiplayerScripts::NetworkGame())
            player = Find("Player");
        Model().SetReincarnationType(PlayerPrefs::GetInt(Text(SlotKey("reincarnationType", saveNum))));
        // The power button starts with the selected slot's icon, even over a
        // "button-mobile" picture. Without slots the start stops with an
        // error; a scene with no power button (no touch screen) skips it
        // quietly, as the icon's step of every frame does.
        GUITexture* slot = Needed(NeededAt(slots, Model().AssignSlot() - 1));
        if (Alive(mobilePowerButton))
            mobilePowerButton->set_texture(slot->texture());
    }

    float BarY() { return transform()->position().y; }
    void SetBarY(float y)
    {
        Transform* transform = this->transform();
        Vector3 position = transform->position();
        position.y = y;
        transform->set_position(position);
    }

    // A missing selector, or slots fewer than the selected one's number,
    // stop the handling with a null-reference or index error.
    void MoveSelector()
    {
        GUITexture* slot = Needed(NeededAt(slots, Model().AssignSlot() - 1));
        Transform* transform = Needed(selector)->transform();
        Vector3 position = transform->position();
        position.x = slot->transform()->position().x;
        transform->set_position(position);
    }

    void Update()
    {
        ItemBar::Input input;
        input.timeScale = VelkoEngine::Time::timeScale();
        input.deltaTime = VelkoEngine::Time::deltaTime();
        if (input.timeScale == 1.0f)
        {
            const int32_t width = VelkoEngine::Screen::width();
            const int32_t height = VelkoEngine::Screen::height();
            for (int32_t i = 0; i < Input::touchCount(); ++i)
            {
                const VelkoEngine::Touch touch = Input::GetTouch(i);
                ItemBar::Touch seen;
                seen.beganInZone = touch.phase() == VelkoEngine::TouchPhase::Began &&
                                   ItemBar::InPowerZone(touch.position().x, touch.position().y, width, height);
                seen.ended = touch.phase() == VelkoEngine::TouchPhase::Ended;
                input.touches.push_back(seen);
            }
            input.powerButton = Input::GetButtonDown("key1power") || Input::GetButtonDown("p1power");
            for (int32_t n = 0; n < ItemBar::kSlots; ++n)
                input.numberKeys[n] = Input::GetKeyDown(static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha1) + n));
            input.leftButton = Input::GetButtonDown("p1leftbumper") || Input::GetButtonDown("key1barleft");
            input.rightButton = Input::GetButtonDown("p1rightbumper") || Input::GetButtonDown("key1barright");
        }
        input.controllerConnected = connected;
        input.hasPlayer = Alive(player);
        const ItemBar::Result result = Model().Update(BarY(), input, [this](const ItemBar::Message& message)
                                                      { Broadcast(player, message.name, Boxed(VelkoEngine::Vector2(float(message.slot), float(message.entry)))); });
        // Only a selection moves the selector: a missing one stops that
        // frame's handling, and the frames between selections run whole.
        if (result.selectorMoves)
            MoveSelector();
        SetBarY(result.y);
        if (result.showButton)
            Send(itemBarButton, "showButton");
        GUITexture* slot = ElementAt(slots, Model().AssignSlot() - 1);
        if (Alive(mobilePowerButton) && Alive(slot))
        {
            VelkoEngine::Texture* current = mobilePowerButton->texture();
            if (!Alive(current) || NameOf(current) != "button-mobile")
                mobilePowerButton->set_texture(slot->texture());
        }
    }

    void resetBar()
    {
        float y = BarY();
        Model().ResetBar(y);
        SetBarY(y);
    }

    void updateSlotId(Vector3 param)
    {
        const int32_t index = int32_t(param.x);
        if (!Model().UpdateSlotId(index, int32_t(param.y), int32_t(param.z)))
            return;
        SetText(Needed(NeededAt(amounts, index)), ItemBar::AmountText(int32_t(param.z)));
    }

    void switchAssign(Trellis::ScriptString* name)
    {
        float y = BarY();
        if (Model().SwitchAssign(ToText(name), y))
        {
            SetBarY(y);
            MoveSelector();
        }
    }

    void buttonPressed(Trellis::ScriptString*) { resetBar(); }
    // Ten seconds without powers after turning into a toad.
    ScriptEnumerator* playerIsToad()
    {
        Model().SetCanUsePower(false);
        co_yield VelkoEngine::WaitForSeconds::New(10.0f);
        Model().SetCanUsePower(true);
    }
    void dropItemBar() { mobilePositionState = false; }
    void recoverItemBar() { mobilePositionState = true; }
    void getPlayer(GameObject* other) { player = other; }
};

const GameScript<gameplaySelector> s_GameplaySelector("gameplaySelector", [](auto& c) {
    c.Field("selector", &gameplaySelector::selector);
    c.Field("slots", &gameplaySelector::slots);
    c.Field("amounts", &gameplaySelector::amounts);
    c.Field("mobilePowerButton", &gameplaySelector::mobilePowerButton);
    c.Field("itemBarButton", &gameplaySelector::itemBarButton);
    c.template Method<&gameplaySelector::resetBar>("resetBar");
    c.template Method<&gameplaySelector::updateSlotId>("updateSlotId");
    c.template Method<&gameplaySelector::switchAssign>("switchAssign");
    c.template Method<&gameplaySelector::buttonPressed>("buttonPressed");
    c.template Method<&gameplaySelector::playerIsToad>("playerIsToad");
    c.template Method<&gameplaySelector::dropItemBar>("dropItemBar");
    c.template Method<&gameplaySelector::recoverItemBar>("recoverItemBar");
    c.template Method<&gameplaySelector::getPlayer>("getPlayer");
    c.template Method<&gameplaySelector::CheckForControllers>("CheckForControllers");
});
} // namespace gameplaySelectorFile
