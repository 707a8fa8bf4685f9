// The deer's powers component: what the item bar sends ("checkAssignType"
// with the bar slot and the id in it) is used here. An item starts a timed
// effect and shows its buff, feeds the deer, places a world object or adds
// a life essence, and leaves the bar one fewer; a power asks the deer's
// condition for its energy, makes its effect and pays. In a network game the
// effects are made through the network, so that every peer sees them.
#include "game/GameScripts.h"
#include "game/player/DeathDecision.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/ItemUses.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace
{
using namespace WorldScripts;
using ItemUses::Use;

// One component per deer. A use from the bar passes checkAssignType: items run at once, while a
// power waits in `powerInfo` until powerWithEnergy brings the deer's energy. The rule throughout
// is effect first, cost second: a method that could not make its object returns before Paid or
// updateItem, so a refused use costs nothing.
struct playerPowers : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* items = nullptr;
    GameObjectArray* powers = nullptr;
    VelkoEngine::AudioClip* turnipSound = nullptr;
    GameObject* inv = nullptr;
    Ref<VelkoEngine::CharacterController> controller = nullptr;
    // The power being asked for. The question to the condition and its answer carry only the
    // energy, so powerWithEnergy reads from here which power was meant.
    VelkoEngine::Vector2 powerInfo;
    // Null until the deer has an essence, and also when the prefab is absent from `powers`;
    // showHead and applyEssence test it for that reason.
    Ref<GameObject> deathSkull = nullptr;
    // Gates checkAssignType only. False until Start has finished its wait, and again between
    // fakeDeath and resumeLife.
    bool canControl = false;
    int32_t saveNum = 0;
    bool canCheck = true;

    ScriptEnumerator* Start()
    {
        // Another peer's deer uses its powers there.
        if (IsNetworkCopy(this))
        {
            canCheck = false;
            set_enabled(false);
        }
        // On a network copy `inv` and `controller` stay null and Start never sets `canControl`.
        if (!canCheck)
            co_return;
        saveNum = CurrentSlot();
        inv = Find("GUI");
        controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType());
        // Essences are stored per save slot, so a deer that starts with some left gets its skull
        // back here without a new item being used.
        if (GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum)) > 0)
        {
            Print("ESSENCE WAS CHECKED FROM: " + NameOf(gameObject()));
            // No item id is at hand here, so the entry is fixed. applyEssence takes id - 1
            // instead; an id of 16 would lead to this same entry 15.
            deathSkull = NewSkull(15, Vector3(0.5f, 0.3f, 0.0f));
            Send(deathSkull, "quickMove");
        }
        // The skull is already up during this wait; only the use of items and powers is held back.
        co_yield VelkoEngine::WaitForSeconds::New(4.25f);
        canControl = true;
    }

    // The id in `info.y` selects the path: above 100 it is a power, otherwise an item. So 104 goes
    // to checkEnergy and 7 to ItemFor, while 3.5 is dropped because it is no whole number.
    void checkAssignType(VelkoEngine::Vector2 info)
    {
        if (!canControl)
            return;
        const int32_t id = int32_t(info.y);
        if (info.y > 100.0f)
        {
            // Must be stored before checkEnergy: the answer arrives inside that call, and
            // powerWithEnergy would otherwise judge and make the previous power.
            powerInfo = info;
            checkEnergy();
            return;
        }
        if (float(id) != info.y)
            return;
        const ItemUses::ItemRule rule = ItemUses::ItemFor(id);
        // Each case takes the item off the bar itself, and only if it was really used; kNothing
        // and kEssence leave the bar as it is.
        switch (rule.use)
        {
        case Use::kNothing: break;
        case Use::kBuff: Buff(info, rule.message); break;
        case Use::kWings: doWings(info); break;
        case Use::kTurnip: doTurnip(info); break;
        case Use::kEssence: doEssence(info); break;
        case Use::kPlaceAtDeer: spawnItem(info); break;
        case Use::kBeehive: doBeehive(info); break;
        case Use::kTortoise: spawnTortoise(info); break;
        case Use::kFalcon: spawnFalcon(info); break;
        }
    }

    // --- The items ---

    // A timed effect on the deer, shown in the buff row.
    void Buff(VelkoEngine::Vector2 info, const char* message)
    {
        Broadcast(gameObject(), message);
        // The buff row gets the bare id as an integer, while updateItem below passes on the whole
        // vector with the slot.
        Broadcast(inv, "addBuff", Boxed<int32_t>(int32_t(info.y)));
        updateItem(info);
    }
    // checkAssignType calls Buff directly with the rule's message. These wrappers fix the message
    // instead and are registered below, so that each effect can also be started by name.
    void doLuck(VelkoEngine::Vector2 info) { Buff(info, "usedLuck"); }
    void doCoffeebean(VelkoEngine::Vector2 info) { Buff(info, "usedCoffeebean"); }
    void doFeather(VelkoEngine::Vector2 info) { Buff(info, "usedFeather"); }
    void doHoneycomb(VelkoEngine::Vector2 info) { Buff(info, "usedHoneycomb"); }
    void doLotus(VelkoEngine::Vector2 info) { Buff(info, "usedLotus"); }
    void doPinecone(VelkoEngine::Vector2 info) { Buff(info, "usedPinecone"); }
    void doWitchHazel(VelkoEngine::Vector2 info) { Buff(info, "usedHazel"); }
    void doMoonflower(VelkoEngine::Vector2 info) { Buff(info, "usedMoonflower"); }
    void doVenom(VelkoEngine::Vector2 info) { Buff(info, "usedVenom"); }

    // Unlike Buff, this adds nothing to the buff row.
    void doWings(VelkoEngine::Vector2 info)
    {
        Broadcast(gameObject(), "usedWings");
        updateItem(info);
    }

    void doTurnip(VelkoEngine::Vector2 info)
    {
        // Reaches gotFood of the deer's condition, which takes an int32_t; hence the explicit type
        // of the boxed value.
        Broadcast(gameObject(), "gotFood", Boxed<int32_t>(10));
        PlayOnceOn(this, turnipSound);
        updateItem(info);
    }

    // Item ids count from 1 and the entries from 0: id 1 places entry 0. The three methods below
    // use fixed entries because they also need their own offset or distance.
    void spawnItem(VelkoEngine::Vector2 info) { Place(info, int32_t(info.y) - 1, Vector3(0.0f, 0.0f, 0.0f), Ahead::kNone); }
    void doBeehive(VelkoEngine::Vector2 info) { Place(info, 7, Vector3(0.0f, 1.0f, 0.0f), Ahead::kFour); }
    void spawnTortoise(VelkoEngine::Vector2 info) { Place(info, 12, Vector3(0.0f, 1.0f, 0.0f), Ahead::kToWall); }
    void spawnFalcon(VelkoEngine::Vector2 info)
    {
        // Only a falcon that was really placed counts towards the achievement; one refused in the
        // air does not.
        if (Place(info, 11, Vector3(0.0f, -0.33f, 0.0f), Ahead::kToWall))
            checkFalconAchieve();
    }

    // The condition answers at once with "powerWithEnergy".
    void checkEnergy() { Send(gameObject(), "returnEnergy"); }

    void powerWithEnergy(float energyAmount)
    {
        // The cast drops a fraction, so the id is compared again as a float: 101.5 finds rule 101
        // but differs from it and is refused. The affordable amount is the energy at the moment of
        // the answer.
        const ItemUses::PowerRule* rule = ItemUses::PowerFor(int32_t(powerInfo.y));
        if (rule == nullptr || float(rule->id) != powerInfo.y || !ItemUses::CanAfford(*rule, energyAmount))
            return;
        switch (rule->id)
        {
        case 101: doFireball(powerInfo); break;
        case 102: doIceball(powerInfo); break;
        case 103: doHail(powerInfo); break;
        case 104:
            // In a network game the call through the view runs doFireshield on every peer, this
            // one included. The direct call is for a game without network, or when the view could
            // not be called.
            if (!Networked() || !CallOnView(gameObject(), "doFireshield", VelkoEngine::RPCMode::All))
                doFireshield();
            break;
        case 105: doLightning(powerInfo); break;
        case 106: doLight(powerInfo); break;
        case 107: doVineGrow(powerInfo); break;
        case 108: doTeleport(powerInfo); break;
        case 109: doDivine(powerInfo); break;
        case 110: doTame(powerInfo); break;
        // A rule without a case here has no effect and costs nothing.
        default: break;
        }
    }

    // --- The powers; each pays its cost when it is made ---

    void doFireball(VelkoEngine::Vector2) { Ball(101, 3.0f); }
    void doIceball(VelkoEngine::Vector2) { Ball(102, 5.0f); }

    void doHail(VelkoEngine::Vector2)
    {
        if (!Grounded())
            return;
        // The hail is made 10.5 above the deer, and is paid for only if the object came into
        // being.
        if (Made(PowerObject(2), transform()->position() + Vector3(0.0f, 10.5f, 0.0f), VelkoEngine::Quaternion::Euler(90.0f, 180.0f, 0.0f)))
            Paid(103, 6.0f);
    }

    // Every peer shows the shield; only the deer's owner pays.
    void doFireshield()
    {
        // The shield is an object that already exists and is only switched on, so nothing is
        // created over the network and each peer has to run this method itself.
        GameObject* shield = PowerObject(3);
        if (shield == nullptr)
            return;
        shield->SetActive(true);
        // Without a network the test is false at once and the deer pays. In a network game the
        // copies on other peers skip the cost, so one shield is paid once.
        if (!(Networked() && IsNetworkCopy(this)))
            Paid(104, 6.0f);
    }

    void doLightning(VelkoEngine::Vector2)
    {
        if (!Grounded())
            return;
        GameObject* strike = Made(PowerObject(4), transform()->position() + Vector3(0.0f, 5.0f, 0.0f), VelkoEngine::Quaternion::identity());
        if (strike == nullptr)
            return;
        // The strike starts 5 above the deer and is then shifted along the world's x axis: with
        // the deer at x = 10 facing left it ends at x = 4.
        strike->transform()->Translate(Vector3(FacingRight() ? 6.0f : -6.0f, 0.0f, 0.0f), VelkoEngine::Space::World);
        Paid(105, 7.0f);
    }

    void doLight(VelkoEngine::Vector2) { CallEffect(106, "usedLight", 2.0f); }

    void doVineGrow(VelkoEngine::Vector2)
    {
        // The order matters little for the result but spares the ray, and its log line, while the
        // deer is in the air.
        if (!Grounded() || !VineHasRoom())
            return;
        if (Made(PowerObject(6), transform()->position() - Vector3(0.0f, 1.0f, 0.0f), VelkoEngine::Quaternion::identity()))
            Paid(107, 3.0f);
    }

    void doTeleport(VelkoEngine::Vector2) { CallEffect(108, "teleport", 4.0f); }

    void doDivine(VelkoEngine::Vector2)
    {
        // Field(8) makes the healing field as part of the test; when it fails, neither the healing
        // nor the cost follows.
        if (!Grounded() || !Field(8))
            return;
        Broadcast(gameObject(), "gotHealth", Boxed<int32_t>(10));
        Paid(109, 10.0f);
    }

    void doTame(VelkoEngine::Vector2)
    {
        // Only the field is made here; this method itself sends nothing to any animal.
        if (Grounded() && Field(9))
            Paid(110, 7.0f);
    }

    // Costs are passed as positive numbers to doEnergy of the deer's condition.
    void updateEnergy(float amount) { Broadcast(gameObject(), "doEnergy", Boxed(amount)); }

    void updateItem(VelkoEngine::Vector2 info) { Broadcast(inv, "subtractItem", Boxed(info)); }

    // The deer's owner keeps its essences. The bar keeps the essence.
    void doEssence(VelkoEngine::Vector2 info)
    {
        if (Networked())
        {
            // A copy must not add to the count: applyEssence writes to the preferences of the peer
            // it runs on.
            if (IsNetworkCopy(this))
                return;
            Print("sending to apply essence");
        }
        applyEssence(info);
    }

    void applyEssence(VelkoEngine::Vector2 info)
    {
        // `before` is the count without this essence. The first one (0) creates the skull and
        // needs no update; with 1 or more an existing skull is only told to update, and a missing
        // one is created first.
        const int32_t before = AddLifeEssence(GetScriptPreferences(), saveNum);
        if (before == 0 || !deathSkull)
            deathSkull = NewSkull(int32_t(info.y) - 1, Vector3(0.5f, 0.3f, -10.0f));
        if (before != 0)
            Send(deathSkull, "updateAmount");
    }

    void checkFalconAchieve()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        if (!ItemUses::CountFalcon(preferences, saveNum))
            return;
        // RequireReceiver makes the engine report an error if the manager has no method of that
        // name.
        if (Ref<GameObject> manager = Find("achievementManager"))
            manager->SendMessage(Text("completedAchievement"), Text("falconer"), VelkoEngine::SendMessageOptions::RequireReceiver);
        ItemUses::MarkFalconer(preferences);
    }

    // Sent by the condition's Revive after its first 2 s. Only the skull's depth changes; x and y
    // stay.
    void showHead()
    {
        if (!deathSkull)
            return;
        Send(deathSkull, "glowEyes");
        Transform* skull = deathSkull->transform();
        // `at` is a copy, so the new depth takes effect only through set_position.
        Vector3 at = skull->position();
        at.z = 30.0f;
        skull->set_position(at);
    }

    // Revive sends this at the death and resumeLife 4.5 s later; uses from the bar in between are
    // ignored.
    void fakeDeath() { canControl = false; }
    void resumeLife() { canControl = true; }

