#pragma once

#include "game/world/multiplayer/NetworkGlide.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

// What the multiplayer scripts share: the session's state as a script sees
// it, the lobby's walkers and the followers of another peer's objects.
namespace MultiplayerScripts
{
using namespace WorldScripts;

// Slot 0 fresh in the preferences and on storage; false when its world could
// not be written.
bool FreshMultiplayerSlot(bool clearEnemyCount);

// Whether this peer hosts or joined a network game.
bool NetworkGame();

// `object`'s network view, or null.
Ref<VelkoEngine::NetworkView> ViewOf(GameObject* object);

// Another peer's object: its view is not this peer's.
bool OwnedElsewhere(VelkoEngine::Component* self);

// A buffered call with one argument to every peer, on the object's own view.
void CallAllBuffered(VelkoEngine::Component* self, const char* name, Trellis::ScriptObject* argument);

// Where a character controller stands: -1 on the ground, else falling at 50
// units a second squared.
float LobbyFall(Ref<VelkoEngine::CharacterController> controller, float speed, float dt);

// `transform`'s local scale with its x set.
void SetScaleX(Transform* transform, float x);

// Any of the keys, buttons or the pointer that leave an end screen.
bool LeavePressed();

// What the two followers share: the glide's fields (with three the old
// movement kept and never used) and its steps.
struct GlidingBehaviour : VelkoEngine::TrellisBehaviour
{
    float lastSynchronizationTime = 0.0f;
    float syncTime = 0.0f;
    float syncDelay = 0.0f;
    Vector3 syncStartPosition;
    Vector3 syncEndPosition;
    Vector3 moveDirection;
    float jumpSpeed = 8.0f;
    float speed = 16.0f;
    float gravity = 9.8f;

    // One frame of the glide.
    void SyncedMovement()
    {
        NetworkGlide glide = Glide();
        transform()->set_position(glide.Step(VelkoEngine::Time::deltaTime()));
        Keep(glide);
    }

    // A state received: the glide now ends at the position, or, with a
    // velocity, where it carries the position.
    void GlideReceived(const Vector3& position, const Vector3* velocity)
    {
        NetworkGlide glide = Glide();
        glide.Received(transform()->position(), VelkoEngine::Time::time());
        glide.syncEndPosition = velocity != nullptr ? NetworkGlide::Predicted(position, *velocity, glide.syncDelay) : position;
        Keep(glide);
    }

private:
    NetworkGlide Glide() const
    {
        return NetworkGlide{lastSynchronizationTime, syncTime, syncDelay, syncStartPosition, syncEndPosition};
    }
    void Keep(const NetworkGlide& glide)
    {
        lastSynchronizationTime = glide.lastSynchronizationTime;
        syncTime = glide.syncTime;
        syncDelay = glide.syncDelay;
        syncStartPosition = glide.syncStartPosition;
        syncEndPosition = glide.syncEndPosition;
    }
};

// The glide's fields in a follower's registration.
template <class T> void AddGlideFields(auto& c)
{
    c.Field("lastSynchronizationTime", &T::lastSynchronizationTime);
    c.Field("syncTime", &T::syncTime);
    c.Field("syncDelay", &T::syncDelay);
    c.Field("syncStartPosition", &T::syncStartPosition);
    c.Field("syncEndPosition", &T::syncEndPosition);
    c.Field("moveDirection", &T::moveDirection);
    c.Field("jumpSpeed", &T::jumpSpeed);
    c.Field("speed", &T::speed);
    c.Field("gravity", &T::gravity);
}
} // namespace MultiplayerScripts
