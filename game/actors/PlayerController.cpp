// The actor kit's platform player: its run, jump and dash by the platform
// player's model, its clips, dust and steps.
#include "game/actors/PlayerController.h"

#include "game/GameScripts.h"

namespace ActorKitScripts
{
// Binds the names that scripts and stored data use to the members that serve them. The tuning
// values belong to PlatformPlayerSettings, a base of the component, hence the S pointers among the
// P ones.
const GameScript<PlayerController> s_PlayerController("PlayerController", [](auto& c) {
    using P = PlayerController;
    using S = PlatformPlayerSettings;
    c.Field("gravity", &S::gravity);
    c.Field("runSpeed", &S::runSpeed);
    c.Field("groundDamping", &S::groundDamping);
    c.Field("inAirDamping", &S::inAirDamping);
    c.Field("jumpHeight", &S::jumpHeight);
    c.Field("DashEffect", &P::DashEffect);
    c.Field("dashSpeedMulti", &S::dashSpeedMulti);
    c.Field("dashDuration", &S::dashDuration);
    c.Field("dashCooldown", &S::dashCooldown);
    c.Field("layerMask", &P::layerMask);
    c.Field("JumpEffect", &P::JumpEffect);
    c.Field("DustEffect", &P::DustEffect);
    // The member is `health` in lower case, as Health is its type; Awake replaces whatever was
    // stored here.
    c.Field("Health", &P::health);
    // Reached by name, so a renamed C++ method must keep this text.
    c.template Method<&P::OnDamage>("OnDamage");
    c.template Method<&P::OnDeath>("OnDeath");
    c.template Method<&P::DashAttack>("DashAttack");
    c.template Method<&P::UpdateAnimations>("UpdateAnimations");
    c.template Method<&P::get_CachedTransform>("get_CachedTransform");
    c.template Method<&P::get_Controller>("get_Controller");
    c.template Method<&P::set_Controller>("set_Controller");
    c.template Method<&P::get_Position>("get_Position");
});
} // namespace ActorKitScripts