private:
    // How far in front of the deer Place puts an object, on top of the fixed offset.
    enum class Ahead
    {
        kNone,
        kFour,
        kToWall,
    };

    static bool Networked() { return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient(); }
    // A deer without a controller counts as standing, so that its items and powers are not blocked
    // for good.
    bool Grounded() { return controller ? controller->isGrounded() : true; }

    void Paid(int32_t id, float cost)
    {
        // The log shows whole numbers only; the energy is charged with the uncut `cost`.
        Print("playerPowers: power " + std::to_string(id) + " for " + std::to_string(int32_t(cost)));
        updateEnergy(cost);
    }

    // An effect object made through the network in a network game, as a
    // local copy otherwise.
    GameObject* Made(Ref<GameObject> prefab, const Vector3& at, const VelkoEngine::Quaternion& rotation)
    {
        // Null is the callers' sign to stop before paying. For a missing entry, Entry has already
        // logged the error.
        if (!prefab)
            return nullptr;
        if (Networked())
            return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(prefab, at, rotation, 0));
        return static_cast<GameObject*>(VelkoEngine::Object::Instantiate(prefab, at, rotation));
    }

    // The fire and ice balls are charged at the deer's antlers.
    void Ball(int32_t id, float cost)
    {
        Transform* deer = transform();
        // Power ids start at 101 and entries at 0: the fireball (101) is entry 0, the iceball
        // (102) entry 1.
        GameObject* ball = Made(PowerObject(id - 101), deer->position(), VelkoEngine::Quaternion::identity());
        if (ball == nullptr)
            return;
        // As a child the ball moves along with the deer; the shift below is then measured from the
        // deer's position.
        ball->transform()->set_parent(deer);
        ball->transform()->Translate(Vector3(0.18f, 0.58f, 0.3f), VelkoEngine::Space::Self);
        Paid(id, cost);
    }

    // The healing and taming fields go with the deer, behind it.
    bool Field(int32_t index)
    {
        Transform* deer = transform();
        GameObject* field = Made(PowerObject(index), deer->position(), VelkoEngine::Quaternion::identity());
        if (field == nullptr)
            return false;
        field->transform()->set_parent(deer);
        // Has to follow set_parent: the position is relative to the parent, and without one it
        // would be a place in the world near its origin.
        field->transform()->set_localPosition(Vector3(0.0f, 0.0f, -2.0f));
        return true;
    }

    // The light and the teleport are parts of the deer: in a network game
    // their own views call them on every peer.
    void CallEffect(int32_t id, const char* message, float cost)
    {
        GameObject* effect = PowerObject(id - 101);
        if (effect == nullptr)
            return;
        // Without a network, or if the effect's view could not be called, the message goes to this
        // deer's own parts instead.
        if (!Networked() || !CallOnView(effect, message, VelkoEngine::RPCMode::All))
            Broadcast(gameObject(), message);
        // Paid here by the calling peer, not in the effect, so the cost falls due once however
        // many peers show it.
        Paid(id, cost);
    }
    // The deer turns by mirroring its x scale, so the sign of the scale is its direction.
    bool FacingRight() { return transform()->localScale().x > 0.0f; }

    // Places item `index` near the deer; refused in the air and, with a
    // clear error, when the scene has no such object (the bar keeps it).
    bool Place(VelkoEngine::Vector2 info, int32_t index, const Vector3& offset, Ahead ahead)
    {
        if (!Grounded())
            return false;
        GameObject* prefab = Entry(items, index, "items");
        if (prefab == nullptr)
            return false;
        Transform* deer = transform();
        Vector3 at = deer->position() + offset;
        const float sign = FacingRight() ? 1.0f : -1.0f;
        // With the deer at x = 10, facing right gives 14 and facing left 6.
        if (ahead == Ahead::kFour)
            at.x += 4.0f * sign;
        if (ahead == Ahead::kToWall)
        {
            VelkoEngine::RaycastHit hit;
            // The ray starts at the deer itself, not at the shifted point, and `sign` turns it to
            // the side the deer faces. The distance is read only after a hit; without one
            // EggOffset gets 0.
            const bool wall = VelkoEngine::Physics::Raycast(deer->position(), deer->right() * sign, hit);
            at.x += ItemUses::EggOffset(wall, wall ? hit.distance() : 0.0f) * sign;
        }
        Made(prefab, at, VelkoEngine::Quaternion::identity());
        // Reached only once the deer stands and the entry exists, so every earlier return leaves
        // the item on the bar.
        updateItem(info);
        return true;
    }

    // Growth needs ground under the deer within 3 that is not a vine.
    bool VineHasRoom()
    {
        Transform* deer = transform();
        VelkoEngine::RaycastHit hit;
        if (!VelkoEngine::Physics::Raycast(deer->position(), deer->up() * -1.0f, hit))
            return false;
        Print("VINE DIST: " + std::to_string(hit.distance()));
        // The limit is exclusive: ground at 2.9 will do, at 3.0 it will not. The engine adds
        // "(Clone)" to the name of objects made from a prefab, which is how a grown vine is
        // recognised.
        return hit.distance() < 3.0f && NameOf(hit.collider() != nullptr ? hit.collider()->gameObject() : nullptr) != "vineplatform(Clone)";
    }

    GameObject* PowerObject(int32_t index) { return Entry(powers, index, "powers"); }

    GameObject* Entry(GameObjectArray* list, int32_t index, const char* field)
    {
        // The tests run from left to right, so the list is read only with a valid index. An item
        // id of 0 reaches this as -1 through spawnItem and is refused.
        if (list == nullptr || index < 0 || index >= int32_t(list->Length()) || !Ref(list->At(index)))
        {
            PrintError(NameOf(gameObject()) + ": playerPowers has no " + field + " entry " + std::to_string(index));
            return nullptr;
        }
        return list->At(index);
    }

    // The skull prefab is the powers' entry `index`; a scene without it
    // keeps the count only.
    GameObject* NewSkull(int32_t index, const Vector3& at)
    {
        // Unlike Entry this stays silent, since a scene without a skull is allowed.
        if (powers == nullptr || index < 0 || index >= int32_t(powers->Length()))
            return nullptr;
        return InstantiateAt(powers->At(index), at);
    }
};

