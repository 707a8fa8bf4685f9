// The actor kit's health: hit points with armour, and the death that follows
// the last hit.
#include "game/actors/Health.h"

#include "game/GameScripts.h"
#include "game/actors/GameManager.h"

namespace ActorKitScripts
{
// The registered camera's Shake (power, duration), called by its name.
void ShakeRegisteredCamera(Vector3 power, float duration)
{
    // The camera must not be null here, as its class is read at once; OnDeath checks this before
    // calling.
    VelkoEngine::Behaviour* camera = GameManager::Camera();
    // Matches the name and a count of two parameters; a camera script without such a method is
    // skipped.
    const Trellis::ScriptMethod* shake = Trellis::GetObjectClass(camera)->FindOwnMethod("Shake", 2);
    if (shake == nullptr)
        return;
    // Holds the addresses of this function's own parameters, which stay valid during the call
    // below.
    void* args[2] = {&power, &duration};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::Invoke(shake, camera, args, &exception);
}

void Health::OnDeath()
{
    // With Custom set, OnDamage sends "OnDeath" to the object's scripts, so this one must step
    // aside and leave the effects and the removal to them.
    if (Custom)
        return;
    if (ShakeCamera && GameManager::Camera() != nullptr)
        ShakeRegisteredCamera(Vector3(1.0f, 1.0f, 1.0f), 0.5f);
    // Spawned before the object is destroyed, while its position can still be read.
    if (DeathPrefab)
        InstantiateAt(DeathPrefab, transform()->position());
    Object::Destroy(gameObject());
}

const GameScript<Health> s_Health("Health", [](auto& c) {
    c.Field("hp", &Health::hp);
    c.Field("armor", &Health::armor);
    c.Field("DeathPrefab", &Health::DeathPrefab);
    c.Field("Custom", &Health::Custom);
    c.Field("ShakeCamera", &Health::ShakeCamera);
    c.template Method<&Health::OnDamage>("OnDamage");
    c.template Method<&Health::OnDeath>("OnDeath");
    c.template Method<&Health::Add>("Add");
    c.template Method<&Health::Subtract>("Subtract");
    c.template Method<&Health::get_Hp>("get_Hp");
    c.template Method<&Health::set_Hp>("set_Hp");
});
} // namespace ActorKitScripts
