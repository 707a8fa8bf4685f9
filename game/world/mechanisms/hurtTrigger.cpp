// Thorns that hurt one victim every half second.
#include <optional>

#include "game/GameScripts.h"
#include "game/world/mechanisms/Hazards.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Physics/Physics.h"

namespace hurtTriggerFile
{
using namespace WorldScripts;

// Hurts what stays inside the thorns, with a ThornVolume deciding which touches count and keeping
// the pause between them. Update advances that volume's clock, and OnTriggerStay asks it about
// each collider and sends the damage that suits the kind of victim. Both then copy the volume's
// state into the plain fields.
struct hurtTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* blood = nullptr;
    float counter = 0.0f;
    bool canHurt = true;
    GameObject* cam = nullptr;
    std::optional<ThornVolume> volume;

    // The copy goes one way: a value written to counter or canHurt from outside never reaches the
    // volume and is overwritten at the next call.
    void Mirror()
    {
        counter = Volume().Counter();
        canHurt = Volume().CanHurt();
    }

    // Makes the volume on first use, so a touch that arrives before the first Update finds one as
    // well.
    ThornVolume& Volume()
    {
        if (!volume)
            volume.emplace();
        return *volume;
    }

    void Update()
    {
        cam = Find("001 - Camera/Gameplay Camera");
        Volume().Update(VelkoEngine::Time::deltaTime());
        Mirror();
    }

    void OnTriggerStay(Ref<Collider> other)
    {
        if (!other)
            return;
        GameObject* victim = other->gameObject();
        const ThornVolume::Victim kind = Volume().Touch(ToText(victim->tag()), NameOf(victim));
        // Comes before the early return so that the fields are current even when the touch hurts
        // nobody.
        Mirror();
        if (kind == ThornVolume::Victim::kNone)
            return;
        Transform* own = transform();
        Ref<Transform> parent = own->parent();
        // Only the blood's place uses the parent: with the parent at x 10 and the victim at x 14,
        // it appears at x 12. The knockback side is judged from the thorns' own position.
        const Vector3 reference = parent ? parent->position() : own->position();
        const Vector3 other_at = victim->transform()->position();
        if (kind == ThornVolume::Victim::kDeer)
        {
            Broadcast(victim, "OnDamage", Boxed<int32_t>(1));
            Broadcast(cam, "startShaking", Boxed<float>(0.33f));
        }
        else if (kind == ThornVolume::Victim::kAnimal)
            Broadcast(victim, "gotHit", Boxed<int32_t>(1));
        else
        {
            // The host hurts the boss on every peer; a client leaves it to
            // the host.
            const SharedObjectRole role = SharedRoleOf(other);
            if (role == SharedObjectRole::kHost)
                CallOnView(victim, "thornsHit", VelkoEngine::RPCMode::All, {Boxed<int32_t>(8)});
            else if (role == SharedObjectRole::kLocal)
                Broadcast(victim, "thornsHit", Boxed<int32_t>(8));
            // Sent whatever the role, so a client does this part itself. A boss at exactly the
            // same x is knocked right.
            Send(victim, other_at.x >= own->position().x ? "knockbackRight" : "knockbackLeft");
        }
        InstantiateAt(blood, (reference + other_at) * 0.5f);
    }
};

const GameScript<hurtTrigger> s_HurtTrigger("hurtTrigger", [](auto& c) {
    c.Field("blood", &hurtTrigger::blood);
    c.Field("counter", &hurtTrigger::counter);
    c.Field("canHurt", &hurtTrigger::canHurt);
    c.Field("cam", &hurtTrigger::cam);
});
} // namespace hurtTriggerFile
