// A plant the deer eats: the deer steps into its trigger and presses down
// (or simply touches a plant eaten on touch); the deer is fed, the slot's
// eating counters grow and the plant goes. A plant with no ground under it
// goes too.
#include "game/GameScripts.h"
#include "game/world/FoodPlants.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Input;

// Both trigger callbacks use this test, so whatever can enter as an eater is also recognised when
// it leaves. The validity check comes first because the tag is read through the collider's game
// object.
bool IsEaterTag(VelkoEngine::Collider* other)
{
    if (!Object::op_Implicit(other))
        return false;
    const std::string tag = ToText(other->get_gameObject()->get_tag());
    return tag == "Player" || tag == "invisible";
}

struct food : VelkoEngine::TrellisBehaviour
{
    int32_t healthAmount = 1;
    GameObject* eatParticles = nullptr;
    bool eatOnTouch = false;
    bool canEat = false;
    GameObject* target = nullptr;
    bool mobilePressed = false;
    GameObject* joyIn = nullptr;
    GameObject* joyOut = nullptr;
    // Read once in Start; eatPlant passes it to EatPlant as the slot that the meal is counted for.
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        joyIn = Find("GUI/joystickinner");
        joyOut = Find("GUI/joystickouter");
    }

    void Update()
    {
        Transform* transform = get_transform();
        // The ray follows the plant's own down axis, not the world's, so a tilted plant looks for
        // ground along its tilt. Returning here keeps a plant that is going away from also being
        // eaten by the input checks below.
        if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
        {
            Object::Destroy(get_gameObject());
            return;
        }
        const bool eatInput = Input::GetKeyDown(Text("down")) || Input::GetKeyDown(Text("s"));
        if (eatInput && canEat)
            eatPlant(target);
        if (Input::touchCount() < 1)
            mobilePressed = false;
        // An inner stick lower on screen than the outer one counts as pressing down. canEat is
        // tested again because the key press above may already have eaten the plant, and doDestroy
        // clears it.
        if (Object::op_Implicit(joyIn) && Object::op_Implicit(joyOut) && canEat &&
            joyIn->get_transform()->position().y < joyOut->get_transform()->position().y)
            eatPlant(target);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!IsEaterTag(other))
            return;
        target = other->get_gameObject();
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

    void eatPlant(GameObject* eater)
    {
        // Eaten once: the plant is gone at the end of the frame.
        if (!Object::op_Implicit(eater) || !get_enabled())
            return;
        // EatPlant decides whether the meal counts and which achievements it completes. If it
        // reports nothing eaten, the plant stays enabled and can be tried again.
        const PlantMeal meal = EatPlant(GetScriptPreferences(), saveNum, NameOf(get_gameObject()));
        if (!meal.eaten)
            return;
        GameObject* achievements = Find("achievementManager");
        for (const std::string& achievement : meal.achievements)
            Send(achievements, "completedAchievement", Text(achievement));
        Broadcast(eater, "gotFood", Boxed<int32_t>(healthAmount));
        doDestroy();
    }

    // Removes the plant without a meal: EatPlant is not called and nobody receives gotFood.
    void stoleFood() { doDestroy(); }

    // Object::Destroy leaves the object in place until the end of the frame, so the script is
    // disabled first. A second eatPlant call in that frame then stops at its get_enabled check.
    void doDestroy()
    {
        set_enabled(false);
        canEat = false;
        if (Object::op_Implicit(eatParticles))
            InstantiateAt(eatParticles, get_transform()->position());
        Object::Destroy(get_gameObject());
    }
};

const GameScript<food> s_Food("food", [](auto& c) {
    c.Field("healthAmount", &food::healthAmount);
    c.Field("eatParticles", &food::eatParticles);
    c.Field("eatOnTouch", &food::eatOnTouch);
    c.template Method<&food::eatPlant>("eatPlant");
    c.template Method<&food::stoleFood>("stoleFood");
    c.template Method<&food::doDestroy>("doDestroy");
});
} // namespace
