// A plant the deer eats: the deer steps into its trigger and presses down
// (or simply touches a plant eaten on touch); the deer is fed, the slot's
// eating counters grow and the plant goes. A plant with no ground under it
// goes too.
#include "game/GameScripts.h"
#include "game/player/GrowthStages.h"
#include "game/world/pickups/FoodPlants.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace foodFile
{
using namespace WorldScripts;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

bool IsEaterTag(Ref<VelkoEngine::Collider> other)
{
    if (!other)
        return false;
    const std::string tag = ToText(other->gameObject()->tag());
    return tag == "Player" || tag == "invisible";
}

struct food : VelkoEngine::TrellisBehaviour
{
    int32_t healthAmount = 1;
    Ref<GameObject> eatParticles = nullptr;
    bool eatOnTouch = false;
    bool canEat = false;
    GameObject* target = nullptr;
    bool mobilePressed = false;
    Ref<GameObject> joyIn = nullptr;
    Ref<GameObject> joyOut = nullptr;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        joyIn = Find("GUI/joystickinner");
        joyOut = Find("GUI/joystickouter");
    }

    void Update()
    {
        // No ground under it: the host removes a shared plant for every
        // peer, a client waits for that.
        Transform* transform = this->transform();
        if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
        {
            switch (SharedRoleOf(this))
            {
            case SharedObjectRole::kLocal:
                Object::Destroy(gameObject());
                return;
            case SharedObjectRole::kHost:
                VelkoEngine::Network::Destroy(gameObject());
                return;
            case SharedObjectRole::kClient:
                break;
            }
        }
        // Down on the keys, the stick or the pad, or the controller's
        // button 6.
        const bool eatInput = Input::GetButtonDown("key1down") || Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S) ||
                              Input::GetAxis("p1vertical") > 0.75f || Input::GetAxis("win-dpad-vert") > 0.75f ||
                              Input::GetAxis("lin-dpad-vert") > 0.75f || Input::GetKeyDown(356);
        if (eatInput && canEat)
            eatPlant(target);
        // A finger in the middle third of the screen eats, once per touch.
        const int32_t touches = Input::touchCount();
        if (touches < 1)
        {
            mobilePressed = false;
        }
        else if (!mobilePressed)
        {
            const int32_t third = VelkoEngine::Screen::width() / 3;
            for (int32_t i = 0; i < touches && !mobilePressed; ++i)
            {
                const float x = Input::GetTouch(i).position().x;
                if (x > float(third) && x < float(2 * third))
                {
                    mobilePressed = true;
                    if (canEat)
                        eatPlant(target);
                }
            }
        }
        if (joyIn && joyOut && canEat &&
            joyIn->transform()->position().y < joyOut->transform()->position().y)
            eatPlant(target);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!IsEaterTag(other))
            return;
        target = other->gameObject();
        canEat = true;
        if (eatOnTouch)
            eatPlant(target);
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (!IsEaterTag(other))
            return;
        target = nullptr;
        canEat = false;
    }

    void eatPlant(Ref<GameObject> eater)
    {
        // Eaten once: the plant is gone at the end of the frame.
        if (!eater || !enabled())
            return;
        // In a network game only this peer's own deer eats here.
        const bool networkGame = VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
        if (networkGame && !ViewIsMine(eater))
            return;
        const PlantMeal meal = EatPlant(GetScriptPreferences(), saveNum, NameOf(gameObject()));
        if (!meal.eaten)
            return;
        for (const std::string& achievement : meal.achievements)
            Report(achievement.c_str());
        Broadcast(eater, "gotFood", Boxed<int32_t>(healthAmount));
        Remove();
    }

    void checkFoodAchieve() { Claim("hungryJack"); }
    void checkMushroomAchieve() { Claim("foodie"); }

    void stoleFood() { Remove(); }

    // A shared plant goes on every peer by the network; any other here.
    void Remove()
    {
        if (SharedRoleOf(this) == SharedObjectRole::kLocal || !CallOnView(gameObject(), "doDestroy", VelkoEngine::RPCMode::All))
            doDestroy();
    }

    void Claim(const char* achievement)
    {
        if (GrowthStages::ClaimAchievement(GetScriptPreferences(), achievement))
            Report(achievement);
    }

    void Report(const char* achievement) { Send(Find("achievementManager"), "completedAchievement", Text(achievement)); }

    void doDestroy()
    {
        set_enabled(false);
        canEat = false;
        if (eatParticles)
            InstantiateAt(eatParticles, transform()->position());
        Object::Destroy(gameObject());
    }
};

const GameScript<food> s_Food("food", [](auto& c) {
    c.Field("healthAmount", &food::healthAmount);
    c.Field("eatParticles", &food::eatParticles);
    c.Field("eatOnTouch", &food::eatOnTouch);
    c.Field("canEat", &food::canEat);
    c.Field("target", &food::target);
    c.Field("mobilePressed", &food::mobilePressed);
    c.Field("joyIn", &food::joyIn);
    c.Field("joyOut", &food::joyOut);
    c.Field("saveNum", &food::saveNum);
    c.template Method<&food::eatPlant>("eatPlant");
    c.template Method<&food::checkFoodAchieve>("checkFoodAchieve");
    c.template Method<&food::checkMushroomAchieve>("checkMushroomAchieve");
    c.template Method<&food::stoleFood>("stoleFood");
    c.template Method<&food::doDestroy>("doDestroy").template Attribute<VelkoEngine::RPC>();
});
} // namespace foodFile
