// A quest item or relic the deer picks up: it moves the quest on, shows
// the pickup notice and is gone for good.
#include "game/GameScripts.h"
#include "game/story/Quests.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Rendering/Camera.h"

namespace questItemFile {
using namespace StoryComponents;

// The HUD's pickup notice, started where `position` is on the gameplay
// camera's screen.
void ShowPickupNotice(GameObject* cam, GameObject* notice, VelkoEngine::Texture* picture, const Vector3& position)
{
    static Trellis::ScriptSystemType* cameraType = EngineType("Camera");
    auto* camera = Alive(cam) && cameraType != nullptr ? static_cast<VelkoEngine::Camera*>(cam->GetComponent(cameraType)) : nullptr;
    const float width = float(VelkoEngine::Screen::width()), height = float(VelkoEngine::Screen::height());
    // Besides a missing camera this catches a zero-sized screen, which would make the divisions
    // below meaningless. Only the notice is dropped; the caller carries on with the pickup.
    if (!Alive(camera) || width <= 0.0f || height <= 0.0f)
    {
        PrintError("questItem: no gameplay camera to place the item's notice");
        return;
    }
    const Vector3 screen = camera->WorldToScreenPoint(position);
    // Turns pixels into fractions of the screen: x 480 on a 1920 pixel wide screen becomes 0.25.
    // Depth is set to 0.
    GameObject* shown = InstantiateAt(notice, Vector3(screen.x / width, screen.y / height, 0.0f));
    if (GUITexture* texture = TextureOf(shown); Alive(texture))
        texture->set_texture(picture);
}

// Start decides whether the item still belongs in the world and arms it after a short wait;
// OnTriggerEnter then does the whole pickup in one go. saveNum has to be set first, since each
// saved value for the item's quest goes to that slot.
struct questItem : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* itemName = nullptr;
    VelkoEngine::Texture* guiTxtr = nullptr;
    GameObject* guiAnimation = nullptr;
    GameObject* takeParticle = nullptr;
    int32_t questId = 0;
    int32_t questStage = 2;
    bool isRelic = false;
    int32_t relicNumber = 0;
    GameObject* cam = nullptr;
    bool canPickup = false;
    GameObject* target = nullptr;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        // An item whose quest stage has passed doesn't come back on reload. Destroy doesn't leave
        // the coroutine, so the lines below still run for it.
        if (QuestPassed(ReadQuestProgress(GetScriptPreferences(), saveNum), questId, questStage))
            Object::Destroy(gameObject());
        target = FindTagged("Player");
        Collider* own = FirstColliderOf(gameObject());
        Collider* deer = FirstColliderOf(target);
        // Keeps the item from blocking the deer. Only the first collider found on each object is
        // paired off.
        if (Alive(own) && Alive(deer))
            VelkoEngine::Physics::IgnoreCollision(deer, own);
        cam = Find("001 - Camera/Gameplay Camera");
        // Half a second in which touching the item does nothing, so one that appears on top of the
        // deer isn't taken at once.
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        canPickup = true;
    }

    void Update()
    {
        static Trellis::ScriptSystemType* bodyType = EngineType("Rigidbody");
        auto* body = EngineComponent<VelkoEngine::Rigidbody>(this, bodyType);
        if (!Alive(body))
            return;
        Vector3 velocity = body->velocity();
        // Caps the falling speed: -22 becomes -15, while -10, upward and sideways motion stay as
        // they are.
        if (velocity.y < -15.0f)
        {
            velocity.y = -15.0f;
            body->set_velocity(velocity);
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!canPickup || DeerOf(other) == nullptr)
            return;
        // Cleared before anything else, so another of the deer's colliders entering can't collect
        // the item twice.
        canPickup = false;
        SlotPreferences& preferences = GetScriptPreferences();
        SetQuestFlag(preferences, saveNum, ToText(itemName));
        const Vector3 at = transform()->position();
        ShowPickupNotice(cam, guiAnimation, guiTxtr, at);
        InstantiateAt(takeParticle, at);
        WriteQuestProgress(preferences, saveNum, questId, questStage);
        if (isRelic)
        {
            // Holds the number of the relic taken last, not a count, so picking up a lower number
            // later lowers it.
            preferences.SetInt(SlotKey("relicStage", saveNum), relicNumber);
            if (relicNumber == 1)
                Broadcast(Find("tutorialBox"), "setTutorial", Boxed<VelkoEngine::Vector2>(VelkoEngine::Vector2(11.0f, 1.0f)));
            // This key isn't built with SlotKey as relicStage is. The stored 1 keeps the
            // achievement from being reported again.
            if (relicNumber == 6 && preferences.GetInt("statuesque") == 0)
            {
                if (GameObject* manager = Find("achievementManager"); Alive(manager))
                    manager->SendMessage(Text("completedAchievement"), Text("statuesque"), VelkoEngine::SendMessageOptions::RequireReceiver);
                preferences.SetInt("statuesque", 1);
            }
        }
        Object::Destroy(gameObject());
    }

    // Does nothing, but is registered so that a call by this name finds a method.
    void alreadyUsed() {}
};

const GameScript<questItem> s_QuestItem("questItem", [](auto& c) {
    c.Field("itemName", &questItem::itemName);
    c.Field("guiTxtr", &questItem::guiTxtr);
    c.Field("guiAnimation", &questItem::guiAnimation);
    c.Field("takeParticle", &questItem::takeParticle);
    c.Field("questId", &questItem::questId);
    c.Field("questStage", &questItem::questStage);
    c.Field("isRelic", &questItem::isRelic);
    c.Field("relicNumber", &questItem::relicNumber);
    c.Field("cam", &questItem::cam);
    c.Field("canPickup", &questItem::canPickup);
    c.Field("target", &questItem::target);
    c.Field("saveNum", &questItem::saveNum);
    c.template Method<&questItem::alreadyUsed>("alreadyUsed");
});
} // namespace questItemFile
