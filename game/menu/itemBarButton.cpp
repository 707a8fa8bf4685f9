// Brings the item bar back on a touch screen: touching it shows the bar.
#include "game/GameScripts.h"
#include "game/menu/InventoryScreen.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace itemBarButtonFile {
using namespace MenuScripts;

// Polls for a controller, keeps the button's visibility in step with it, and on touch tells the
// item bar which button was pressed. Start switches the whole object off for a save slot with a
// nonzero reincarnationType. After that Update feeds the connection flag to state, whose signed
// answer picks enableButton or disableButton. A touch goes the other way, out to itemBar and then
// into hideButton.
struct itemBarButton : VelkoEngine::TrellisBehaviour
{
    GameObject* itemBar = nullptr;
    bool isEnabled = true;
    bool connected = false;
    // Seconds left until the next controller poll; starting at zero makes the first Update poll at
    // once.
    float checkIn = 0.0f;
    ItemBarButton state;

    void Start()
    {
        const int32_t slot = PlayerPrefs::GetInt(Text(kSaveNumKey));
        if (PlayerPrefs::GetInt(Text(SlotKey("reincarnationType", slot))) != 0)
            gameObject()->SetActive(false);
    }

    void Update()
    {
        checkIn -= VelkoEngine::Time::deltaTime();
        if (checkIn <= 0.0f)
        {
            auto* names = Input::GetJoystickNames();
            // A null list and an empty one both count as no controller.
            connected = names != nullptr && names->Length() > 0;
            checkIn = 2.0f;
        }
        // Negative hides, positive shows, and zero leaves the texture alone.
        const int32_t change = state.Update(connected);
        isEnabled = state.IsEnabled();
        if (change < 0)
            disableButton();
        else if (change > 0)
            enableButton();
    }

    void OnMouseEnter()
    {
        if (Alive(itemBar))
            itemBar->SendMessage(Text("buttonPressed"), Text(NameOf(gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        hideButton();
    }

    void Place(float alpha, float y)
    {
        SetAlpha(OwnTexture(this), alpha);
        Transform* transform = this->transform();
        Vector3 position = transform->position();
        position.y = y;
        transform->set_position(position);
    }
    // These two work through alpha and height, apart from disableButton and enableButton, which go
    // through Show.
    void hideButton() { Place(0.0f, ItemBarButton::kHiddenY); }
    void showButton() { Place(ItemBarButton::kShownAlpha, ItemBarButton::kShownY); }
    void disableButton() { Show(OwnTexture(this), false); }
    void enableButton() { Show(OwnTexture(this), true); }
};

const GameScript<itemBarButton> s_ItemBarButton("itemBarButton", [](auto& c) {
    c.Field("itemBar", &itemBarButton::itemBar);
    c.template Method<&itemBarButton::hideButton>("hideButton");
    c.template Method<&itemBarButton::showButton>("showButton");
    c.template Method<&itemBarButton::disableButton>("disableButton");
    c.template Method<&itemBarButton::enableButton>("enableButton");
});
} // namespace itemBarButtonFile
