// A deer or creature of another peer: follows its owner's position, carried
// ahead by the velocity it sends with the grounded flag.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace objectNetUpdateFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;
using MultiplayerScripts::OwnedElsewhere;
using MultiplayerScripts::GlidingBehaviour;
using MultiplayerScripts::AddGlideFields;

// The owning peer writes position, velocity and grounded flag to the stream; the others read them,
// hand position and velocity to the glide, and let Update move the object. The last velocity and
// flag received are kept for NetworkCopyMotion, which answers for scripts on a copy. Update leaves
// the owner's object alone, and outside a network game the script removes itself.
struct objectNetUpdate : GlidingBehaviour
{
    Vector3 syncedVel;
    bool syncGround = true;
    Ref<VelkoEngine::CharacterController> controller = nullptr;

    void Start()
    {
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
        if (!NetworkGame())
        {
            Object::Destroy(this);
            return;
        }
        // Both ends of the glide start where the object stands, so it has no stretch to cover
        // before the first data arrives.
        syncStartPosition = syncEndPosition = transform()->position();
    }

    void Update()
    {
        if (NetworkGame() && OwnedElsewhere(this))
            SyncedMovement();
    }

    void OnSerializeNetworkView(VelkoEngine::BitStream* stream, VelkoEngine::NetworkMessageInfo)
    {
        Vector3 position;
        Vector3 velocity;
        // Begins with the last known flag, so an object without a controller sends that value on
        // unchanged.
        bool grounded = syncGround;
        if (stream->isWriting())
        {
            position = transform()->position();
            Ref body = OwnComponent<VelkoEngine::Rigidbody>(this, "Rigidbody");
            // The controller is asked first and a rigid body only without one; an object with
            // neither sends a tiny fixed velocity. The flag is refreshed only from a controller.
            if (controller)
            {
                velocity = controller->velocity();
                grounded = syncGround = controller->isGrounded();
            }
            else if (body)
                velocity = body->velocity();
            else
                velocity = Vector3(0.001f, 0.001f, 0.001f);
        }
        // The same three calls write on the owner and fill the locals on a reader, so their order
        // and types must be the same on all peers.
        stream->Serialize(position);
        stream->Serialize(velocity);
        stream->Serialize(grounded);
        // The writer stops here, so its own glide and syncedVel are not touched by what it sent.
        if (stream->isWriting())
            return;
        syncGround = grounded;
        syncedVel = velocity;
        GlideReceived(position, &velocity);
    }

    // There is no ownership test, so the peer's own object goes as well as the copies.
    void OnDisconnectedFromServer() { Object::Destroy(gameObject()); }

    Vector3 checkVelocity() { return syncedVel; }
    bool checkGround() { return syncGround; }
};

const GameScript<objectNetUpdate> s_ObjectNetUpdate("objectNetUpdate",
                                                    [](auto& c)
                                                    {
                                                        AddGlideFields<objectNetUpdate>(c);
                                                        c.Field("syncedVel", &objectNetUpdate::syncedVel);
                                                        c.Field("syncGround", &objectNetUpdate::syncGround);
                                                        c.Field("controller", &objectNetUpdate::controller);
                                                        c.template Method<&GlidingBehaviour::SyncedMovement>("SyncedMovement");
                                                        c.template Method<&objectNetUpdate::checkVelocity>("checkVelocity");
                                                        c.template Method<&objectNetUpdate::checkGround>("checkGround");
                                                    });
} // namespace objectNetUpdateFile

// The synchroniser as the copy's own scripts ask it (HostCalls.h).
bool NetworkCopyMotion(VelkoEngine::Component* component, VelkoEngine::Vector3& velocity, bool& grounded)
{
    using namespace objectNetUpdateFile;
    // The class is looked up on the first call and the result is kept for later ones.
    static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "objectNetUpdate");
    // Each return of false comes before the outputs are written, so the caller's values stay as
    // they were.
    if (klass == nullptr || !IsNetworkCopy(component))
        return false;
    // The cast holds because the component is asked for by exactly this class.
    Ref sync = static_cast<objectNetUpdate*>(component->GetComponent(Trellis::GetSystemType(klass)));
    if (!sync)
        return false;
    velocity = sync->checkVelocity();
    grounded = sync->checkGround();
    return true;
}
