// An arrow trap: told to shoot, it sends an arrow to each side.
#include "game/GameScripts.h"
#include "game/world/mechanisms/TrapScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"

namespace arrowShotFile
{
using namespace WorldScripts;
using TrapScripts::BodyOf;
using VelkoEngine::Rigidbody;

struct arrowShot : VelkoEngine::TrellisBehaviour
{
    GameObject* arrow = nullptr;
    VelkoEngine::AudioClip* arrowSound = nullptr;
    float arrowSpeed = 25.0f;

    // A server creates the arrow through the network so that its clients get it too; otherwise the
    // copy is local. Both kinds start at the trap's own position without rotation or with whatever
    // InstantiateAt gives.
    GameObject* Make()
    {
        const Vector3 at = transform()->position();
        if (!VelkoEngine::Network::isServer())
            return InstantiateAt(arrow, at);
        return static_cast<GameObject*>(VelkoEngine::Network::Instantiate(arrow, at, VelkoEngine::Quaternion::identity(), 0));
    }

    void shootArrow()
    {
        if (arrowSound != nullptr)
            if (Ref<AudioSource> sound = OwnComponent<AudioSource>(this, "AudioSource"))
                sound->PlayOneShot(arrowSound);
        // A client has played the sound by now but makes no arrows. Make's local branch therefore
        // serves a game that is neither server nor client.
        if (VelkoEngine::Network::isClient())
            return;
        GameObject* left = Make();
        GameObject* right = Make();
        // Paired by index with the arrows below: at the default speed the first flies at x = -25
        // and the second at x = 25.
        const float speeds[] = {-arrowSpeed, arrowSpeed};
        GameObject* arrows[] = {left, right};
        for (int i = 0; i < 2; ++i)
        {
            Ref<Rigidbody> body = BodyOf(arrows[i]);
            // Both arrows exist already at this point; if the first has no body, neither is given
            // a speed.
            if (!body)
            {
                PrintError("arrowShot: the arrow has no rigid body");
                return;
            }
            // Only x is replaced, so the body keeps its own y and z velocity.
            const Vector3 v = body->velocity();
            body->set_velocity(Vector3(speeds[i], v.y, v.z));
        }
    }
};

const GameScript<arrowShot> s_ArrowShot("arrowShot", [](auto& c) {
    c.Field("arrow", &arrowShot::arrow);
    c.Field("arrowSound", &arrowShot::arrowSound);
    c.Field("arrowSpeed", &arrowShot::arrowSpeed);
    c.template Method<&arrowShot::shootArrow>("shootArrow");
});
} // namespace arrowShotFile
