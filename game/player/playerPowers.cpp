// The deer's powers component: what the item bar sends ("checkAssignType"
// with the bar slot and the id in it) is used here. An item starts a timed
// effect and shows its buff, feeds the deer, places a world object or adds
// a life essence, and leaves the bar one fewer; a power asks the deer's
// condition for its energy, makes its effect and pays. Single play: every
// effect is made here as a local copy.
#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/ItemUses.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;
using ItemUses::Use;

struct playerPowers : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* items = nullptr;
    GameObjectArray* powers = nullptr;
    VelkoEngine::AudioClip* turnipSound = nullptr;
    GameObject* inv = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    VelkoEngine::Vector2 powerInfo;
    GameObject* deathSkull = nullptr;
    bool canControl = false;
    int32_t saveNum = 0;
    bool canCheck = true;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        inv = Find("GUI");
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        if (GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum)) > 0)
        {
            Print("ESSENCE WAS CHECKED FROM: " + NameOf(get_gameObject()));
            deathSkull = NewSkull(15, Vector3(0.5f, 0.3f, 0.0f));
            Send(deathSkull, "quickMove");
        }
        co_yield VelkoEngine::WaitForSeconds::New(4.25f);
        canControl = true;
    }

    void checkAssignType(VelkoEngine::Vector2 info)
    {
        if (!canControl)
            return;
        const int32_t id = int32_t(info.y);
        if (info.y > 100.0f)
        {
            powerInfo = info;
            checkEnergy();
            return;
        }
        if (float(id) != info.y)
            return;
        const ItemUses::ItemRule rule = ItemUses::ItemFor(id);
        switch (rule.use)
        {
        case Use::kNothing: break;
        case Use::kBuff:
            Broadcast(get_gameObject(), rule.message);
            Broadcast(inv, "addBuff", Boxed<int32_t>(id));
            updateItem(info);
            break;
        case Use::kWings:
            Broadcast(get_gameObject(), rule.message);
            updateItem(info);
            break;
        case Use::kTurnip:
            Broadcast(get_gameObject(), "gotFood", Boxed<int32_t>(10));
            PlayOnceOn(this, turnipSound);
            updateItem(info);
            break;
        case Use::kEssence: doEssence(info); break;
        case Use::kPlaceAtDeer: Place(info, id - 1, Vector3(0.0f, 0.0f, 0.0f), Ahead::kNone); break;
        case Use::kBeehive: Place(info, 7, Vector3(0.0f, 1.0f, 0.0f), Ahead::kFour); break;
        case Use::kTortoise: Place(info, 12, Vector3(0.0f, 1.0f, 0.0f), Ahead::kToWall); break;
        case Use::kFalcon:
            if (Place(info, 11, Vector3(0.0f, -0.33f, 0.0f), Ahead::kToWall))
                checkFalconAchieve();
            break;
        }
    }

    // The condition answers at once with "powerWithEnergy".
    void checkEnergy() { Send(get_gameObject(), "returnEnergy"); }

    void powerWithEnergy(float energyAmount)
    {
        const ItemUses::PowerRule* rule = ItemUses::PowerFor(int32_t(powerInfo.y));
        if (rule == nullptr || float(rule->id) != powerInfo.y || !ItemUses::CanAfford(*rule, energyAmount))
            return;
        if (rule->groundedOnly && !Grounded())
            return;
        GameObject* effect = PowerObject(rule->id - 101);
        if (effect == nullptr)
            return;
        Transform* deer = get_transform();
        const Vector3 at = deer->position();
        switch (rule->id)
        {
        case 101:
        case 102: {
            GameObject* ball = InstantiateAt(effect, at);
            ball->get_transform()->set_parent(deer);
            ball->get_transform()->Translate(Vector3(0.18f, 0.58f, 0.3f), VelkoEngine::Space::Self);
            break;
        }
        case 103: InstantiateRotated(effect, at + Vector3(0.0f, 10.5f, 0.0f), VelkoEngine::Quaternion::Euler(90.0f, 180.0f, 0.0f)); break;
        case 104: effect->SetActive(true); break;
        case 105: {
            GameObject* strike = InstantiateAt(effect, at + Vector3(0.0f, 5.0f, 0.0f));
            strike->get_transform()->Translate(Vector3(FacingRight() ? 6.0f : -6.0f, 0.0f, 0.0f), VelkoEngine::Space::World);
            break;
        }
        case 106: Broadcast(get_gameObject(), "usedLight"); break;
        case 107:
            if (!VineHasRoom())
                return;
            InstantiateAt(effect, at - Vector3(0.0f, 1.0f, 0.0f));
            break;
        case 108: Broadcast(get_gameObject(), "teleport"); break;
        case 109:
        case 110: {
            GameObject* field = InstantiateAt(effect, at);
            field->get_transform()->set_parent(deer);
            field->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, -2.0f));
            if (rule->id == 109)
                Broadcast(get_gameObject(), "gotHealth", Boxed<int32_t>(10));
            break;
        }
        default: return;
        }
        Print("playerPowers: power " + std::to_string(rule->id) + " for " + std::to_string(int32_t(rule->cost)));
        updateEnergy(rule->cost);
    }

    void updateEnergy(float amount) { Broadcast(get_gameObject(), "doEnergy", Boxed(amount)); }

    void updateItem(VelkoEngine::Vector2 info) { Broadcast(inv, "subtractItem", Boxed(info)); }

    // A single game owns its deer, so the essence applies here. The bar
    // keeps the essence.
    void doEssence(VelkoEngine::Vector2 info) { applyEssence(info); }

    void applyEssence(VelkoEngine::Vector2 info)
    {
        const int32_t before = AddLifeEssence(GetScriptPreferences(), saveNum);
        if (before == 0 || !Object::op_Implicit(deathSkull))
            deathSkull = NewSkull(int32_t(info.y) - 1, Vector3(0.5f, 0.3f, -10.0f));
        if (before != 0)
            Send(deathSkull, "updateAmount");
    }

    void checkFalconAchieve()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        if (!ItemUses::CountFalcon(preferences, saveNum))
            return;
        if (GameObject* manager = Find("achievementManager"); Object::op_Implicit(manager))
            manager->SendMessage(Text("completedAchievement"), Text("falconer"), VelkoEngine::SendMessageOptions::RequireReceiver);
        ItemUses::MarkFalconer(preferences);
    }

    void showHead()
    {
        if (!Object::op_Implicit(deathSkull))
            return;
        Send(deathSkull, "glowEyes");
        Transform* skull = deathSkull->get_transform();
        Vector3 at = skull->position();
        at.z = 30.0f;
        skull->set_position(at);
    }

    void fakeDeath() { canControl = false; }
    void resumeLife() { canControl = true; }

