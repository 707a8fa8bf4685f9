// An item the world drops: it pops out, falls and is collected into the
// inventory with a notice on the screen.
#include "game/world/pickups/itemPickup.h"

#include "game/GameScripts.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace PickupScripts
{
using namespace WorldScripts;
ScriptEnumerator* itemPickup::Start()
{
    // PopOut comes before the first wait, so the item is already in flight during the half second
    // in which it can't be taken.
    PopOut();
    const std::string name = NameOf(gameObject());
    // The match is exact, so both the plain name and the "(Clone)" name of a spawned copy are
    // listed. These items remove themselves, and canPickup stays false for them.
    if (name == "itemDeerhead" || name == "itemDeerhead(Clone)" || name == "itemLavender" || name == "itemLavender(Clone)")
    {
        Object::Destroy(gameObject());
        co_return;
    }
    Collider* self = FirstCollider(gameObject());
    IgnoreTagged(self, "pickup");
    IgnoreTagged(self, "Player");
    IgnoreTagged(self, "invisible");
    // Kept for ShowNotice, which needs this camera to place the notice.
    cam = Find("001 - Camera/Gameplay Camera");
    co_yield VelkoEngine::WaitForSeconds::New(0.5f);
    canPickup = true;
}

void itemPickup::OnTriggerEnter(Collider* other)
{
    // TakenBy has to see every contact, even one it refuses: it also makes enemies and friendly
    // animals pass through the item. It clears canPickup when it accepts, so a second touch can't
    // collect the item again.
    if (TakenBy(other))
        Touched(*this, other);
}

void itemPickup::pickupItem()
{
    Broadcast(Find("GUI"), "checkForExisting", Boxed<int32_t>(itemId));
    // The notice reads the item's position, so it comes before Taken, which destroys the item.
    ShowNotice();
    Taken(takeParticle);
}

void itemPickup::ShowNotice()
{
    static Trellis::ScriptSystemType* cameraType = EngineType("Camera");
    Ref camera = cam && cameraType != nullptr ? static_cast<VelkoEngine::Camera*>(cam->GetComponent(cameraType)) : nullptr;
    if (!camera)
    {
        // A missing camera costs only the notice; pickupItem still goes on to collect the item.
        PrintError("itemPickup: no gameplay camera to place the item's notice");
        return;
    }
    const Vector3 screen = camera->WorldToScreenPoint(transform()->position());
    const float width = float(VelkoEngine::Screen::width());
    const float height = float(VelkoEngine::Screen::height());
    if (width <= 0.0f || height <= 0.0f)
        return;
    // Pixels become fractions of the screen: x 480 on a width of 1920 gives 0.25. The check above
    // keeps a zero size out of the division.
    Ref<GameObject> notice = InstantiateAt(guiAnimation, Vector3(screen.x / width, screen.y / height, 0.0f));
    static Trellis::ScriptSystemType* guiTextureType = EngineType("GUITexture");
    Ref picture = notice && guiTextureType != nullptr
                        ? static_cast<VelkoEngine::GUITexture*>(notice->GetComponent(guiTextureType))
                        : nullptr;
    if (picture)
        picture->set_texture(guiTxtr);
}

ScriptEnumerator* itemPickup::dropVelocity()
{
    // The wait lets a newly made item run Start first, whose PopOut sets a random speed that would
    // otherwise replace this one.
    co_yield nullptr;
    vel = Vector3(9.0f, 9.0f, 0.0f);
}

const GameScript<itemPickup, pickupBase> s_ItemPickup("itemPickup", [](auto& c) {
    c.Field("itemId", &itemPickup::itemId);
    c.Field("guiTxtr", &itemPickup::guiTxtr);
    c.Field("guiAnimation", &itemPickup::guiAnimation);
    c.Field("takeParticle", &itemPickup::takeParticle);
    c.template Method<&itemPickup::networkPickup>("networkPickup").template Attribute<VelkoEngine::RPC>();
    c.template Method<&itemPickup::pickupItem>("pickupItem");
    c.template Method<&itemPickup::dropVelocity>("dropVelocity");
});
} // namespace PickupScripts