// The strings are the names by which messages find these methods. The condition sends
// "powerWithEnergy", "fakeDeath", "showHead" and "resumeLife", so a changed string here would
// break that link without a compile error.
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
    c.template Method<&playerPowers::doFireball>("doFireball");
    c.template Method<&playerPowers::doIceball>("doIceball");
    c.template Method<&playerPowers::doVineGrow>("doVineGrow");
    c.template Method<&playerPowers::doTeleport>("doTeleport");
    c.template Method<&playerPowers::doLightning>("doLightning");
    c.template Method<&playerPowers::doTame>("doTame");
    c.template Method<&playerPowers::doLight>("doLight");
    c.template Method<&playerPowers::doHail>("doHail");
    c.template Method<&playerPowers::doDivine>("doDivine");
    // The RPC mark belongs to the call through the view for power 104, which runs this method on
    // the other peers.
    c.template Method<&playerPowers::doFireshield>("doFireshield").template Attribute<VelkoEngine::RPC>();
    c.template Method<&playerPowers::updateEnergy>("updateEnergy");
    c.template Method<&playerPowers::doEssence>("doEssence");
    c.template Method<&playerPowers::doLuck>("doLuck");
    c.template Method<&playerPowers::doCoffeebean>("doCoffeebean");
    c.template Method<&playerPowers::doFeather>("doFeather");
    c.template Method<&playerPowers::doHoneycomb>("doHoneycomb");
    c.template Method<&playerPowers::doLotus>("doLotus");
    c.template Method<&playerPowers::doPinecone>("doPinecone");
    c.template Method<&playerPowers::doBeehive>("doBeehive");
    c.template Method<&playerPowers::spawnItem>("spawnItem");
    c.template Method<&playerPowers::doWitchHazel>("doWitchHazel");
    c.template Method<&playerPowers::spawnFalcon>("spawnFalcon");
    c.template Method<&playerPowers::spawnTortoise>("spawnTortoise");
    c.template Method<&playerPowers::doWings>("doWings");
    c.template Method<&playerPowers::doMoonflower>("doMoonflower");
    c.template Method<&playerPowers::doVenom>("doVenom");
    c.template Method<&playerPowers::doTurnip>("doTurnip");
    c.template Method<&playerPowers::updateItem>("updateItem");
    c.template Method<&playerPowers::checkFalconAchieve>("checkFalconAchieve");
    c.template Method<&playerPowers::checkEnergy>("checkEnergy");
    c.template Method<&playerPowers::applyEssence>("applyEssence");
    c.template Method<&playerPowers::showHead>("showHead");
    c.template Method<&playerPowers::fakeDeath>("fakeDeath");
    c.template Method<&playerPowers::resumeLife>("resumeLife");
});
} // namespace