private:
    enum class Ahead
    {
        kNone,
        kFour,
        kToWall,
    };

    bool Grounded() { return Object::op_Implicit(controller) ? controller->isGrounded() : true; }
    bool FacingRight() { return get_transform()->localScale().x > 0.0f; }

    // Places item `index` near the deer; refused in the air and, with a
    // clear error, when the scene has no such object (the bar keeps it).
    bool Place(VelkoEngine::Vector2 info, int32_t index, const Vector3& offset, Ahead ahead)
    {
        if (!Grounded())
            return false;
        GameObject* prefab = Entry(items, index, "items");
        if (prefab == nullptr)
            return false;
        Transform* deer = get_transform();
        Vector3 at = deer->position() + offset;
        const float sign = FacingRight() ? 1.0f : -1.0f;
        if (ahead == Ahead::kFour)
            at.x += 4.0f * sign;
        if (ahead == Ahead::kToWall)
        {
            VelkoEngine::RaycastHit hit;
            const bool wall = VelkoEngine::Physics::Raycast(deer->position(), deer->right() * sign, hit);
            at.x += ItemUses::EggOffset(wall, wall ? hit.distance() : 0.0f) * sign;
        }
        InstantiateAt(prefab, at);
        updateItem(info);
        return true;
    }

    // Growth needs ground under the deer within 3 that is not a vine.
    bool VineHasRoom()
    {
        Transform* deer = get_transform();
        VelkoEngine::RaycastHit hit;
        if (!VelkoEngine::Physics::Raycast(deer->position(), deer->up() * -1.0f, hit))
            return false;
        Print("VINE DIST: " + std::to_string(hit.distance()));
        return hit.distance() < 3.0f && NameOf(hit.collider() != nullptr ? hit.collider()->get_gameObject() : nullptr) != "vineplatform(Clone)";
    }

    GameObject* PowerObject(int32_t index) { return Entry(powers, index, "powers"); }

    GameObject* Entry(GameObjectArray* list, int32_t index, const char* field)
    {
        if (list == nullptr || index < 0 || index >= int32_t(list->Length()) || !Object::op_Implicit(list->At(index)))
        {
            PrintError(NameOf(get_gameObject()) + ": playerPowers has no " + field + " entry " + std::to_string(index));
            return nullptr;
        }
        return list->At(index);
    }

    GameObject* InstantiateRotated(GameObject* prefab, const Vector3& at, const VelkoEngine::Quaternion& rotation)
    {
        GameObject* made = InstantiateAt(prefab, at);
        if (made != nullptr)
            made->get_transform()->set_rotation(rotation);
        return made;
    }

    // The skull prefab is the powers' entry `index`; a scene without it
    // keeps the count only.
    GameObject* NewSkull(int32_t index, const Vector3& at)
    {
        if (powers == nullptr || index < 0 || index >= int32_t(powers->Length()))
            return nullptr;
        return InstantiateAt(powers->At(index), at);
    }
};

const GameScript<playerPowers> s_PlayerPowers("playerPowers", [](auto& c) {
    c.Field("items", &playerPowers::items);
    c.Field("powers", &playerPowers::powers);
    c.Field("turnipSound", &playerPowers::turnipSound);
    c.Field("inv", &playerPowers::inv);
    c.Field("controller", &playerPowers::controller);
    c.Field("powerInfo", &playerPowers::powerInfo);
    c.Field("deathSkull", &playerPowers::deathSkull);
    c.Field("canControl", &playerPowers::canControl);
    c.Field("saveNum", &playerPowers::saveNum);
    c.Field("canCheck", &playerPowers::canCheck);
    c.template Method<&playerPowers::checkAssignType>("checkAssignType");
    c.template Method<&playerPowers::powerWithEnergy>("powerWithEnergy");
    c.template Method<&playerPowers::doEssence>("doEssence");
    c.template Method<&playerPowers::applyEssence>("applyEssence");
    c.template Method<&playerPowers::showHead>("showHead");
    c.template Method<&playerPowers::fakeDeath>("fakeDeath");
    c.template Method<&playerPowers::resumeLife>("resumeLife");
});
} // namespace
