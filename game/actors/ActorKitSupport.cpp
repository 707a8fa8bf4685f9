/*
 * Measures squared distances, turns sprites by mirroring their scale, and sends messages to
 * touched objects or script members by name. FacePoint picks a side from a dot product and hands
 * it to RotateToward. Nothing is kept between calls.
 */
#include "game/actors/ActorKitSupport.h"

#include "game/actors/Facing.h"
#include "scripting-api/Network/Network.h"

namespace ActorKitSupport
{
float SqrDistance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void RotateToward(Transform* self, int32_t facing)
{
    // Overwrites the whole scale, so any other size on this transform is lost; every value but
    // kFacingRight faces left.
    self->set_localScale(facing == kFacingRight ? Vector3(1.0f, 1.0f, 1.0f) : Vector3(-1.0f, 1.0f, 1.0f));
}

float FacePoint(Transform* self, const Vector3& point)
{
    const float dot = FacingDot(self, point);
    // A dot of exactly 0 faces left.
    RotateToward(self, dot > 0.0f ? kFacingRight : kFacingLeft);
    return dot;
}

void BroadcastTo(Collider* other, const char* message, Trellis::ScriptObject* argument)
{
    if (Ref(other))
        Broadcast(other->gameObject(), message, argument);
}

Trellis::ScriptObject* CallMemberByName(Trellis::ScriptObject* self, const char* name)
{
    for (Trellis::ScriptClass* klass = Trellis::GetObjectClass(self); klass != nullptr; klass = klass->GetParent())
        if (const Trellis::ScriptMethod* method = klass->FindOwnMethod(name, 0))
        {
            // A script exception ends up here and goes no further.
            Trellis::ScriptObject* exception = nullptr;
            return Trellis::Invoke(method, self, nullptr, &exception);
        }
    return nullptr;
}

bool InNetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}
} // namespace ActorKitSupport
